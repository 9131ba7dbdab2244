#include "foundation/conteneurs/ArrayOfString.h"

#include <algorithm>

#include "foundation/support/String.h"

ENREGISTRER_CLASSE_SERIALISABLE(TArrayOfString)

bool TIterateurArrayOfString::MoveNext() { return ++FIndiceCourant < FTableau->GetNombreElements(); }

String TIterateurArrayOfString::Current() const { return FTableau->GetElement(FIndiceCourant); }

TArrayOfString::TArrayOfString(Integer ATaille, Integer AIncrement) : TCustomArray(false) {
  SetTaille(ATaille);
  IncrementTaille = AIncrement;
}

TArrayOfString::~TArrayOfString() { Vider(); }

void TArrayOfString::SetNombreElements(Integer ANombre) {
  if (ANombre < 0) return;
  FElements.resize(static_cast<std::size_t>(ANombre));
  FTaille = std::max(FTaille, ANombre);
}

void TArrayOfString::SetTaille(Integer ATaille) {
  if (GetNombreElements() < ATaille) FTaille = ATaille;
}

void TArrayOfString::ViderElement(Integer AIndice) {
  if (DansBornes(AIndice)) FElements[static_cast<std::size_t>(AIndice)].clear();
}

Integer TArrayOfString::ComparerValeurs(const String& AValeur1, const String& AValeur2, Integer AMode) {
  const Integer r = AnsiCompareText(AValeur1, AValeur2);
  return AMode == 1 ? -r : r;
}

Integer TArrayOfString::ComparerElements(Integer AIndice1, Integer AIndice2, IInterface* /*AParam*/, Integer AMode) const {
  return ComparerValeurs(GetElement(AIndice1), GetElement(AIndice2), AMode);
}

void TArrayOfString::SerialiserElement(Integer AIndice, IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->EcrireString(GetElement(AIndice));
}

void TArrayOfString::DeserialiserElement(Integer AIndice, IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  String valeur;
  AFormateur->LireString(valeur);
  if (DansBornes(AIndice)) FElements[static_cast<std::size_t>(AIndice)] = std::move(valeur);
}

void TArrayOfString::InsererA(Integer APos, const String& AValeur) {
  if (GetNombreElements() >= FTaille) FTaille = CapaciteSuivante(FTaille);
  FElements.insert(FElements.begin() + APos, AValeur);
}

void TArrayOfString::Supprimer(Integer AIndice) {
  if (!DansBornes(AIndice)) return;
  ViderElement(AIndice);
  FElements.erase(FElements.begin() + AIndice);
}

bool TArrayOfString::EstElementNul(Integer AIndice) const { return !DansBornes(AIndice) || FElements[static_cast<std::size_t>(AIndice)].empty(); }

void TArrayOfString::Assigner(TCustomArray* ASource) {
  if (ASource == this || ASource == nullptr) return;
  TCustomArray::Assigner(ASource);
  if (auto* source = dynamic_cast<TArrayOfString*>(ASource)) {
    FElements = source->FElements;
    FTaille = GetNombreElements();
  }
}

void TArrayOfString::AjouterElementsDe(TCustomArray* ASource) {
  auto* source = dynamic_cast<TArrayOfString*>(ASource);
  if (source == nullptr) return;
  // A copy: the source may be this array.
  const std::vector<String> elements = source->FElements;
  for (const String& s : elements) Ajouter(s);
}

void TArrayOfString::RetirerElementsDe(TCustomArray* ASource) {
  auto* source = dynamic_cast<TArrayOfString*>(ASource);
  if (source == nullptr) return;
  const std::vector<String> elements = source->FElements;
  for (const String& s : elements) Retirer(s);
}

void TArrayOfString::Echanger(Integer AIndice1, Integer AIndice2) {
  if (AIndice1 == AIndice2 || !DansBornes(AIndice1) || !DansBornes(AIndice2)) return;
  std::swap(FElements[static_cast<std::size_t>(AIndice1)], FElements[static_cast<std::size_t>(AIndice2)]);
}

void TArrayOfString::Deplacer(Integer ADe, Integer AVers) {
  // Checked before the element is taken out, so that a refused insertion loses nothing.
  if (ToujoursTrie || ADe == AVers || !DansBornes(ADe) || !DansBornes(AVers)) return;
  String valeur = std::move(FElements[static_cast<std::size_t>(ADe)]);
  FElements.erase(FElements.begin() + ADe);
  FElements.insert(FElements.begin() + AVers, std::move(valeur));
  Trie = false;
}

String TArrayOfString::GetElement(Integer AIndice) const {
  return DansBornes(AIndice) ? FElements[static_cast<std::size_t>(AIndice)] : String();
}

void TArrayOfString::SetElement(Integer AIndice, const String& AValeur) {
  if (ToujoursTrie || !DansBornes(AIndice)) return;
  if (LibererElements) ViderElement(AIndice);
  FElements[static_cast<std::size_t>(AIndice)] = AValeur;
  Trie = false;
}

Integer TArrayOfString::Ajouter(const String& AValeur) {
  if (!ToujoursTrie) {
    InsererA(GetNombreElements(), AValeur);
    Trie = false;
    return GetNombreElements() - 1;
  }
  Integer pos = 0;
  const bool trouve = Rechercher(AValeur, pos, 0, true);
  if (!trouve || DoublonsAutorises) InsererA(pos, AValeur);
  return pos;
}

void TArrayOfString::Inserer(const String& AValeur, Integer AIndice) {
  if (ToujoursTrie || AIndice < 0 || AIndice > GetNombreElements()) return;
  InsererA(AIndice, AValeur);
  Trie = false;
}

Integer TArrayOfString::SupprimerValeur(const String& AValeur, Integer ANombre) {
  Integer retires = 0;
  Integer pos = 0;
  while ((ANombre < 0 || retires < ANombre) && Rechercher(AValeur, pos, 0, true)) {
    Supprimer(pos);
    ++retires;
  }
  return retires;
}

bool TArrayOfString::Retirer(const String& AValeur) { return SupprimerValeur(AValeur, -1) > 0; }

bool TArrayOfString::Rechercher(const String& AValeur, Integer AMode, IInterface* AParam, Integer& APos, Integer ADebut,
                                bool AVersLaFin) const {
  const bool lineaire = !Trie || AMode != ModeComparaison || AParam != ParamComparaison.get();
  return RechercherPar([&](Integer i) { return ComparerValeurs(AValeur, FElements[static_cast<std::size_t>(i)], AMode); },
                       lineaire, APos, ADebut, AVersLaFin);
}

bool TArrayOfString::Rechercher(const String& AValeur, Integer& APos, Integer ADebut, bool AVersLaFin) const {
  return Rechercher(AValeur, ModeComparaison, ParamComparaison.get(), APos, ADebut, AVersLaFin);
}

Ref<IMetaInfo> TArrayOfString::DeclarerMetaInfoElement() {
  return TSingletonMetaInfo::GetMetaInfo(kGuidMetaInfoTypeString, kNomMetaInfoTypeString);
}

void TArrayOfString::DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo) {
  TCustomArray::DeclarerInstanciateurs(AClasse, AMetaInfo);
  LierMetaInfoElement(AMetaInfo, DeclarerMetaInfoElement());
}
