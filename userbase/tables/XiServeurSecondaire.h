#pragma once
// The secondary servers: unique GUID; (data server, kind, published name) unique, its prefixes
// listing the servers of one data server and of one kind there.
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"
#include "userbase/tables/XiBaseUtilisateurs.h"

class TXiServeurDonnees;

class TXiServeurSecondaire_Base : public TXiClientServeur<TypeServeurSecondaire> {
  DECLARE_CLASS(TXiServeurSecondaire_Base, TXiClientServeur_)

 public:
  // The data-server table is not owned.
  explicit TXiServeurSecondaire_Base(TXiServeurDonnees* AXiServeurDonnees);
  void InitialiserArticle(TypeServeurSecondaire& ARecord) override;
  void DeclarerReferencements() override;

  TIndexComparaison_* IndexGUID() const { return FIndexGUID; }
  TIndexComparaison_* IndexServeurGenreNom() const { return FIndexServeurGenreNom; }
  TXiServeurDonnees* XiServeurDonnees() const { return FXiServeurDonnees; }

 private:
  TXiServeurDonnees* FXiServeurDonnees;
  TIndexComparaison_* FIndexGUID;
  TIndexComparaison_* FIndexServeurGenreNom;
};

class TXiServeurSecondaire : public TXiServeurSecondaire_Base {
  DECLARE_CLASS(TXiServeurSecondaire, TXiServeurSecondaire_Base)

 public:
  using TXiServeurSecondaire_Base::TXiServeurSecondaire_Base;
  Cardinal ChercherParGUID(std::u16string_view AGUID);
  Cardinal ChercherParServeurGenreNom(Cardinal ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre,
                                      std::u16string_view ANomPublie);
  std::vector<Cardinal> ListerDuServeurDonnees(Cardinal ANumeroServeurDonnees);
  std::vector<Cardinal> ListerDuServeurDonneesEtGenre(Cardinal ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre);
};
