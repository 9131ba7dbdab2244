#pragma once
// The online accounts: a non-unique index on the state. The user and group tables refer to them
// (null allowed), so an account still referenced cannot be deleted.
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"
#include "userbase/tables/XiBaseUtilisateurs.h"

class TXiBrisquel_Base : public TXiClientServeur<TypeBrisquel> {
  DECLARE_CLASS(TXiBrisquel_Base, TXiClientServeur_)

 public:
  TXiBrisquel_Base();
  // Cleared, then Synchronise: a new account is EBQ_DemandeCreation with a never-set password.
  void InitialiserArticle(TypeBrisquel& ARecord) override;
  TIndexComparaison_* IndexEtat() const { return FIndexEtat; }

 private:
  TIndexComparaison_* FIndexEtat;
};

class TXiBrisquel : public TXiBrisquel_Base {
  DECLARE_CLASS(TXiBrisquel, TXiBrisquel_Base)

 public:
  // The accounts in that state, by ascending article number.
  std::vector<Cardinal> ListerParEtat(TypeEtatBrisquel AEtat);
};
