#pragma once
// IInfosHebergement: the hosting record of a hosted installation (due dates of the hosting and
// of the certificate, messages to show the users), and TInfosHebergement, the one the controller
// publishes. The record exists once the installation has its hosting number ("NUMEROHEBERGE"
// under the root of the application's settings file, set by SetNumeroHeberge); before that,
// reading or writing it raises "Aucune information d'hébergement : ...". The record lives in the
// same file, section "INFOSHEBERGEMENT" (VERSION 1): "DATEECHEANCEHEBERGEMENT",
// "DATEECHEANCECERTIFICAT" (local "yyyy-mm-ddThh:nn:ss") and "MESSAGESHTML", one "MESSAGE" a
// message ("IDENTIFIANT", "STRMESSAGE", "DATEFINVALIDITE", "USERSDEJALUS": the scrambled login's
// text form, absent when empty). Writing saves the file at once (EWriteError when it cannot be
// written; the file and the record in memory stay as they were). Main thread.
#include <vector>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/Interface.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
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

class TInfosHebergement : public TObjetInterfacable, public IInfosHebergement {
  DECLARE_CLASS(TInfosHebergement, TObjetInterfacable)
  INTERFACES(TInfosHebergement, TObjetInterfacable, IInfosHebergement)

 public:
  static constexpr const char16_t* kSection = u"INFOSHEBERGEMENT";
  static constexpr const char16_t* kNumeroHeberge = u"NUMEROHEBERGE";

  // AParametres: the application's settings file (none: every call raises).
  explicit TInfosHebergement(Ref<IPersistanceParametresApplicatif> AParametres);
  TypeInfosHebergement GetInfosHebergement() override;
  void SetInfosHebergement(const TypeInfosHebergement& AInfos) override;

 protected:
  ~TInfosHebergement() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  // Raises unless the installation has its hosting number.
  void VerifierHebergement();
  Ref<IPersistanceParametresApplicatif> FParametres;
};
