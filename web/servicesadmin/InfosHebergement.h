#pragma once
// IInfosHebergement: the hosting record of a hosted installation (due dates of the hosting and
// of the certificate, messages to show the users). No component of the controller publishes it:
// the administration services look it up and do nothing without it.
#include <vector>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/Interface.h"
#include "foundation/support/DateTime.h"
#include "userbase/chiffrement/LoginChiffre.h"

struct TypeMessageHebergement {
  String Identifiant;  // a GUID in text form
  String StrMessage;
  TDateTime DateFinValidite = 0;
  TypeLoginChiffre UsersDejaLus;
};

struct TypeInfosHebergement {
  TDateTime DateEcheanceHebergement = 0;
  TDateTime DateEcheanceCertificat = 0;
  std::vector<TypeMessageHebergement> MessagesHTML;
};

struct IInfosHebergement : IInterface {
  DECLARE_IID(IInfosHebergement, "{597E598E-CEBA-4CD5-9D44-16D71C4E81C3}")
  virtual TypeInfosHebergement GetInfosHebergement() = 0;
  virtual void SetInfosHebergement(const TypeInfosHebergement& AInfos) = 0;
};
DECLARE_OBTENIR(IInfosHebergement)
