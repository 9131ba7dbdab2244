#pragma once
// The multicast events of the login exchange, raised by the login manager in its own multicast
// manager once a step is answered. Each is a TEvenement whose first argument names it (a pointer
// to its own tag type, always null). AClient is true for the client side of an exchange.
#include "comm/login/ResultatsLogin.h"
#include "foundation/invocation/InvocateurMultiple.h"

#define SOLVARA_EVENEMENT_LOGIN(Nom, ...) \
  struct Nom##_Marque;                    \
  using Nom = TEvenement<const Nom##_Marque*, __VA_ARGS__>;

// AClient, AIdentConnexion, AGenreUtilisateur, AIdentUtilisateur, AIdentEtendu, AStatut, AResultat.
SOLVARA_EVENEMENT_LOGIN(TEvenementReponseIdentification, bool, Integer, Byte, Cardinal, Cardinal, TypeStatutConnexion,
                        TypeResultatReponseLogin)
SOLVARA_EVENEMENT_LOGIN(TEvenementReponseAuthentification, bool, Integer, Byte, Cardinal, Cardinal, TypeStatutConnexion,
                        TypeResultatReponseLogin)
// AClient, AIdentConnexion, AGenreUtilisateur, AIdentUtilisateur, AIdentEtendu, ARelogin, AStatutDemande,
// AStatutObtenu, AResultat.
SOLVARA_EVENEMENT_LOGIN(TEvenementReponseLogin, bool, Integer, Byte, Cardinal, Cardinal, bool, TypeStatutConnexion,
                        TypeStatutConnexion, TypeResultatReponseLogin)
// AClient, AIdentConnexion.
SOLVARA_EVENEMENT_LOGIN(TEvenementAnnulationLogin, bool, Integer)

#undef SOLVARA_EVENEMENT_LOGIN
