#pragma once
// The data servers: unique GUID, system name and (when not empty) published name.
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"
#include "userbase/tables/XiBaseUtilisateurs.h"

class TXiServeurDonnees_Base : public TXiClientServeur<TypeServeurDonnees> {
  DECLARE_CLASS(TXiServeurDonnees_Base, TXiClientServeur_)

 public:
  TXiServeurDonnees_Base();
  void InitialiserArticle(TypeServeurDonnees& ARecord) override;
  // Whether a record enters the published-name index: unique when its name is not empty, left
  // out otherwise.
  virtual TypeModeIndexation IndexerNomPublie(const TypeServeurDonnees& ARecord) const;

  TIndexComparaison_* IndexGUID() const { return FIndexGUID; }
  TIndexComparaison_* IndexNomSysteme() const { return FIndexNomSysteme; }
  TIndexComparaison_* IndexNomPublie() const { return FIndexNomPublie; }

 private:
  TIndexComparaison_* FIndexGUID;
  TIndexComparaison_* FIndexNomSysteme;
  TIndexComparaison_* FIndexNomPublie;
};

class TXiServeurDonnees : public TXiServeurDonnees_Base {
  DECLARE_CLASS(TXiServeurDonnees, TXiServeurDonnees_Base)

 public:
  Cardinal ChercherParGUID(std::u16string_view AGUID);
  Cardinal ChercherParNomSysteme(std::u16string_view ANom);
  // 0 for an empty name, even when servers without a published name exist.
  Cardinal ChercherParNomPublie(std::u16string_view ANom);
  // The single data server of single-server mode: never set in the controller.
  Cardinal GetServeurDonneesUnique() const { return 0; }
};
