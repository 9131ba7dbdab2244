/*
 * Implements the tree of import fields and the checks made on it. ObligationsValidees applies the
 * obligation rule with a test given by the caller; VerificationDependances looks at one leaf and
 * its groups once a tuple is read, using ValeursRequisesPresentes to gather the paths of empty
 * fields. Both depend on AUnFilsDirectObligatoire, which tells an all-of group from a one-of
 * group. Downward walks go through the owned sub-fields, upward ones through FPereComposite.
 */
#include "import/noyau/ChampImportExport.h"

#include "foundation/support/String.h"

namespace {

Cardinal gLocaleMode = 0x400;

}  // namespace

bool MemeNomChamp(std::u16string_view A, std::u16string_view B) { return AnsiCompareText(A, B) == 0; }

TChampImportExport::TChampImportExport(String ANom, bool AObligatoire)
    : FNom(std::move(ANom)), FEstObligatoire(AObligatoire) {}

TChampImportExport::TChampImportExport(String ANom, bool AObligatoire, TListeChampsImportExport ASousChamps)
    : FNom(std::move(ANom)), FEstObligatoire(AObligatoire), FSousChamps(std::move(ASousChamps)) {
  // The parent pointer does not own. It stays valid because a composite cannot be copied and owns
  // its sub-fields, which therefore do not outlive it unless they are moved out.
  for (auto& c : FSousChamps) c->FPereComposite = this;
}

// The base version only passes the call down, so an override in a composite must call it for the
// sub-fields to be reached.
void TChampImportExport::Initialiser(const TOptionsFormatImportExport& AFormat) {
  for (auto& c : FSousChamps) c->Initialiser(AFormat);
}

void TChampImportExport::InitialiserValeur() {
  for (auto& c : FSousChamps) c->InitialiserValeur();
}

// Built by recursion from the top: a field "Ville" in a top-level composite "Adresse" gives
// "Adresse~Ville".
String TChampImportExport::GetPath() const {
  return FPereComposite == nullptr ? FNom : FPereComposite->GetPath() + u"~" + FNom;
}

bool TChampImportExport::AUnFilsDirectObligatoire() const {
  for (const auto& c : FSousChamps)
    if (c->FEstObligatoire) return true;
  return false;
}

bool TChampImportExport::EstMembreUnParmi() const {
  return FPereComposite != nullptr && !FPereComposite->AUnFilsDirectObligatoire();
}

// Takes one name off the front and hands the rest to the matching sub-field: "Adresse~Ville"
// called on the top looks for "Adresse", then asks it for "Ville". The first sub-field of that
// name decides; a later one of the same name is not tried.
TChampImportExport* TChampImportExport::GetSousChamp(std::u16string_view ASousNoms) {
  if (ASousNoms.empty()) return this;
  const std::size_t tilde = ASousNoms.find(u'~');
  const std::u16string_view tete = ASousNoms.substr(0, tilde);
  const std::u16string_view reste = tilde == std::u16string_view::npos ? std::u16string_view() : ASousNoms.substr(tilde + 1);
  for (auto& c : FSousChamps)
    if (MemeNomChamp(c->FNom, tete)) return c->GetSousChamp(reste);
  return nullptr;
}

TChampImportExport* TChampImportExport::ChercherParNom(std::u16string_view ANom) {
  if (MemeNomChamp(FNom, ANom)) return this;
  for (auto& c : FSousChamps)
    if (TChampImportExport* trouve = c->ChercherParNom(ANom)) return trouve;
  return nullptr;
}

bool TChampImportExport::ObligationsValidees(const TypeTestChamp& ATest, const TypeHandlerImportExport* AHandlerErreur) {
  auto signaler = [&](TChampImportExport* AChamp) {
    // Both tests are needed: the pointer may be null, and calling an empty std::function throws.
    if (AHandlerErreur != nullptr && *AHandlerErreur) (*AHandlerErreur)(CVIE_ChampObligatoire, AChamp, nullptr, 0, {});
  };
  if (!EstComposite()) {
    if (!FEstObligatoire || ATest(*this)) return true;
    signaler(this);
    return false;
  }
  // An optional composite has nothing to prove, unless it is one of the choices of a one-of group:
  // there the parent needs to know whether it really holds something.
  if (!FEstObligatoire && (FPereComposite == nullptr || FPereComposite->AUnFilsDirectObligatoire())) return true;
  if (AUnFilsDirectObligatoire()) {
    bool ok = true;
    for (auto& c : FSousChamps) {
      // The nested check gets no handler, so a failure deep in the tree is reported once, on the
      // direct sub-field of this group. The loop goes on after a failure to report each failing
      // sub-field.
      if (c->ObligationsValidees(ATest, nullptr)) continue;
      ok = false;
      signaler(c.get());
    }
    return ok;
  }
  // Leaves are tested directly: in a one-of group they are all optional, so ObligationsValidees
  // would accept them without running the test. One success is enough.
  for (auto& c : FSousChamps)
    if (c->EstComposite() ? c->ObligationsValidees(ATest, nullptr) : ATest(*c)) return true;
  signaler(this);
  return false;
}

// The base ValeurEstRenseignee answers true, so a leaf kind that does not override it passes this
// check every time.
bool TChampImportExport::ObligationsValeursValidees(const TypeHandlerImportExport& AHandlerErreur) {
  return ObligationsValidees([](const TChampImportExport& c) { return c.ValeurEstRenseignee(); }, &AHandlerErreur);
}

// AManquants has a meaning only when the result is false: in a one-of group, the paths of empty
// choices tried before the filled one stay in the list although the result is true.
bool TChampImportExport::ValeursRequisesPresentes(std::vector<String>& AManquants) const {
  if (EstComposite()) {
    if (AUnFilsDirectObligatoire()) {
      bool ok = true;
      // No early exit, so that the list names the missing fields of all mandatory sub-fields, not
      // just the first.
      for (const auto& c : FSousChamps)
        if (c->FEstObligatoire && !c->ValeursRequisesPresentes(AManquants)) ok = false;
      return ok;
    }
    if (!FEstObligatoire) return true;
    for (const auto& c : FSousChamps)
      if (c->ValeursRequisesPresentes(AManquants)) return true;
    return false;
  }
  // An optional leaf is still required to hold a value as a choice of a one-of group; the group
  // then decides whether another choice makes up for it.
  if (!FEstObligatoire && !EstMembreUnParmi()) return true;
  if (ValeurEstRenseignee()) return true;
  AManquants.push_back(GetPath());
  return false;
}

bool TChampImportExport::VerificationDependances(const TypeHandlerImportExport& AHandlerErreur, Integer ANumTuple) {
  // Only a leaf inside a composite is checked; a top-level leaf has no group.
  if (EstComposite() || FPereComposite == nullptr) return true;
  const bool avecHandler = static_cast<bool>(AHandlerErreur);
  auto signaler = [&](TypeCodeValidationImportExport ACode, const std::vector<String>& AListe) {
    if (avecHandler) AHandlerErreur(ACode, this, nullptr, ANumTuple, AListe);
  };
  std::vector<String> manquants;
  const TChampImportExport* groupe = FPereComposite;
  bool resultat = true;
  // Mandatory one-of group: a filled field satisfies it alone, so the other choices are looked at
  // only when this one is empty.
  if (groupe->FEstObligatoire && !groupe->AUnFilsDirectObligatoire()) {
    if (!ValeurEstRenseignee()) {
      resultat = groupe->ValeursRequisesPresentes(manquants);
      if (!resultat) signaler(CVIE_ChampRequisVide, {});
    }
  } else if (groupe->AUnFilsDirectObligatoire() && avecHandler) {
    // All-of group: if Nom and Prenom are both mandatory and only Prenom is filled, the check of
    // Prenom gives code 2 with the path of Nom. An empty mandatory field gives code 3 itself, and
    // only in a mandatory group.
    if (!FEstObligatoire || ValeurEstRenseignee()) {
      if (!groupe->ValeursRequisesPresentes(manquants)) {
        signaler(CVIE_ChampsComplementaires, manquants);
        resultat = false;
      }
    } else if (groupe->FEstObligatoire) {
      signaler(CVIE_ChampRequisVide, {});
      resultat = false;
    }
  }
  const TChampImportExport* sommet = groupe;
  for (const TChampImportExport* a = groupe->FPereComposite; a != nullptr; a = a->FPereComposite) {
    resultat = a->ValeursRequisesPresentes(manquants);
    if (!resultat) signaler(CVIE_ChampsComplementaires, manquants);
    sommet = a;
  }
  if (!resultat && sommet->FEstObligatoire) signaler(CVIE_ChampObligatoire, {});
  return resultat;
}

void TChampImportExport::SetLocaleMode(Cardinal ALCID) { gLocaleMode = ALCID; }
Cardinal TChampImportExport::LocaleMode() { return gLocaleMode; }
