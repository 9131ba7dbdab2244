/*
 * Holds message boxes back and shows them in turn. A box enters through MettreEnAttente, is taken
 * out oldest first, and passes through AfficherMessage, which records it as shown for the length
 * of its modal loop and then frees it if the queue owns it. The idle pass Executer starts this
 * when no recorded box is visible, and the service is switched on or off as the waiting list fills
 * and empties.
 */
#include "ui/controls/dialogues/PileMessagesEnAttente.h"

#include <algorithm>

#include "application/services/ServicesApplication.h"
#include "foundation/support/ClasseFinalisable.h"
#include "ui/controls/dialogues/KvBoiteDeDialogue.h"

namespace {

// A plain pointer, still there when the class finalisers run; the reference keeps it alive.
TPileMessagesEnAttente* gPile = nullptr;
Ref<IServiceKelvane>* gReference = nullptr;

}  // namespace

TPileMessagesEnAttente& ObtenirPileMessagesEnAttente() {
  if (gPile == nullptr) {
    gPile = Creer<TPileMessagesEnAttente>();
    gReference = new Ref<IServiceKelvane>(gPile);
    TClasseFinalisable::EnregistrerPourFinalisation(&TPileMessagesEnAttente::Liberer);
  }
  return *gPile;
}

TPileMessagesEnAttente* TPileMessagesEnAttente::Existante() { return gPile; }

TPileMessagesEnAttente::TPileMessagesEnAttente() {
  TServicesApplication::Ajouter(this, dsiIdle, psiIndifferent, false);
}

TPileMessagesEnAttente::~TPileMessagesEnAttente() = default;

void TPileMessagesEnAttente::Liberer() {
  if (gPile == nullptr) return;
  TPileMessagesEnAttente* pile = gPile;
  // Cleared before the boxes are freed: their destructors ask Existante and, finding none, do not
  // call back into lists that are being emptied.
  gPile = nullptr;
  TServicesApplication::Enlever(pile);
  pile->FEnAttente.clear();
  pile->FAffiches.clear();
  pile->FPossedees.clear();
  delete gReference;
  gReference = nullptr;
}

void TPileMessagesEnAttente::MettreAJourActivite() { SetServiceActif(!FEnAttente.empty()); }

void TPileMessagesEnAttente::MettreEnAttente(TKvCustomBoiteDeDialogue* ABoite, bool APosseder) {
  // A box already waiting keeps its place and its first ownership; a second call with APosseder
  // true does not hand it over.
  if (ABoite == nullptr || EnAttente(ABoite)) return;
  FEnAttente.push_back({ABoite, APosseder});
  // Ownership is kept apart from the waiting list, so RetirerEnAttente can drop the entry while
  // the box stays alive for its display.
  if (APosseder) FPossedees.emplace_back(ABoite);
  MettreAJourActivite();
}

TKvCustomBoiteDeDialogue* TPileMessagesEnAttente::RetirerEnAttente() {
  if (FEnAttente.empty()) return nullptr;
  TKvCustomBoiteDeDialogue* boite = FEnAttente.front().Boite;
  FEnAttente.erase(FEnAttente.begin());
  MettreAJourActivite();
  return boite;
}

bool TPileMessagesEnAttente::EnAttente(const TKvCustomBoiteDeDialogue* ABoite) const {
  return std::any_of(FEnAttente.begin(), FEnAttente.end(), [&](const TEntree& e) { return e.Boite == ABoite; });
}

bool TPileMessagesEnAttente::MessageVisible(TKvCustomBoiteDeDialogue*& ABoite) const {
  for (auto it = FAffiches.rbegin(); it != FAffiches.rend(); ++it)
    if ((*it)->Visible()) {
      ABoite = *it;
      return true;
    }
  ABoite = nullptr;
  return false;
}

void TPileMessagesEnAttente::AfficherMessage(TKvCustomBoiteDeDialogue* ABoite) {
  if (ABoite == nullptr) return;
  FAffiches.push_back(ABoite);
  struct TFin {
    TPileMessagesEnAttente& Pile;
    TKvCustomBoiteDeDialogue* Boite;
    ~TFin() {
      auto affiche = std::find(Pile.FAffiches.rbegin(), Pile.FAffiches.rend(), Boite);
      // Removes the latest record alone: in A, B, A it is the third entry. It must go before the
      // box is freed below.
      if (affiche != Pile.FAffiches.rend()) Pile.FAffiches.erase(std::next(affiche).base());
      // A box the queue owns lives until it has been shown and closed.
      auto possedee = std::find_if(Pile.FPossedees.begin(), Pile.FPossedees.end(),
                                   [&](const std::unique_ptr<TKvCustomBoiteDeDialogue>& b) { return b.get() == Boite; });
      if (possedee != Pile.FPossedees.end()) Pile.FPossedees.erase(possedee);
    }
  } fin{*this, ABoite};
  ABoite->ShowModal();
}

// The list is read afresh at each turn, so boxes queued while another is open are shown too.
void TPileMessagesEnAttente::AfficherMessagesEnAttente() {
  while (TKvCustomBoiteDeDialogue* boite = RetirerEnAttente()) AfficherMessage(boite);
}

// Leaves FPossedees alone: this runs from the box's destructor, perhaps while its owning entry is
// being erased.
void TPileMessagesEnAttente::Oublier(TKvCustomBoiteDeDialogue* ABoite) {
  FEnAttente.erase(std::remove_if(FEnAttente.begin(), FEnAttente.end(), [&](const TEntree& e) { return e.Boite == ABoite; }),
                   FEnAttente.end());
  FAffiches.erase(std::remove(FAffiches.begin(), FAffiches.end(), ABoite), FAffiches.end());
  MettreAJourActivite();
}

bool TPileMessagesEnAttente::Executer() {
  TKvCustomBoiteDeDialogue* visible = nullptr;
  if (!MessageVisible(visible)) AfficherMessagesEnAttente();
  return true;
}
