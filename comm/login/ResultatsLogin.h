#pragma once
// The outcome of a step of the login exchange (one byte on the wire) and the captions of the
// outcomes and of the connection statuses.
#include "comm/ip/ClientIP.h"

enum TypeResultatReponseLogin : Byte {
  LoginOk,
  LoginInconnu,
  MotDePasseIncorrect,
  DroitsInsuffisants,
  GroupeInconnu,
  DemandeIncompatibleAvecGroupe,
  ResultatReponseLogin6,  // not produced by the controller
  ConnexionRefusee,
  GenreClientNonAutorise,
  ResultatReponseLogin9,  // not produced by the controller
};

// "Ok", "Login inconnu"...; "???" for a value without caption.
String LibelleResultatReponseLogin(TypeResultatReponseLogin AResultat);
// "Connecté en modification", "Connecté en consultation", "Connexion en cours"; "???" otherwise.
String LibelleStatutConnexion(TypeStatutConnexion AStatut);
