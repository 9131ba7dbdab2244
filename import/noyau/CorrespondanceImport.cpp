/*
 * Keeps the sorted list that links source columns to fields, and answers from it which fields are
 * fed, required or missing. Look-ups by name go through Chercher, which relies on the list staying
 * sorted by AnsiCompareText and on Modifie being called after names are added or removed. During a
 * run, a value arrives by column name or position and is passed to the linked field's SetFrom.
 */
#include "import/noyau/CorrespondanceImport.h"

#include <algorithm>

#include "foundation/parametres/Proprietes.h"
#include "foundation/support/String.h"
#include "import/noyau/ExceptionsImport.h"

namespace {

// Only the form is tested, after trimming: an optional sign, then at least one digit. Nothing is
// converted, so a long number cannot overflow, and a lone "-" is refused.
bool LitCommeEntier(std::u16string_view ATexte) {
  const String t = Trim(ATexte);
  std::size_t i = (!t.empty() && (t[0] == u'-' || t[0] == u'+')) ? 1 : 0;
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < u'0' || t[i] > u'9') return false;
  return true;
}

}  // namespace

void TCorrespondanceImportExport::Modifie() {
  ++FGeneration;
  FIndexAJour = false;
}

// Tries the exact spelling in the hash index first, then a binary search that ignores case, so
// "code" still finds "Code". The index is rebuilt here on the first search after a change, which
// means that this const method writes to mutable members.
std::pair<std::size_t, bool> TCorrespondanceImportExport::Chercher(std::u16string_view ANom) const {
  if (!FIndexAJour) {
    FIndexExact.clear();
    for (std::size_t i = 0; i < FListe.size(); ++i) FIndexExact.emplace(FListe[i].Nom, i);
    FIndexAJour = true;
  }
  if (const auto it = FIndexExact.find(String(ANom)); it != FIndexExact.end()) return {it->second, true};
  // Searches the half-open range from bas to haut. For "D" in "A", "C", "E", bas becomes 2 after
  // "C", then haut becomes 2 after "E": the answer is 2, where an insertion keeps the order.
  std::size_t bas = 0, haut = FListe.size();
  while (bas < haut) {
    const std::size_t milieu = (bas + haut) / 2;
    const int c = AnsiCompareText(FListe[milieu].Nom, ANom);
    if (c == 0) return {milieu, true};
    if (c < 0) bas = milieu + 1;
    else haut = milieu;
  }
  return {bas, false};
}

// The field is first withdrawn from its other columns if it accepts a single one. That loop
// changes no name, so the index is still valid for the search that follows. A column already
// present keeps its first spelling.
void TCorrespondanceImportExport::Associer(const String& AChampSource, TChampImport* AChamp) {
  if (AChamp != nullptr && !AChamp->AutoriseAssociationMultiple())
    for (TypeEntree& e : FListe)
      if (e.Champ == AChamp && !MemeNomChamp(e.Nom, AChampSource)) e.Champ = nullptr;
  const auto [position, trouve] = Chercher(AChampSource);
  if (trouve) FListe[position].Champ = AChamp;
  else FListe.insert(FListe.begin() + static_cast<std::ptrdiff_t>(position), TypeEntree{AChampSource, AChamp});
  Modifie();
}

void TCorrespondanceImportExport::AssocierParPosition(Integer AIndex, TChampImport* AChamp) {
  if (AIndex < 0 || AIndex >= NbChampsSources()) return;
  FListe[static_cast<std::size_t>(AIndex)].Champ = AChamp;
  ++FGeneration;  // the names and their positions stay
}

void TCorrespondanceImportExport::AjouterChampsIgnores(const std::vector<String>& ANoms) {
  // One sort for the lot: a first line of many columns costs n log n, not n squared.
  for (const String& nom : ANoms) FListe.push_back(TypeEntree{nom, nullptr});
  // Stability matters: new entries were appended, so among equal names the older one stays in
  // front. The unique below keeps the first of each run of neighbours, so adding "CODE" to a list
  // where "Code" feeds a field leaves that link in place.
  std::stable_sort(FListe.begin(), FListe.end(),
                   [](const TypeEntree& a, const TypeEntree& b) { return AnsiCompareText(a.Nom, b.Nom) < 0; });
  FListe.erase(std::unique(FListe.begin(), FListe.end(),
                           [](const TypeEntree& a, const TypeEntree& b) { return MemeNomChamp(a.Nom, b.Nom); }),
               FListe.end());
  Modifie();
}

TChampImport* TCorrespondanceImportExport::GetAssocie(std::u16string_view AChampSource) const {
  const auto [position, trouve] = Chercher(AChampSource);
  return trouve ? FListe[position].Champ : nullptr;
}

Integer TCorrespondanceImportExport::IndexDe(std::u16string_view AChampSource) const {
  const auto [position, trouve] = Chercher(AChampSource);
  return trouve ? static_cast<Integer>(position) : -1;
}

String TCorrespondanceImportExport::GetChampSource(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= NbChampsSources()) return String();
  return FListe[static_cast<std::size_t>(AIndex)].Nom;
}

TChampImport* TCorrespondanceImportExport::GetAssocieParPosition(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= NbChampsSources()) return nullptr;
  return FListe[static_cast<std::size_t>(AIndex)].Champ;
}

Integer TCorrespondanceImportExport::NbChampsAssocies() const {
  return static_cast<Integer>(std::count_if(FListe.begin(), FListe.end(), [](const TypeEntree& e) { return e.Champ; }));
}

String TCorrespondanceImportExport::ChampSourceOf(const TChampImportExport* AChamp) const {
  if (AChamp == nullptr) return String();
  // Answered without consulting the list: a field named "12" gives "12" whether or not such a
  // column exists.
  if (LitCommeEntier(AChamp->FNom)) return AChamp->FNom;
  for (const TypeEntree& e : FListe)
    if (e.Champ == AChamp) return e.Nom;
  return String();
}

bool TCorrespondanceImportExport::EstAssocie(const TChampImportExport* AChamp) const {
  // Ignored columns hold a null field, so without the null test a null argument would match them.
  for (const TypeEntree& e : FListe)
    if (AChamp != nullptr && e.Champ == AChamp) return true;
  return false;
}

// True as soon as a column feeds the field or one of its descendants at any depth.
bool TCorrespondanceImportExport::ConcerneChamp(const TChampImportExport* AChamp) const {
  if (AChamp == nullptr) return false;
  if (EstAssocie(AChamp)) return true;
  for (const auto& c : AChamp->GetListeSousChamps())
    if (ConcerneChamp(c.get())) return true;
  return false;
}

// A mandatory field is required when its chain of parents is. An optional simple field is required
// when its parent is required and has no direct mandatory member to stand for it: each member is
// then a candidate, and ChampEstManquant settles whether one of them is enough.
bool TCorrespondanceImportExport::RequiertChamp(const TChampImportExport* AChamp) const {
  if (AChamp == nullptr) return false;
  const TChampImportExport* pere = AChamp->FPereComposite;
  if (AChamp->FEstObligatoire) return pere == nullptr || RequiertChamp(pere);
  if (AChamp->EstComposite()) {
    // Feeding part of an optional composite commits it. With a mandatory member M and an optional
    // member O, mapping a column to O makes the composite required, and therefore M as well.
    if (ConcerneChamp(AChamp) && AChamp->AUnFilsDirectObligatoire()) return true;
    if (pere == nullptr || pere->AUnFilsDirectObligatoire()) return false;
    return RequiertChamp(pere) && !ConcerneChamp(pere);
  }
  if (pere == nullptr) return false;
  return RequiertChamp(pere) && !pere->AUnFilsDirectObligatoire();
}

bool TCorrespondanceImportExport::ChampEstManquant(const TChampImportExport* AChamp) const {
  if (AChamp == nullptr || !RequiertChamp(AChamp) || ConcerneChamp(AChamp)) return false;
  const TChampImportExport* pere = AChamp->FPereComposite;
  if (pere == nullptr || !RequiertChamp(pere) || pere->AUnFilsDirectObligatoire()) return true;
  // Here the parent is required but has no direct mandatory member, so one fed member satisfies
  // it. With members A and B and a column for A, B is not reported; with no column for either,
  // both are.
  for (const auto& membre : pere->GetListeSousChamps())
    if (ConcerneChamp(membre.get())) return false;
  return true;
}

void TCorrespondanceImportExport::Vider() {
  FListe.clear();
  Modifie();
}

// Ignored columns are written too, with an empty text, which ChargerCorrespondance turns back into
// a column without a field.
void TCorrespondanceImportExport::Sauvegarder(TProprietes& AProprietes) const {
  for (const TypeEntree& e : FListe) AProprietes.Affecter(e.Nom, e.Champ != nullptr ? e.Champ->FNom : String());
}

bool TCorrespondanceImport::NotifierDonneeImportParPosition(Integer AIndex, const TOptionsFormatImportExport& AFormat,
                                                          const String& AData) {
  TChampImport* champ = GetAssocieParPosition(AIndex);
  if (champ == nullptr) return false;
  // Import errors are rethrown with their own type, so the caller still gets the status and its
  // verdict. The more specific handler has to come first, or the statuses would be wrapped as
  // well.
  try {
    champ->SetFrom(AData, AFormat, FAutoCorrection);
  } catch (const EExceptionImportExport&) {
    throw;
  } catch (const Exception& e) {
    throw EWrappeurExceptionChampImportExport(FListe[static_cast<std::size_t>(AIndex)].Nom, e.Message());
  }
  return true;
}

bool TCorrespondanceImport::NotifierDonneeImport(const String& AChampSource, const TOptionsFormatImportExport& AFormat,
                                                 const String& AData) {
  const Integer index = IndexDe(AChampSource);
  return index >= 0 && NotifierDonneeImportParPosition(index, AFormat, AData);
}
