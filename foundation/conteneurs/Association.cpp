#include "foundation/conteneurs/Association.h"

#include <algorithm>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(Association_RS_ValeursNonIndexees, u"Les valeurs de cette association ne sont pas indexées");

namespace {
// The pair store and the indexes grow by this many entries.
constexpr Integer IncrementAssociation = 20;

// Moves a cursor over ANombre sorted entries past those equal to ADernier, the one last returned,
// and returns the next; false at the end, where the cursor goes back to -1.
template <class T, class FLire, class FComparer>
bool SuivantDistinct(Integer& ACurseur, Integer ANombre, T& ADernier, FLire ALire, FComparer AComparer) {
  if (ACurseur < 0) return false;
  while (ACurseur < ANombre && AComparer(ALire(ACurseur), ADernier) == 0) ++ACurseur;
  if (ACurseur >= ANombre) {
    ACurseur = -1;
    return false;
  }
  ADernier = ALire(ACurseur);
  return true;
}
}  // namespace

#define TEMPLATE_ASSOCIATION template <class K, class V, class TOrdreCle, class TOrdreValeur>
#define ASSOCIATION TAssociation<K, V, TOrdreCle, TOrdreValeur>

TEMPLATE_ASSOCIATION
ASSOCIATION::TAssociation(V AValeurNulle, bool ACleUnique, bool AValeursPossedees, bool AIndexerValeurs)
    : TObjetInterfacable(false),
      FCleUnique(ACleUnique),
      FValeursPossedees(AValeursPossedees),
      FIndexerValeurs(AIndexerValeurs),
      FValeurNulle(AValeurNulle) {}

TEMPLATE_ASSOCIATION
ASSOCIATION::~TAssociation() { Vider(); }

// lo = 0, hi = n - 1; an item below or equal to the middle one moves hi below it (and, when the
// search stops on equality, lo onto it); the result is lo: the first position not below the item.
TEMPLATE_ASSOCIATION
template <class F>
Integer ASSOCIATION::Chercher(const std::vector<Integer>& AIndex, F ACompare, bool AArretSurEgal, bool& ATrouve) const {
  ATrouve = false;
  Integer lo = 0;
  Integer hi = FNbElements - 1;
  while (lo <= hi) {
    Integer mid = static_cast<Integer>((static_cast<Cardinal>(lo) + static_cast<Cardinal>(hi)) >> 1);
    int c = ACompare(FPaires[static_cast<std::size_t>(AIndex[mid])]);
    if (c <= 0) {
      hi = mid - 1;
      if (c == 0) {
        ATrouve = true;
        if (AArretSurEgal) lo = mid;
      }
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

TEMPLATE_ASSOCIATION
Integer ASSOCIATION::ChercherCle(const K& ACle, bool& ATrouve) const {
  return Chercher(FIndexCles, [&](const TPaire& p) { return ComparerCles(ACle, p.Cle); }, FCleUnique, ATrouve);
}

TEMPLATE_ASSOCIATION
bool ASSOCIATION::ValeurPresente(const V& AValeur) const {
  bool trouve;
  Chercher(FIndexValeurs, [&](const TPaire& p) { return ComparerValeurs(AValeur, p.Valeur); }, true, trouve);
  return trouve;
}

TEMPLATE_ASSOCIATION
Integer ASSOCIATION::PositionPaire(bool AIndexValeurs, const K& ACle, const V& AValeur) const {
  bool trouve;
  auto comparer = [&](const TPaire& p) {
    int c = ComparerCles(ACle, p.Cle);
    int v = ComparerValeurs(AValeur, p.Valeur);
    return AIndexValeurs ? (v != 0 ? v : c) : (c != 0 ? c : v);
  };
  return Chercher(AIndexValeurs ? FIndexValeurs : FIndexCles, comparer, false, trouve);
}

TEMPLATE_ASSOCIATION
Integer ASSOCIATION::PositionSlotParValeur(Integer ASlot) const {
  const TPaire& paire = FPaires[static_cast<std::size_t>(ASlot)];
  // Equal pairs sit side by side from the first position not below the pair.
  Integer pos = PositionPaire(true, paire.Cle, paire.Valeur);
  while (pos < FNbElements && FIndexValeurs[pos] != ASlot) ++pos;
  return pos;
}

TEMPLATE_ASSOCIATION
void ASSOCIATION::InsererDansIndex(std::vector<Integer>& AIndex, Integer AUtilises, Integer APos, Integer ASlot) {
  if (static_cast<Integer>(AIndex.size()) == AUtilises) AIndex.resize(AIndex.size() + IncrementAssociation);
  std::move_backward(AIndex.begin() + APos, AIndex.begin() + AUtilises, AIndex.begin() + AUtilises + 1);
  AIndex[APos] = ASlot;
}

TEMPLATE_ASSOCIATION
void ASSOCIATION::RetirerDeIndex(std::vector<Integer>& AIndex, Integer AUtilises, Integer APos) {
  std::move(AIndex.begin() + APos + 1, AIndex.begin() + AUtilises, AIndex.begin() + APos);
}

TEMPLATE_ASSOCIATION
V ASSOCIATION::GetValeur(const K& ACle) const {
  bool trouve;
  Integer pos = ChercherCle(ACle, trouve);
  return trouve ? PaireCle(pos).Valeur : FValeurNulle;
}

TEMPLATE_ASSOCIATION
bool ASSOCIATION::ContientCle(const K& ACle) const {
  bool trouve;
  ChercherCle(ACle, trouve);
  return trouve;
}

TEMPLATE_ASSOCIATION
void ASSOCIATION::SetValeur(const K& ACle, V AValeur) {
  bool trouve;
  Integer pos = ChercherCle(ACle, trouve);
  if (AValeur != FValeurNulle) {
    if (!trouve)
      AjouterPaire(pos, ACle, AValeur);
    else if (PaireCle(pos).Valeur != AValeur)
      ChangerValeur(pos, AValeur);
  } else if (trouve) {
    RetirerPaire(pos);
  }
}

TEMPLATE_ASSOCIATION
void ASSOCIATION::Ajouter(const K& ACle, V AValeur) {
  if (FCleUnique || AValeur == FValeurNulle) {
    SetValeur(ACle, AValeur);
    return;
  }
  Integer pos = PositionPaire(false, ACle, AValeur);
  if (pos < FNbElements && ComparerCles(ACle, PaireCle(pos).Cle) == 0 && ComparerValeurs(AValeur, PaireCle(pos).Valeur) == 0)
    return;
  AjouterPaire(pos, ACle, AValeur);
}

TEMPLATE_ASSOCIATION
void ASSOCIATION::AjouterPaire(Integer APosCle, const K& ACle, V AValeur) {
  Integer slot;
  if (FNbSlots > FNbElements) {
    slot = FSlotsLibres[static_cast<std::size_t>(FNbSlots - FNbElements - 1)];
  } else {
    if (static_cast<Integer>(FPaires.size()) == FNbSlots) FPaires.resize(FPaires.size() + IncrementAssociation);
    slot = FNbSlots++;
  }
  TPaire& paire = FPaires[static_cast<std::size_t>(slot)];
  paire.Cle = ACle;
  paire.Valeur = AValeur;
  // Searched before the slot joins the key index: the value index does not hold it yet.
  Integer posValeur = FIndexerValeurs ? PositionPaire(true, ACle, AValeur) : 0;
  InsererDansIndex(FIndexCles, FNbElements, APosCle, slot);
  if (FIndexerValeurs) InsererDansIndex(FIndexValeurs, FNbElements, posValeur, slot);
  ++FNbElements;
}

TEMPLATE_ASSOCIATION
void ASSOCIATION::ChangerValeur(Integer APosCle, V AValeur) {
  Integer slot = FIndexCles[APosCle];
  TPaire& paire = FPaires[static_cast<std::size_t>(slot)];
  V ancienne = paire.Valeur;
  if (!FCleUnique || FIndexerValeurs) {
    // Out of the indexes, then back at the places of the new pair.
    Integer posValeur = FIndexerValeurs ? PositionSlotParValeur(slot) : 0;
    RetirerDeIndex(FIndexCles, FNbElements, APosCle);
    if (FIndexerValeurs) RetirerDeIndex(FIndexValeurs, FNbElements, posValeur);
    --FNbElements;
    Integer posCle = PositionPaire(false, paire.Cle, AValeur);
    posValeur = FIndexerValeurs ? PositionPaire(true, paire.Cle, AValeur) : 0;
    InsererDansIndex(FIndexCles, FNbElements, posCle, slot);
    if (FIndexerValeurs) InsererDansIndex(FIndexValeurs, FNbElements, posValeur, slot);
    ++FNbElements;
  }
  paire.Valeur = AValeur;
  // An owned value that no key holds any more would be lost: it is released.
  if (FValeursPossedees && (!FIndexerValeurs || !ValeurPresente(ancienne))) Liberer(ancienne);
}

TEMPLATE_ASSOCIATION
void ASSOCIATION::RetirerPaire(Integer APosCle) {
  Integer slot = FIndexCles[APosCle];
  Integer posValeur = FIndexerValeurs ? PositionSlotParValeur(slot) : 0;
  RetirerDeIndex(FIndexCles, FNbElements, APosCle);
  if (FIndexerValeurs) RetirerDeIndex(FIndexValeurs, FNbElements, posValeur);
  --FNbElements;
  TPaire& paire = FPaires[static_cast<std::size_t>(slot)];
  V ancienne = paire.Valeur;
  paire.Valeur = FValeurNulle;  // the key stays until the slot is reused
  Integer libres = FNbSlots - FNbElements - 1;
  if (static_cast<Integer>(FSlotsLibres.size()) == libres) FSlotsLibres.resize(FSlotsLibres.size() + IncrementAssociation);
  FSlotsLibres[static_cast<std::size_t>(libres)] = slot;
  if (FValeursPossedees && (!FIndexerValeurs || !ValeurPresente(ancienne))) Liberer(ancienne);
}

TEMPLATE_ASSOCIATION
void ASSOCIATION::Liberer(V AValeur) {
  if (AValeur != FValeurNulle) LibererValeurPossedee(AValeur);
}

TEMPLATE_ASSOCIATION
void ASSOCIATION::Vider() {
  std::vector<V> aLiberer;
  if (FValeursPossedees) {
    if (FIndexerValeurs) {
      for (Integer i = 0; i < FNbElements; ++i)
        if (i == 0 || ComparerValeurs(PaireValeur(i).Valeur, PaireValeur(i - 1).Valeur) != 0)
          aLiberer.push_back(PaireValeur(i).Valeur);
    } else {
      for (Integer i = 0; i < FNbSlots; ++i)
        if (FPaires[static_cast<std::size_t>(i)].Valeur != FValeurNulle) aLiberer.push_back(FPaires[static_cast<std::size_t>(i)].Valeur);
    }
  }
  // The association is empty before any value is released, so a release that comes back to it
  // finds it in order.
  for (Integer i = 0; i < FNbSlots; ++i) FPaires[static_cast<std::size_t>(i)] = TPaire{K{}, FValeurNulle};
  FNbElements = 0;
  FNbSlots = 0;
  FCurseurCle = -1;
  FCurseurValeur = -1;
  for (V& v : aLiberer) LibererValeurPossedee(v);
}

TEMPLATE_ASSOCIATION
bool ASSOCIATION::PremiereCle(K& ACle) {
  FCurseurCle = FNbElements > 0 ? 0 : -1;
  if (FCurseurCle < 0) return false;
  ACle = PaireCle(0).Cle;
  return true;
}

TEMPLATE_ASSOCIATION
bool ASSOCIATION::CleSuivante(K& ACle) {
  return SuivantDistinct(FCurseurCle, FNbElements, ACle, [this](Integer i) { return PaireCle(i).Cle; }, ComparerCles);
}

TEMPLATE_ASSOCIATION
bool ASSOCIATION::Premier(K& ACle, V& AValeur) {
  FCurseurCle = -1;
  return Suivant(ACle, AValeur);
}

TEMPLATE_ASSOCIATION
bool ASSOCIATION::Suivant(K& ACle, V& AValeur) {
  if (FCurseurCle + 1 >= FNbElements) {
    FCurseurCle = -1;
    return false;
  }
  ++FCurseurCle;
  ACle = PaireCle(FCurseurCle).Cle;
  AValeur = PaireCle(FCurseurCle).Valeur;
  return true;
}

TEMPLATE_ASSOCIATION
bool ASSOCIATION::PremiereValeur(V& AValeur) {
  if (!FIndexerValeurs) throw EInvalidOperation(Association_RS_ValeursNonIndexees);
  FCurseurValeur = FNbElements > 0 ? 0 : -1;
  if (FCurseurValeur < 0) return false;
  AValeur = PaireValeur(0).Valeur;
  return true;
}

TEMPLATE_ASSOCIATION
bool ASSOCIATION::ValeurSuivante(V& AValeur) {
  if (!FIndexerValeurs) throw EInvalidOperation(Association_RS_ValeursNonIndexees);
  return SuivantDistinct(FCurseurValeur, FNbElements, AValeur, [this](Integer i) { return PaireValeur(i).Valeur; },
                         ComparerValeurs);
}

TEMPLATE_ASSOCIATION
Integer ASSOCIATION::NbElements() const {
  if (FCleUnique) return FNbElements;
  Integer distinctes = 0;
  for (Integer i = 0; i < FNbElements; ++i)
    if (i == 0 || ComparerCles(PaireCle(i).Cle, PaireCle(i - 1).Cle) != 0) ++distinctes;
  return distinctes;
}

#undef ASSOCIATION
#undef TEMPLATE_ASSOCIATION

template class TAssociation<Cardinal, Cardinal, TOrdreNaturel, TOrdreNaturel>;
template class TAssociation<String, Cardinal, TOrdreNaturel, TOrdreNaturel>;
template class TAssociation<String, TObject*, TOrdreNaturel, TOrdreReference>;
template class TAssociation<TClass, TClass, TOrdreReference, TOrdreReference>;
template class TAssociation<TObject*, TClass, TOrdreReference, TOrdreReference>;

TAssociationStringObject::~TAssociationStringObject() {
  // The base destructor can no longer reach this class's release.
  Vider();
}

void TAssociationStringObject::LibererValeurPossedee(TObject*& AValeur) {
  delete AValeur;
  AValeur = nullptr;
}
