#pragma once
// The result of a login step, as it travels (one byte). Values 6 and 9 are never produced here.
#include "foundation/support/Types.h"

enum TypeResultatReponseLogin : Byte {
  LoginOk, LoginInconnu, MotDePasseIncorrect, DroitsInsuffisants, GroupeInconnu, DemandeIncompatibleAvecGroupe,
  ResultatLogin6, ConnexionRefusee, GenreClientNonAutorise, ResultatLogin9
};
