#include "store/tables/ComparateurChamps.h"

#include "foundation/support/ResourceString.h"

RESOURCESTRING(ComparateurChamps_RS_ChampInexistant_S,
               u"Erreur lors de la création de l'index : Champ \"%s\" inexistant ou infos RTTI non renseignées ! : ");
RESOURCESTRING(ComparateurChamps_RS_PasDeComparateur_S,
               u"Erreur lors de la création de l'index : par de comparateur pour le champ \"%s\"");

namespace {

TypeComparateur CleDuChamp(TInfoChamp* AChamp, bool AInverse) {
  TypeComparateur cle;
  cle.FInverse = AInverse;
  if (AChamp != nullptr) {
    cle.FField = AChamp;
    cle.FOffset = AChamp->Offset();
    cle.FComparateur = AChamp->Comparateur();
  }
  return cle;
}

}  // namespace

String TypeComparateur::ToString() const {
  if (FField == nullptr) return u"(nil)";
  return (FInverse ? String(u"!") : String()) + FField->NomChamp();
}

TComparateurChamps TComparateurChamps::CreerDepuisChamps(const std::vector<String>& AChamps,
                                                         const TInfosChamps& AInfosChamps) {
  TComparateurChamps c;
  for (const String& nomDonne : AChamps) {
    String nom = nomDonne;
    const bool inverse = !nom.empty() && nom[0] == u'!';
    if (inverse) nom.erase(0, 1);
    TInfoChamp* champ = AInfosChamps.GetInfoChamp(nom);
    if (champ == nullptr) throw EExceptionErreurCreationIndex(ComparateurChamps_RS_ChampInexistant_S, {nom});
    if (champ->Comparateur() == nullptr) throw EExceptionErreurCreationIndex(ComparateurChamps_RS_PasDeComparateur_S, {nom});
    c.FComparateurs.push_back(CleDuChamp(champ, inverse));
  }
  c.FNbChamps = static_cast<Integer>(c.FComparateurs.size());
  return c;
}

TComparateurChamps TComparateurChamps::CreerDepuisInfosChamps(const std::vector<TInfoChamp*>& ATableauChamps) {
  TComparateurChamps c;
  for (TInfoChamp* champ : ATableauChamps) c.FComparateurs.push_back(CleDuChamp(champ, false));
  c.FNbChamps = static_cast<Integer>(c.FComparateurs.size());
  return c;
}

Integer TComparateurChamps::ComparerArticles(const void* ARecord1, const void* ARecord2, Integer ALevel) const {
  const Integer n = ALevel <= 0 || ALevel > FNbChamps ? FNbChamps : ALevel;
  for (Integer i = 0; i < n; ++i) {
    const Integer r = FComparateurs[std::size_t(i)].AppliquerComparateur(ARecord1, ARecord2);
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
