/*
 * Builds ordered lists of sort keys from field names or field descriptions, and compares two
 * records key by key. Each key keeps the field, its offset and its comparator, copied when the
 * list is created, so a comparison needs no search by name. FNbChamps is set once the keys are in
 * place and bounds the comparison.
 */
#include "store/ComparateurChamps.h"

#include "foundation/ResourceString.h"

RESOURCESTRING(ComparateurChamps_RS_ChampInexistant_S,
               u"Erreur lors de la création de l'index : Champ \"%s\" inexistant ou infos RTTI non renseignées ! : ");
RESOURCESTRING(ComparateurChamps_RS_PasDeComparateur_S,
               u"Erreur lors de la création de l'index : par de comparateur pour le champ \"%s\"");

String TypeComparateur::ToString() const {
  if (FField == nullptr) return u"(nil)";
  return (FInverse ? String(u"!") : String()) + FField->NomChamp();
}

// A leading "!" marks a key as inverse and is removed before the lookup: "!Nom" looks up "Nom". An
// unknown field or one without a comparator raises an exception, so no partial list is returned.
TComparateurChamps TComparateurChamps::CreerDepuisChamps(const std::vector<String>& AChamps,
                                                         const TInfosChamps& AInfosChamps) {
  TComparateurChamps c;
  for (const String& nomDonne : AChamps) {
    TypeComparateur cle;
    String nom = nomDonne;
    if (!nom.empty() && nom[0] == u'!') {
      cle.FInverse = true;
      nom.erase(0, 1);
    }
    TInfoChamp* champ = AInfosChamps.GetInfoChamp(nom);
    if (champ == nullptr) throw EExceptionErreurCreationIndex(ComparateurChamps_RS_ChampInexistant_S, {nom});
    if (champ->Comparateur() == nullptr) throw EExceptionErreurCreationIndex(ComparateurChamps_RS_PasDeComparateur_S, {nom});
    cle.FField = champ;
    cle.FOffset = champ->Offset();
    cle.FComparateur = champ->Comparateur();
    c.FComparateurs.push_back(cle);
  }
  c.FNbChamps = static_cast<Integer>(c.FComparateurs.size());
  return c;
}

// A null entry still adds a key, without field or comparator, so that positions match those of the
// array.
TComparateurChamps TComparateurChamps::CreerDepuisInfosChamps(const std::vector<TInfoChamp*>& ATableauChamps) {
  TComparateurChamps c;
  for (TInfoChamp* champ : ATableauChamps) {
    TypeComparateur cle;
    if (champ != nullptr) {
      cle.FField = champ;
      cle.FOffset = champ->Offset();
      cle.FComparateur = champ->Comparateur();
    }
    c.FComparateurs.push_back(cle);
  }
  c.FNbChamps = static_cast<Integer>(c.FComparateurs.size());
  return c;
}

Integer TComparateurChamps::ComparerArticles(const void* ARecord1, const void* ARecord2, Integer ALevel) const {
  // A level outside 1 to FNbChamps means all keys: with three keys, level 2 compares the first
  // two, while 0 or 5 compares all three.
  const Integer n = ALevel <= 0 || ALevel > FNbChamps ? FNbChamps : ALevel;
  for (Integer i = 0; i < n; ++i) {
    const Integer r = FComparateurs[std::size_t(i)].AppliquerComparateur(ARecord1, ARecord2);
    // The first key that differs decides; later keys only separate records equal so far.
    if (r != 0) return r;
  }
  return 0;
}

std::vector<TInfoChamp*> TComparateurChamps::GetChamps() const {
  std::vector<TInfoChamp*> champs;
  for (const TypeComparateur& c : FComparateurs) champs.push_back(c.FField);
  return champs;
}

String TComparateurChamps::ToString() const {
  String s = u"[";
  for (std::size_t i = 0; i < FComparateurs.size(); ++i) {
    if (i > 0) s += u", ";
    s += FComparateurs[i].ToString();
  }
  return s + u"]";
}
