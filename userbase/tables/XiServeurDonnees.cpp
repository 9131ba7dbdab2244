/*
 * Indexes data servers by GUID, system name and published name, and searches each with a key
 * record holding that one field. The published-name index is filtered, so servers without such a
 * name stay out of it.
 */
#include "userbase/tables/XiServeurDonnees.h"

namespace {

// The index hands back the table pointer it was given at creation. It must be passed as a
// TXiServeurDonnees_Base pointer, the type cast to here.
TypeModeIndexation FiltreNomPublie(const void* AFiltreData, const void* ARecord) {
  return static_cast<const TXiServeurDonnees_Base*>(AFiltreData)
      ->IndexerNomPublie(*static_cast<const TypeServeurDonnees*>(ARecord));
}

}  // namespace

TXiServeurDonnees_Base::TXiServeurDonnees_Base() {
  FIndexGUID = Index({u"GUID"}, true);
  FIndexNomSysteme = Index({u"NomSysteme"}, true);
  FIndexNomPublie = TIndexComparaison_::CreerParChamps(
      this, TDeclarationFiltreIndex{&FiltreNomPublie, this, nullptr},
      TComparateurChamps::CreerDepuisChamps({u"NomPublie"}, GetInfosChamps()));
}

void TXiServeurDonnees_Base::InitialiserArticle(TypeServeurDonnees& ARecord) { ARecord.Synchronise = true; }

TypeModeIndexation TXiServeurDonnees_Base::IndexerNomPublie(const TypeServeurDonnees& ARecord) const {
  // Two servers may both have an empty published name, but not both the same non-empty one.
  return ARecord.NomPublie.empty() ? modeNonIndexe : modeUnique;
}

Cardinal TXiServeurDonnees::ChercherParGUID(std::u16string_view AGUID) {
  TypeServeurDonnees cle = Cle();
  cle.GUID = AGUID;
  return ChercherParCle(IndexGUID(), cle);
}

Cardinal TXiServeurDonnees::ChercherParNomSysteme(std::u16string_view ANom) {
  TypeServeurDonnees cle = Cle();
  cle.NomSysteme = ANom;
  return ChercherParCle(IndexNomSysteme(), cle);
}

Cardinal TXiServeurDonnees::ChercherParNomPublie(std::u16string_view ANom) {
  TypeServeurDonnees cle = Cle();
  cle.NomPublie = ANom;
  // Applies the index's own filter to the key: what was never indexed is not searched for.
  if (IndexerNomPublie(cle) == modeNonIndexe) return 0;
  return ChercherParCle(IndexNomPublie(), cle);
}
