/*
 * Delivers events to subscribers through a tree in which each level stands for one segment of the
 * event path. Notifier walks down as far as the path has nodes, then calls the subscribers from
 * the deepest node up to the root, unless a switched-off node stops the event. Subscribing and
 * switching create nodes on demand, and Elaguer removes those that have become useless. Notifying,
 * subscribing and switching are checked to run on the main thread.
 */
#include "store/modele/Publisher.h"

#include <algorithm>

#include "foundation/support/ThreadPrincipal.h"

// The level is the number of segments from the root, which Notifier uses as the index of the next
// segment. The hash reads FContenu, not AContenu, which has been moved from; FContenu must
// therefore stay declared before FHashContenu.
TNoeudEvenement::TNoeudEvenement(TNoeudEvenement* AParent, String AContenu)
    : FContenu(std::move(AContenu)),
      FParent(AParent),
      FNiveau(AParent == nullptr ? 0 : AParent->FNiveau + 1),
      FHashContenu(Hash(FContenu)) {}

TNoeudEvenement::~TNoeudEvenement() {
  // A node owns its suffixes, so deleting it deletes the whole branch below.
  for (TNoeudEvenement* s : FSuffixes) delete s;
}

Integer TNoeudEvenement::Hash(std::u16string_view ASegment) {
  const std::size_t l = ASegment.size();
  // The length goes in the top byte and the last three characters below it: "AB" gives 2 *
  // 16777216 + 65 * 256 + 66 = 33571138. Different segments may share a value, such as "XABC" and
  // "YABC", so Suffixe also compares the text.
  uint32_t h = static_cast<uint32_t>(l) << 24;
  if (l >= 1) h += ASegment[l - 1];
  if (l >= 2) h += 256u * ASegment[l - 2];
  if (l >= 3) h += 65536u * ASegment[l - 3];
  return static_cast<Integer>(h);
}

TNoeudEvenement* TNoeudEvenement::Suffixe(const String& ASegment) const {
  const Integer h = Hash(ASegment);
  for (TNoeudEvenement* s : FSuffixes)
    if (s->FHashContenu == h && s->FContenu == ASegment) return s;
  return nullptr;
}

TNoeudEvenement* TNoeudEvenement::SuffixeOuCree(const String& ASegment) {
  if (TNoeudEvenement* s = Suffixe(ASegment)) return s;
  FSuffixes.push_back(new TNoeudEvenement(this, ASegment));
  return FSuffixes.back();
}

void TNoeudEvenement::Ajouter(const TypeCallbackNotification& ACallback) {
  // A callback is held once per node, so a single Retirer undoes repeated subscriptions.
  if (std::find(FCallbacks.begin(), FCallbacks.end(), ACallback) == FCallbacks.end()) FCallbacks.push_back(ACallback);
}

bool TNoeudEvenement::Retirer(const TypeCallbackNotification& ACallback) {
  auto it = std::find(FCallbacks.begin(), FCallbacks.end(), ACallback);
  if (it == FCallbacks.end()) return false;
  FCallbacks.erase(it);
  return true;
}

void TNoeudEvenement::ChangerDesactivation(Integer ADelta) {
  // An unmatched switch-on is ignored: a negative count would swallow the next switch-off.
  FNbDesactivations = std::max<Integer>(0, FNbDesactivations + ADelta);
}

void TNoeudEvenement::SupprimerSuffixe(TNoeudEvenement* ASuffixe) {
  auto it = std::find(FSuffixes.begin(), FSuffixes.end(), ASuffixe);
  if (it == FSuffixes.end()) return;
  FSuffixes.erase(it);
  delete ASuffixe;
}

TPublisher::TPublisher() : FRacine(new TNoeudEvenement(nullptr, String())) {}

TPublisher::~TPublisher() { delete FRacine; }

void TPublisher::Notifier(const TypeCheminEvenement& AEvenement, void* AArg) {
  VERIFIER_THREAD_PRINCIPAL();
  const Integer n = static_cast<Integer>(AEvenement.size());
  TNoeudEvenement* noeud = FRacine;
  for (;;) {
    // A switched-off node on the way, the root included, drops the event for the subscribers above
    // it too, since none is called before the walk ends.
    if (noeud->NbDesactivations() > 0) return;
    if (noeud->Niveau() >= n) break;
    TNoeudEvenement* suivant = noeud->Suffixe(AEvenement[static_cast<std::size_t>(noeud->Niveau())]);
    // With nodes for {A} and {A, B} only, the event {A, B, C} stops at B, level 2.
    if (suivant == nullptr) break;
    noeud = suivant;
  }
  // The subscribers are taken before any is called: a callback may subscribe, unsubscribe or
  // switch paths, which may free nodes of the tree.
  struct TLivraison {
    Integer Niveau;
    std::vector<TypeCallbackNotification> Callbacks;
  };
  std::vector<TLivraison> livraisons;
  // The lists are copied, so a callback unsubscribed during this delivery is still called this
  // time.
  for (TNoeudEvenement* p = noeud; p != nullptr; p = p->Parent())
    if (!p->Callbacks().empty()) livraisons.push_back({p->Niveau(), p->Callbacks()});
  for (const TLivraison& l : livraisons) {
    // Each subscriber gets the path below its own node: for {A, B, C}, one at A receives {B, C},
    // one at the root all three, one at C an empty path.
    const TypeCheminEvenement reste(AEvenement.begin() + l.Niveau, AEvenement.end());
    for (const TypeCallbackNotification& c : l.Callbacks) c(this, reste, AArg);
  }
}

// Creates nothing, unlike NoeudOuCree, so unsubscribing from an unknown path leaves the tree
// unchanged. An empty path gives the root.
TNoeudEvenement* TPublisher::Noeud(const TypeCheminEvenement& AEvenement) const {
  TNoeudEvenement* noeud = FRacine;
  for (const String& s : AEvenement) {
    noeud = noeud->Suffixe(s);
    if (noeud == nullptr) return nullptr;
  }
  return noeud;
}

TNoeudEvenement* TPublisher::NoeudOuCree(const TypeCheminEvenement& AEvenement) {
  TNoeudEvenement* noeud = FRacine;
  for (const String& s : AEvenement) noeud = noeud->SuffixeOuCree(s);
  return noeud;
}

void TPublisher::Elaguer(TNoeudEvenement* ANoeud) {
  while (ANoeud != nullptr && ANoeud->Parent() != nullptr && ANoeud->EstInutile()) {
    // The parent is read before its suffix is deleted, then judged in turn, as losing a branch may
    // make it useless. The root has no parent and stays.
    TNoeudEvenement* parent = ANoeud->Parent();
    parent->SupprimerSuffixe(ANoeud);
    ANoeud = parent;
  }
}

void TPublisher::ActivationEvenement(const TypeCheminEvenement& AEvenement, bool AActiver) {
  VERIFIER_THREAD_PRINCIPAL();
  TNoeudEvenement* noeud = NoeudOuCree(AEvenement);
  // Switch-offs are counted: a path switched off twice needs two switch-ons.
  noeud->ChangerDesactivation(AActiver ? -1 : 1);
  Elaguer(noeud);
}

void TPublisher::Abonner(const TypeCheminEvenement& AEvenement, const TypeCallbackNotification& ACallback) {
  VERIFIER_THREAD_PRINCIPAL();
  NoeudOuCree(AEvenement)->Ajouter(ACallback);
}

void TPublisher::Desabonner(const TypeCheminEvenement& AEvenement, const TypeCallbackNotification& ACallback) {
  VERIFIER_THREAD_PRINCIPAL();
  TNoeudEvenement* noeud = Noeud(AEvenement);
  if (noeud != nullptr && noeud->Retirer(ACallback)) Elaguer(noeud);
}

void TPublisher::AbonnerOuDesabonner(const TypeCheminEvenement& AEvenement, const TypeCallbackNotification& ACallback,
                                     bool AAbonner) {
  if (AAbonner)
    Abonner(AEvenement, ACallback);
  else
    Desabonner(AEvenement, ACallback);
}

void TPublisher::ViderAbonnes() {
  // Depth first, children before their parent, so that emptied branches go.
  std::vector<TNoeudEvenement*> pile{FRacine}, ordre;
  while (!pile.empty()) {
    TNoeudEvenement* n = pile.back();
    pile.pop_back();
    // A node is listed before its suffixes, so the reverse order meets every suffix before its
    // parent.
    ordre.push_back(n);
    for (TNoeudEvenement* s : n->Suffixes()) pile.push_back(s);
  }
  for (TNoeudEvenement* n : ordre) n->ViderCallbacks();
  // For a root with A and A's suffix B, the visit goes B, A, root. What lies below a deleted node
  // has already been visited, so no freed pointer is met later.
  for (auto it = ordre.rbegin(); it != ordre.rend(); ++it)
    if ((*it)->Parent() != nullptr && (*it)->EstInutile()) (*it)->Parent()->SupprimerSuffixe(*it);
}

void TPublisherStd::InhiberEvenementsBase() { ActivationEvenement({RacineEvenementsApi}, false); }

void TPublisherStd::DesinhiberEvenementsBase() { ActivationEvenement({RacineEvenementsApi}, true); }

// Two paths are switched off here, so the matching call must switch both back on, or the counter
// of one would stay raised.
void TPublisherParametresBase::InhiberEvenementsBase() {
  TPublisherStd::InhiberEvenementsBase();
  ActivationEvenement({RacineEvenementsParametresBase}, false);
}

void TPublisherParametresBase::DesinhiberEvenementsBase() {
  ActivationEvenement({RacineEvenementsParametresBase}, true);
  TPublisherStd::DesinhiberEvenementsBase();
}
