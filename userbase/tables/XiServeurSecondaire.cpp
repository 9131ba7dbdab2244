/*
 * Indexes secondary servers by GUID and by the triple of data server, kind and published name.
 * That second index serves three searches, depending on how many leading fields are compared: all
 * for one server, one for a data server's list, two for its list of one kind.
 */
#include "userbase/tables/XiServeurSecondaire.h"

#include "userbase/tables/XiServeurDonnees.h"

TXiServeurSecondaire_Base::TXiServeurSecondaire_Base(TXiServeurDonnees* AXiServeurDonnees)
    : FXiServeurDonnees(AXiServeurDonnees) {
  FIndexGUID = Index({u"GUID"}, true);
  // The field order carries the prefix searches below; moving Genre or NomPublie forward would
  // break them. The same published name may recur under another kind or another data server.
  FIndexServeurGenreNom = Index({u"NumeroServeurDonnees", u"Genre", u"NomPublie"}, true);
}

void TXiServeurSecondaire_Base::InitialiserArticle(TypeServeurSecondaire& ARecord) { ARecord.Synchronise = true; }

void TXiServeurSecondaire_Base::DeclarerReferencements() {
  // False refuses null: a secondary server always needs its data server.
  DeclarerReferencement(u"NumeroServeurDonnees", FXiServeurDonnees, false);
}

Cardinal TXiServeurSecondaire::ChercherParGUID(std::u16string_view AGUID) {
  TypeServeurSecondaire cle = Cle();
  cle.GUID = AGUID;
  return ChercherParCle(IndexGUID(), cle);
}

Cardinal TXiServeurSecondaire::ChercherParServeurGenreNom(Cardinal ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre,
                                                          std::u16string_view ANomPublie) {
  TypeServeurSecondaire cle = Cle();
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.Genre = AGenre;
  cle.NomPublie = ANomPublie;
  return ChercherParCle(IndexServeurGenreNom(), cle);
}

std::vector<Cardinal> TXiServeurSecondaire::ListerDuServeurDonnees(Cardinal ANumeroServeurDonnees) {
  TypeServeurSecondaire cle = Cle();
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  return ListerParCle(IndexServeurGenreNom(), cle, 1);
}

std::vector<Cardinal> TXiServeurSecondaire::ListerDuServeurDonneesEtGenre(Cardinal ANumeroServeurDonnees,
                                                                         TypeGenreServeurSecondaire AGenre) {
  TypeServeurSecondaire cle = Cle();
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.Genre = AGenre;
  // Level 2 compares the data server and the kind and ignores the name left blank in the key.
  return ListerParCle(IndexServeurGenreNom(), cle, 2);
}
