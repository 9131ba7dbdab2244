/*
 * Keeps actions and whatever shows them in step. A setter that really changes a value goes through
 * Changed, which calls the registered clients; TLienAction registers one such client and drops it
 * when relinked. Running an action first lets the update handlers set its state, then offers it to
 * the list's handler before its own. The list holds its actions by unique_ptr, and both Retirer
 * and the list's destructor clear the action's pointer back to the list.
 */
#include "platform/vcl/actions/Action.h"

#include <algorithm>

namespace {

char16_t Minuscule(char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C; }

bool MemeNom(const std::u16string& A, const std::u16string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char16_t x, char16_t y) { return Minuscule(x) == Minuscule(y); });
}

}  // namespace

TCustomAction::~TCustomAction() {
  // The clients forget the action; one may remove itself meanwhile.
  auto clients = std::move(FClients);
  for (auto& [identifiant, client] : clients)
    if (client) client(nullptr);
}

void TCustomAction::Changed() {
  // A copy: a client may add or remove clients while it is told.
  const auto clients = FClients;
  // The lookup in the live map skips a client that an earlier one removed during this round; one
  // added meanwhile is not in the copy and first hears of the next change.
  for (const auto& [identifiant, client] : clients)
    if (client && FClients.count(identifiant) != 0) client(this);
}

// An equal value returns before Changed, so a client that writes back the value it was just told
// does not start another round.
#define SOLVARA_SETTER(Methode, Champ, Type)   \
  void TCustomAction::Methode(Type AValeur) {  \
    if (Champ == AValeur) return;              \
    Champ = AValeur;                           \
    Changed();                                 \
  }
SOLVARA_SETTER(SetCaption, FCaption, const std::u16string&)
SOLVARA_SETTER(SetHint, FHint, const std::u16string&)
SOLVARA_SETTER(SetChecked, FChecked, bool)
SOLVARA_SETTER(SetEnabled, FEnabled, bool)
SOLVARA_SETTER(SetVisible, FVisible, bool)
SOLVARA_SETTER(SetImageIndex, FImageIndex, int)
SOLVARA_SETTER(SetShortCut, FShortCut, uint16_t)
#undef SOLVARA_SETTER

bool TCustomAction::Update() {
  bool traite = false;
  if (FActionList != nullptr && FActionList->OnUpdate) FActionList->OnUpdate(this, traite);
  if (!traite && OnUpdate) {
    OnUpdate(this);
    traite = true;
  }
  return traite;
}

bool TCustomAction::Execute() {
  // OnUpdate may enable or disable the action, so FEnabled is read after it.
  Update();
  if (!FEnabled) return false;
  bool traite = false;
  if (FActionList != nullptr && FActionList->OnExecute) FActionList->OnExecute(this, traite);
  if (!traite && OnExecute) {
    OnExecute(this);
    traite = true;
  }
  return traite;
}

int TCustomAction::Index() const { return FActionList != nullptr ? FActionList->IndexOf(this) : -1; }

int TCustomAction::AjouterClient(TClient AClient) {
  // Identifiers start at 1, which leaves 0 free for TLienAction to mean not registered.
  const int identifiant = FProchainClient++;
  FClients.emplace(identifiant, std::move(AClient));
  return identifiant;
}

void TCustomAction::RetirerClient(int AIdentifiant) { FClients.erase(AIdentifiant); }

TActionList::~TActionList() {
  // Last first, so that the indexes of those remaining stay right while each ends.
  while (!FActions.empty()) {
    std::unique_ptr<TCustomAction> action = std::move(FActions.back());
    FActions.pop_back();
    action->FActionList = nullptr;
  }
}

TCustomAction* TActionList::Ajouter(std::unique_ptr<TCustomAction> AAction) {
  if (!AAction) return nullptr;
  AAction->FActionList = this;
  FActions.push_back(std::move(AAction));
  return FActions.back().get();
}

std::unique_ptr<TCustomAction> TActionList::Retirer(TCustomAction* AAction) {
  const int indice = IndexOf(AAction);
  if (indice < 0) return nullptr;
  std::unique_ptr<TCustomAction> action = std::move(FActions[size_t(indice)]);
  FActions.erase(FActions.begin() + indice);
  action->FActionList = nullptr;
  return action;
}

TCustomAction* TActionList::Find(const std::u16string& ANom) const {
  for (const auto& action : FActions)
    if (MemeNom(action->Name, ANom)) return action.get();
  return nullptr;
}

int TActionList::IndexOf(const TCustomAction* AAction) const {
  for (size_t i = 0; i < FActions.size(); ++i)
    if (FActions[i].get() == AAction) return int(i);
  return -1;
}

void TActionList::UpdateActions() {
  for (const auto& action : FActions) action->Update();
}

void TLienAction::Lier(TCustomAction* AAction, TCustomAction::TClient AClient) {
  if (AAction == FAction) return;
  if (FAction != nullptr) FAction->RetirerClient(FClient);
  FAction = AAction;
  FClient = 0;
  if (FAction == nullptr) return;
  FClient = FAction->AjouterClient([this, AClient](TCustomAction* AChangee) {
    if (AChangee == nullptr) {
      // Emptied before AClient runs, so that a client linking elsewhere from there does not call
      // RetirerClient on the ending action.
      FAction = nullptr;
      FClient = 0;
    }
    AClient(AChangee);
  });
  AClient(FAction);
}
