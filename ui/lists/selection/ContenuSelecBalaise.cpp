/*
 * Keeps two numberings of the same lines: positions, in the order they were built, and rows, in
 * the sorted order shown, with FLigneDeRang and FRangDeLigne translating between them. Remplir
 * takes a new line list or keeps the current one, then has ReordonnerLignes rebuild both maps
 * through the tree sorter. Check changes on shown lines go through the list, while a line without
 * a row is changed directly in its Selection. AppliquerSelection brings the list's row sets back
 * into the lines and spreads them between lines of one object. FRemplissage tells the next Remplir
 * whether it may build new lines.
 */
#include "ui/lists/selection/ContenuSelecBalaise.h"

#include <algorithm>
#include <climits>
#include <set>

#include "foundation/support/Comparaisons.h"
#include "foundation/support/Format.h"
#include "platform/vcl/controles/Curseurs.h"
#include "ui/lists/grille/QuilloCustomAbstractList.h"
#include "ui/lists/selection/ListeSelec.h"
#include "ui/lists/skinliste/KvSkinListe.h"

// The line list.

int TContenuSelecBalaise::TContenusLignes::Add(std::unique_ptr<TContenuLigne> AContenu) {
  const int position = Count();
  // The key is read before the move below empties AContenu. Positions are appended in rising
  // order, so the first one under a key is the earliest line.
  FParRef[{AContenu->GenreLigne, AContenu->NumeroRef}].push_back(position);
  FItems.push_back(std::move(AContenu));
  return position;
}

TContenuSelecBalaise::TContenuLigne* TContenuSelecBalaise::TContenusLignes::GetContenu(int I) const {
  return I >= 0 && I < Count() ? FItems[static_cast<std::size_t>(I)].get() : nullptr;
}

// The map narrows the search to kind and reference; the complement is compared line by line, since
// it is not part of the key.
std::vector<int> TContenuSelecBalaise::TContenusLignes::DeMemeRef(const TContenuLigne* AContenu) const {
  std::vector<int> r;
  if (AContenu == nullptr) return r;
  const auto it = FParRef.find({AContenu->GenreLigne, AContenu->NumeroRef});
  if (it == FParRef.end()) return r;
  for (int position : it->second)
    if (GetContenu(position)->ComplementRef == AContenu->ComplementRef) r.push_back(position);
  return r;
}

// The tree sorter.

struct TContenuSelecBalaise::TUtilitaireTriSelecBalaise::TTreeNode {
  int Niveau = 0;
  // The root keeps -1: it stands for no line and gets no row.
  int Ligne = -1;
  std::u16string Libelle;
  std::vector<std::unique_ptr<TTreeNode>> SousNiveaux;
};

TContenuSelecBalaise::TUtilitaireTriSelecBalaise::TUtilitaireTriSelecBalaise(int ANbMaxInfo, TypeIndentation ADecalageIndent,
                                                                             bool ACaseSensitive, bool AAccepteDoublons)
    : FArbre(std::make_unique<TTreeNode>()),
      FDecalageIndent(ADecalageIndent),
      FNbMaxInfo(ANbMaxInfo),
      FCaseSensitive(ACaseSensitive),
      FAccepteDoublons(AAccepteDoublons) {
  FFilDAriane.reserve(10);
}

TContenuSelecBalaise::TUtilitaireTriSelecBalaise::~TUtilitaireTriSelecBalaise() = default;

// Example with an offset of 1: a first line of indentation 1 gets depth 0; a next one of
// indentation 4 would get 3, but the trail holds one node, so it is placed at depth 1, under the
// first.
void TContenuSelecBalaise::TUtilitaireTriSelecBalaise::ComptabiliserInformation(const std::u16string& ACle, int ALigne,
                                                                                TypeIndentation AIndentation) {
  // At most one level below the line before; never above the top.
  const int profondeur = std::clamp(AIndentation - FDecalageIndent, 0, static_cast<int>(FFilDAriane.size()));
  TTreeNode& parent = profondeur == 0 ? *FArbre : *FFilDAriane[static_cast<std::size_t>(profondeur - 1)];
  if (!FAccepteDoublons)
    for (const auto& frere : parent.SousNiveaux) {
      int c = 0;
      // A refused duplicate returns before the trail changes, so deeper lines that follow it go
      // under the nodes already in the trail.
      if (FCaseSensitive ? !ComparerChainesExactes(frere->Libelle, ACle, c) : !ComparerTextes(frere->Libelle, ACle, c)) return;
    }
  auto noeud = std::make_unique<TTreeNode>();
  noeud->Niveau = profondeur;
  noeud->Ligne = ALigne;
  noeud->Libelle = ACle;
  // Cutting the trail to this depth drops the former node of the same level and those below it, so
  // that the next line cannot be attached to a closed branch.
  FFilDAriane.resize(static_cast<std::size_t>(profondeur));
  // The raw pointer is taken before the move; it stays valid when SousNiveaux grows, because the
  // nodes are held by unique_ptr.
  FFilDAriane.push_back(noeud.get());
  parent.SousNiveaux.push_back(std::move(noeud));
}

// Depth first: a node takes its row, then its sorted children take the rows after it, which keeps
// a branch contiguous.
void TContenuSelecBalaise::TUtilitaireTriSelecBalaise::Parcourir(TTreeNode& ANoeud) {
  std::stable_sort(ANoeud.SousNiveaux.begin(), ANoeud.SousNiveaux.end(), [this](const auto& A, const auto& B) {
    int c = 0;
    if (FCaseSensitive)
      ComparerChainesExactes(A->Libelle, B->Libelle, c);
    else
      ComparerTextesTri(A->Libelle, B->Libelle, c);
    return c < 0;
  });
  for (const auto& enfant : ANoeud.SousNiveaux) {
    if (enfant->Ligne >= 0 && enfant->Ligne < static_cast<int>(FContreTri.size()))
      FContreTri[static_cast<std::size_t>(enfant->Ligne)] = static_cast<int>(FTri.size());
    FTri.push_back(enfant->Ligne);
    Parcourir(*enfant);
  }
}

void TContenuSelecBalaise::TUtilitaireTriSelecBalaise::Trier() {
  FTri.clear();
  // Lines that were not given to the sorter, being hidden or under a collapsed category, keep -1
  // here.
  FContreTri.assign(static_cast<std::size_t>(std::max(0, FNbMaxInfo)), -1);
  Parcourir(*FArbre);
}

// The content.

TContenuSelecBalaise::TContenuSelecBalaise() : FLignes(std::make_unique<TContenusLignes>()) {}

TContenuSelecBalaise::~TContenuSelecBalaise() = default;

TContenuSelecBalaise::TContenuLigne* TContenuSelecBalaise::LigneDeRang(int ARang) const { return FLignes->GetContenu(PositionDeRang(ARang)); }

// A negative or too large row gives -1, which GetContenu turns into nil, so LigneDeRang accepts
// the title and creation rows.
int TContenuSelecBalaise::PositionDeRang(int ARang) const {
  return ARang >= 0 && ARang < NbLignesAffichees() ? FLigneDeRang[static_cast<std::size_t>(ARang)] : -1;
}

int TContenuSelecBalaise::RangDePosition(int APosition) const {
  return APosition >= 0 && APosition < static_cast<int>(FRangDeLigne.size()) ? FRangDeLigne[static_cast<std::size_t>(APosition)] : -1;
}

// The user's pending choice comes before the initial state; a line without its own check box
// counts as unchecked, even when it is a summary.
TypeEtatCoche TContenuSelecBalaise::EtatLigne(const TContenuLigne& ALigne) const {
  if (!ALigne.ACoche()) return TypeEtatCoche::cEtatDecoche;
  switch (ALigne.Selection) {
    case TypeSelectionLigne::cSelectionPlus: return TypeEtatCoche::cEtatCoche;
    case TypeSelectionLigne::cSelectionInitiale: return ALigne.CheckInitiale;
    default: return TypeEtatCoche::cEtatDecoche;
  }
}

// Works on positions, so hidden and collapsed lines are included, and descendants of every depth
// are returned. With indentations 0, 1, 2, 1, 0, position 0 gives 1, 2 and 3.
std::vector<int> TContenuSelecBalaise::Enfants(int APosition) const {
  std::vector<int> r;
  if (APosition < 0) {
    for (int i = 0; i < FLignes->Count(); ++i) r.push_back(i);
    return r;
  }
  const TContenuLigne* ligne = FLignes->GetContenu(APosition);
  if (ligne == nullptr) return r;
  for (int i = APosition + 1; i < FLignes->Count() && FLignes->GetContenu(i)->Indentation > ligne->Indentation; ++i) r.push_back(i);
  return r;
}

std::vector<int> TContenuSelecBalaise::EnfantsSelectionnables(int APosition) const {
  std::vector<int> r = Enfants(APosition);
  std::erase_if(r, [this](int i) { return !FLignes->GetContenu(i)->ACoche(); });
  return r;
}

TypeEtatCoche TContenuSelecBalaise::EtatEnfants(int APosition) const {
  bool coche = false, decoche = false, autre = false;
  for (int i : EnfantsSelectionnables(APosition)) {
    const TypeEtatCoche etat = EtatLigne(*FLignes->GetContenu(i));
    (etat == TypeEtatCoche::cEtatCoche ? coche : etat == TypeEtatCoche::cEtatDecoche ? decoche : autre) = true;
  }
  // No selectable child at all also ends here, as unchecked. One checked and one unchecked child
  // give cEtatPseudoMixte, as does a single mixed child.
  if (!coche && !autre) return TypeEtatCoche::cEtatDecoche;
  return coche && !decoche && !autre ? TypeEtatCoche::cEtatPseudoCoche : TypeEtatCoche::cEtatPseudoMixte;
}

bool TContenuSelecBalaise::EstCocheIndisponible(int APosition) const {
  const TContenuLigne* ligne = FLignes->GetContenu(APosition);
  if (ligne == nullptr) return false;
  if (ligne->ACoche()) return ligne->A(cNonMultiSelectionnable);
  // Without a box of its own, a line can still be clicked in the check column when it sums up at
  // least one line below it.
  return !(ligne->EstResume() && !Enfants(APosition).empty());
}

// Hidden lines are included; lines in a mixed state are not.
std::vector<TContenuSelecBalaise::TContenuLigne*> TContenuSelecBalaise::LignesCochees() const {
  std::vector<TContenuLigne*> r;
  for (int i = 0; i < FLignes->Count(); ++i) {
    TContenuLigne* ligne = FLignes->GetContenu(i);
    if (ligne->ACoche() && EtatLigne(*ligne) == TypeEtatCoche::cEtatCoche) r.push_back(ligne);
  }
  return r;
}

void TContenuSelecBalaise::AppliquerTexteTri() {
  if (!MethodeTexteTri) return;
  static const char16_t KGroupes[] = {u'0', u'1', u'5'};
  for (int i = 0; i < FLignes->Count(); ++i) {
    TContenuLigne& ligne = *FLignes->GetContenu(i);
    // The method may change the group, which is why the prefix is chosen after the call. Group 2
    // with the text "abc" gives "5abc", sorted after the siblings of groups 0 and 1.
    int groupe = ligne.GenreLigne == -1 ? 0 : 2;
    const std::u16string texte = MethodeTexteTri(ligne, groupe);
    ligne.StringTri = std::u16string(1, KGroupes[std::clamp(groupe, 0, 2)]) + texte;
  }
}

void TContenuSelecBalaise::ReordonnerLignes() {
  const int n = FLignes->Count();
  // The first line's indentation becomes the top level. Duplicates are accepted, so two siblings
  // with the same text each get a row.
  TUtilitaireTriSelecBalaise tri(n, n > 0 ? FLignes->GetContenu(0)->Indentation : 0, false, true);
  // The indentation under which lines are skipped (a hidden line, a collapsed category).
  int sautSous = INT_MAX;
  for (int i = 0; i < n; ++i) {
    const TContenuLigne& ligne = *FLignes->GetContenu(i);
    // Deeper lines are skipped until one comes back to the indentation of the line that started
    // the skip, or above it; that line is then judged for itself.
    if (ligne.Indentation > sautSous) continue;
    sautSous = INT_MAX;
    if (ligne.A(cElementMasque)) {
      sautSous = ligne.Indentation;
      continue;
    }
    // The zero padding makes text order follow build order: position 12 gives "#00000012", after
    // "#00000009".
    std::u16string cle = ligne.StringTri.empty() ? Format(u"#%.8d", {i}) : ligne.StringTri;
    // With a method, AppliquerTexteTri has already put the group prefix in StringTri; a second one
    // would spoil the order.
    if (!MethodeTexteTri) cle.insert(0, 1, ligne.GenreLigne == -1 ? u'0' : u'5');
    tri.ComptabiliserInformation(cle, i, ligne.Indentation);
    // The collapsed category itself has been given to the sorter and keeps its row; its
    // descendants are left out.
    if (ligne.A(cCategorie) && !ligne.A(cDeployee)) sautSous = ligne.Indentation;
  }
  tri.Trier();
  FLigneDeRang = tri.Tri();
  FRangDeLigne = tri.ContreTri();
}

void TContenuSelecBalaise::PoserSelection(const TLignesSelec& APlus, const TLignesSelec& AMoins) {
  // Lines without a row are not reset: the list's sets cannot mention them, so their Selection is
  // the sole record of the user's choice.
  for (int position : FLigneDeRang)
    if (TContenuLigne* ligne = FLignes->GetContenu(position)) ligne->Selection = TypeSelectionLigne::cSelectionInitiale;
  for (int rang : APlus)
    if (TContenuLigne* ligne = LigneDeRang(rang)) ligne->Selection = TypeSelectionLigne::cSelectionPlus;
  for (int rang : AMoins)
    if (TContenuLigne* ligne = LigneDeRang(rang)) ligne->Selection = TypeSelectionLigne::cSelectionMoins;
}

// AAjout decides which state wins when lines of one object differ: checked when rows were added,
// unchecked when they were removed.
bool TContenuSelecBalaise::AppliquerSelection(TListeSelec* Liste, bool AAjout, TLignesSelec& APlus, TLignesSelec& AMoins) {
  PoserSelection(APlus, AMoins);
  std::set<int> plus(APlus.begin(), APlus.end()), moins(AMoins.begin(), AMoins.end());
  // A shown line's row leaves both sets, then enters the one named (Plus or Moins) when asked.
  auto classer = [&](int APosition, std::set<int>& AEnsemble, bool AEntrer) {
    const int rang = RangDePosition(APosition);
    if (rang < 0) return;
    plus.erase(rang);
    moins.erase(rang);
    if (AEntrer) AEnsemble.insert(rang);
  };
  auto versPlus = [&](int APosition, bool AEntrer) { classer(APosition, plus, AEntrer); };
  auto versMoins = [&](int APosition, bool AEntrer) { classer(APosition, moins, AEntrer); };
  // A single choice: one line checked by the user unchecks the others.
  if (Liste != nullptr && !Liste->EstListeCoches() && !Liste->AOption(OptSelecMultiple) && plus.size() == 1) {
    const int choisie = PositionDeRang(*plus.begin());
    for (int position : FLigneDeRang) {
      TContenuLigne& ligne = *FLignes->GetContenu(position);
      if (position == choisie || !ligne.ACoche() || EtatLigne(ligne) != TypeEtatCoche::cEtatCoche) continue;
      // A line checked from the start must be recorded as unchecked by the user; one the user had
      // checked simply returns to its initial state.
      const bool initialeCochee = ligne.CheckInitiale != TypeEtatCoche::cEtatDecoche;
      ligne.Selection = initialeCochee ? TypeSelectionLigne::cSelectionMoins : TypeSelectionLigne::cSelectionInitiale;
      versMoins(position, initialeCochee);
    }
  }
  // Echoes between the lines of one object.
  bool echo = false;
  for (int i = 0; i < FLignes->Count(); ++i) {
    const TContenuLigne& ligne = *FLignes->GetContenu(i);
    if (!ligne.ACoche()) continue;
    const TypeEtatCoche etat = EtatLigne(ligne);
    if (AAjout ? etat != TypeEtatCoche::cEtatCoche : etat != TypeEtatCoche::cEtatDecoche) continue;
    // Example when adding: the user checks one line and its twin was unchecked at first, so the
    // twin becomes cSelectionPlus and its row enters plus. Had the twin been checked at first and
    // then unchecked, it returns to its initial state and its row leaves both sets.
    for (int j : FLignes->DeMemeRef(&ligne)) {
      TContenuLigne& autre = *FLignes->GetContenu(j);
      if (j == i || !autre.ACoche() || EtatLigne(autre) == etat) continue;
      echo = true;
      if (AAjout) {
        const bool initialeCochee = autre.CheckInitiale == TypeEtatCoche::cEtatCoche;
        autre.Selection = initialeCochee ? TypeSelectionLigne::cSelectionInitiale : TypeSelectionLigne::cSelectionPlus;
        versPlus(j, !initialeCochee);
      } else {
        // A mixed initial state counts as checked here: reaching unchecked from it is a change
        // that must be recorded in moins.
        const bool initialeCochee = autre.CheckInitiale == TypeEtatCoche::cEtatCoche || autre.CheckInitiale == TypeEtatCoche::cEtatMixte;
        autre.Selection = initialeCochee ? TypeSelectionLigne::cSelectionMoins : TypeSelectionLigne::cSelectionInitiale;
        versMoins(j, initialeCochee);
      }
    }
  }
  // Second pass, for lines standing in their initial mixed state, which the first pass does not
  // spread: their twins in the opposite state return to their own initial state.
  for (int i = 0; i < FLignes->Count(); ++i) {
    const TContenuLigne& ligne = *FLignes->GetContenu(i);
    if (!ligne.ACoche() || ligne.Selection != TypeSelectionLigne::cSelectionInitiale || ligne.CheckInitiale != TypeEtatCoche::cEtatMixte)
      continue;
    for (int j : FLignes->DeMemeRef(&ligne)) {
      TContenuLigne& autre = *FLignes->GetContenu(j);
      if (j == i || !autre.ACoche()) continue;
      const TypeEtatCoche etat = EtatLigne(autre);
      if (AAjout ? etat != TypeEtatCoche::cEtatDecoche : etat != TypeEtatCoche::cEtatCoche) continue;
      echo = true;
      autre.Selection = TypeSelectionLigne::cSelectionInitiale;
      // With false the row leaves both sets, whichever set is passed.
      classer(j, plus, false);
    }
  }
  if (!echo) return false;
  // The sets give rising rows without duplicates, the form in which the list and the content
  // exchange them.
  TLignesSelec nouveauPlus(plus.begin(), plus.end()), nouveauMoins(moins.begin(), moins.end());
  const bool change = nouveauPlus != APlus || nouveauMoins != AMoins;
  APlus = std::move(nouveauPlus);
  AMoins = std::move(nouveauMoins);
  return change;
}

bool TContenuSelecBalaise::ChangerEtat(int APosition, int ACible, int& ARang) {
  ARang = -1;
  TContenuLigne* ligne = FLignes->GetContenu(APosition);
  // Refusing here keeps a line that cannot join a multiple choice from being checked by a group
  // action; it can still be unchecked.
  if (ligne == nullptr || !ligne->ACoche() || (ACible == 1 && ligne->A(cNonMultiSelectionnable))) return false;
  const TypeEtatCoche etat = EtatLigne(*ligne);
  const bool change = ACible == 2 ? etat != ligne->CheckInitiale
                                  : etat != (ACible == 1 ? TypeEtatCoche::cEtatCoche : TypeEtatCoche::cEtatDecoche);
  if (!change) return false;
  // A shown line's Selection is left alone: its row comes back to the content through the list's
  // sets.
  ARang = RangDePosition(APosition);
  if (ARang >= 0) return true;
  // Starting from the initial state, a choice is recorded just when it differs from it. A line
  // mixed at first becomes cSelectionPlus for target 1 and cSelectionMoins for target 0; one
  // checked at first stays cSelectionInitiale for target 1.
  ligne->Selection = TypeSelectionLigne::cSelectionInitiale;
  if (ACible == 1 && ligne->CheckInitiale != TypeEtatCoche::cEtatCoche)
    ligne->Selection = TypeSelectionLigne::cSelectionPlus;
  else if (ACible == 0 && ligne->CheckInitiale != TypeEtatCoche::cEtatDecoche)
    ligne->Selection = TypeSelectionLigne::cSelectionMoins;
  NotifierCoches();
  return true;
}

// The summary moves on one step: checked leads to unchecked, mixed to checked, and unchecked to
// the initial states if some child was not unchecked at first, otherwise to checked.
void TContenuSelecBalaise::BasculerEnfants(TListeSelec* Liste, int APosition, TypeEtatCoche AResume) {
  const std::vector<int> enfants = EnfantsSelectionnables(APosition);
  int cible = 0;
  if (AResume == TypeEtatCoche::cEtatMixte || AResume == TypeEtatCoche::cEtatPseudoMixte) {
    cible = 1;
  } else if (AResume == TypeEtatCoche::cEtatDecoche) {
    cible = 1;
    for (int i : enfants)
      if (FLignes->GetContenu(i)->CheckInitiale != TypeEtatCoche::cEtatDecoche) cible = 2;
  }
  for (int i : enfants) {
    int rang = -1;
    if (ChangerEtat(i, cible, rang) && rang >= 0) Liste->InverserCoche(rang, 2);
  }
  // If the list refills during this call, Remplir keeps the present lines and their choices. The
  // flag is set again afterwards because Remplir resets it only when it is called.
  FRemplissage = false;
  Liste->ApresChangementCoche(-1, cible == 1);
  FRemplissage = true;
}

// Runs while AutoriserSelection is still answering, so the line shows the state it is leaving; the
// children are sent to the state that follows it.
void TContenuSelecBalaise::EchoVersEnfants(TListeSelec* Liste, int APosition) {
  const TContenuLigne& ligne = *FLignes->GetContenu(APosition);
  const TypeEtatCoche etat = EtatLigne(ligne);
  int cible = 0;
  if (etat == TypeEtatCoche::cEtatMixte)
    cible = 1;
  else if (etat == TypeEtatCoche::cEtatDecoche)
    cible = ligne.CheckInitiale == TypeEtatCoche::cEtatMixte ? 2 : 1;
  for (int i : EnfantsSelectionnables(APosition)) {
    // When going back to the initial states, children that are already checked or mixed are left
    // as they are.
    if (cible == 2 && EtatLigne(*FLignes->GetContenu(i)) != TypeEtatCoche::cEtatDecoche) continue;
    int rang = -1;
    if (ChangerEtat(i, cible, rang) && rang >= 0) Liste->SetEtatCoche(rang, cible);
  }
}

// Going backwards, a line less indented than the last level kept is the next ancestor. With
// indentations 0, 1, 2, 2, position 3 passes over 2, then finds 1 and 0.
void TContenuSelecBalaise::DecocherAscendantsEcho(TListeSelec* Liste, int APosition) {
  int niveau = FLignes->GetContenu(APosition)->Indentation;
  for (int i = APosition - 1; i >= 0 && niveau > 0; --i) {
    const TContenuLigne& ligne = *FLignes->GetContenu(i);
    if (ligne.Indentation >= niveau) continue;
    niveau = ligne.Indentation;
    int rang = -1;
    if (ligne.A(cEchoSelectionVersFils) && ChangerEtat(i, 0, rang) && rang >= 0) Liste->SetEtatCoche(rang, 0);
  }
}

// For changes of expansion or after an outdated row: the rows are computed anew from the present
// lines, without calling ConstruireLignes.
void TContenuSelecBalaise::ActualiserSansReconstruire(TListeSelec* Liste) {
  FRemplissage = false;
  Liste->Actualiser(true);
  FRemplissage = true;
}

// The frame's questions.

bool TContenuSelecBalaise::Valider(TListeSelec* Liste, const TLignesSelec& Plus, const TLignesSelec& Moins) {
  // Copies, since the sets are const. What counts is the effect on each line's Selection, which a
  // derived class can read; the adjusted rows are dropped.
  TLignesSelec plus = Plus, moins = Moins;
  AppliquerSelection(Liste, true, plus, moins);
  return true;
}

bool TContenuSelecBalaise::Remplir(TListeSelec* Liste, TLignesSelec& Plus, TLignesSelec& Moins, int& NbLignes, bool Conserver) {
  if (!FRemplissage) {
    FRemplissage = true;
  } else if (std::unique_ptr<TContenusLignes> nouvelles = ConstruireLignes()) {
    // Must come before anything is replaced: the rows in Plus and Moins are numbered by the old
    // maps and belong to the old lines.
    if (Conserver) PoserSelection(Plus, Moins);
    for (int i = 0; i < nouvelles->Count(); ++i) {
      TContenuLigne& ligne = *nouvelles->GetContenu(i);
      const std::vector<int> anciennes = FLignes->DeMemeRef(&ligne);
      if (anciennes.empty()) continue;
      if (ligne.A(cCategorie))
        for (int j : anciennes)
          if (const TContenuLigne* ancienne = FLignes->GetContenu(j); ancienne->A(cCategorie)) {
            ligne.Mettre(cDeployee, ancienne->A(cDeployee));
            break;
          }
      // One hidden line of the object is enough to hide the new one, whereas the expansion state
      // comes from the first old category found.
      for (int j : anciennes)
        if (FLignes->GetContenu(j)->A(cElementMasque)) ligne.Mettre(cElementMasque, true);
      if (Conserver && ligne.ACoche()) ligne.Selection = FLignes->GetContenu(anciennes.front())->Selection;
    }
    FLignes = std::move(nouvelles);
    // The sort texts must be ready before ReordonnerLignes. Until that has run, both maps still
    // describe the former list, so rows cannot be translated.
    AppliquerTexteTri();
  }
  ReordonnerLignes();
  NbLignes = NbLignesAffichees();
  if (Liste != nullptr) Liste->PremiereLigneRecherche = 0;
  // The sets are rebuilt in the new row numbers. A choice on a line that lost its row leaves the
  // sets but stays in its Selection.
  Plus.clear();
  Moins.clear();
  for (int rang = 0; rang < NbLignes; ++rang) {
    const TContenuLigne* ligne = LigneDeRang(rang);
    if (ligne == nullptr) continue;
    if (ligne->Selection == TypeSelectionLigne::cSelectionPlus) Plus.push_back(rang);
    if (ligne->Selection == TypeSelectionLigne::cSelectionMoins) Moins.push_back(rang);
  }
  NotifierCoches();
  // False even when the lines were kept, because rows may have appeared, gone or moved.
  return false;
}

TypeEtatCoche TContenuSelecBalaise::GetEtatCocheInitial(TListeSelec*, int Ligne) {
  const TContenuLigne* ligne = LigneDeRang(Ligne);
  if (ligne == nullptr) return TypeEtatCoche::cEtatDecoche;
  // A summary has no initial state of its own: it is computed from the present state of its
  // children.
  return ligne->EstResume() ? EtatEnfants(PositionDeRang(Ligne)) : ligne->CheckInitiale;
}

bool TContenuSelecBalaise::AjusterSelection(TListeSelec* Liste, bool Ajout, TLignesSelec& Plus, TLignesSelec& Moins) {
  const bool change = AppliquerSelection(Liste, Ajout, Plus, Moins);
  NotifierCoches();
  // Twins and summary rows elsewhere in the list may look different now, so the whole list is
  // redrawn.
  if (Liste != nullptr) Liste->ListeChoix().Liste().Invalidate();
  return change;
}

TypeEtatCoche TContenuSelecBalaise::GetEtatCocheGlobal(TListeSelec*) {
  return SansCocheGlobale ? TypeEtatCoche::cEtatPseudoCoche : EtatEnfants(-1);
}

bool TContenuSelecBalaise::AutoriserSelection(TListeSelec* Liste, int Ligne, int Colonne, bool ExtensionSelection) {
  if (Ligne < 0) return true;
  const int position = PositionDeRang(Ligne);
  TContenuLigne* ligne = FLignes->GetContenu(position);
  // The row no longer matches a line: the list is refreshed and the click refused.
  if (ligne == nullptr) {
    ActualiserSansReconstruire(Liste);
    return false;
  }
  const bool coches = Liste->EstListeCoches();
  // In a list without check boxes, a plain click replaces the choice and is not multiple; holding
  // Shift or Ctrl makes it so.
  const bool multiple = coches || (Liste->AOption(OptSelecMultiple) && (DernierEtatShift & (ssShift | ssCtrl)) != 0);
  const bool autorise = ligne->ACoche() && !(ligne->A(cNonMultiSelectionnable) && multiple);
  bool categorie = ligne->A(cCategorie);
  if (categorie && !coches) {
    const TRect cellule = Liste->RectCellule(Ligne, Colonne);
    const TPoint souris = Liste->ListeChoix().Liste().ScreenToClient(PositionCurseur());
    categorie = AutoriserDeploiement(Ligne, Colonne, TPoint{souris.X - cellule.Left, souris.Y - cellule.Top});
  }
  // A category clicked in a data column is left to the expansion branch below, even when it has a
  // check box.
  if (autorise && !(categorie && Colonne >= 0)) {
    if (coches) {
      if (ligne->A(cEchoSelectionVersFils)) EchoVersEnfants(Liste, position);
      // The line is checked and about to be unchecked, so ancestors that pass their state down can
      // no longer stay checked.
      if (ligne->Indentation > FLignes->GetContenu(0)->Indentation && EtatLigne(*ligne) == TypeEtatCoche::cEtatCoche)
        DecocherAscendantsEcho(Liste, position);
    }
    return true;
  }
  // Extending a selection must neither expand a category nor toggle a summary.
  if (ExtensionSelection) return autorise;
  if (coches && Colonne == -1) {
    if (EstCocheIndisponible(position)) {
      std::u16string texte;
      GetTexteCocheIndisponible(Ligne, texte);
      if (!texte.empty()) Liste->AfficherBulle(texte);
    } else if (ligne->EstResume()) {
      BasculerEnfants(Liste, position, EtatEnfants(position));
    }
  } else if (Colonne >= 0 && categorie) {
    ligne->Mettre(cDeployee, !ligne->A(cDeployee));
    ActualiserSansReconstruire(Liste);
    // The click was spent on expanding or collapsing, so it does not select the row as well.
    return false;
  }
  return autorise;
}

void TContenuSelecBalaise::DecocherLigne(TListeSelec* Liste, int Ligne) {
  const int position = PositionDeRang(Ligne);
  if (position < 0) return;
  // Collapsed and hidden descendants are unchecked too; ChangerEtat deals with those itself and
  // returns no row for them.
  for (int i : EnfantsSelectionnables(position)) {
    int rang = -1;
    if (ChangerEtat(i, 0, rang) && rang >= 0) Liste->SetEtatCoche(rang, 0);
  }
}

bool TContenuSelecBalaise::CocherTout(TListeSelec* Liste, TypeEtatCoche EtatGlobal, TLignesSelec& Lignes) {
  Lignes.clear();
  if (SansCocheGlobale) return false;
  BasculerEnfants(Liste, -1, EtatGlobal);
  for (int rang = 0; rang < NbLignesAffichees(); ++rang)
    if (const TContenuLigne* ligne = LigneDeRang(rang); ligne != nullptr && ligne->ACoche() && EtatLigne(*ligne) == TypeEtatCoche::cEtatCoche)
      Lignes.push_back(rang);
  // False because BasculerEnfants has already made the changes; the list has nothing left to apply
  // from Lignes.
  return false;
}

void TContenuSelecBalaise::Deployer(TListeSelec*, bool Deployee) {
  for (int i = 0; i < FLignes->Count(); ++i) {
    TContenuLigne& ligne = *FLignes->GetContenu(i);
    // Categories flagged cCumulableSiCheck keep their present expansion.
    if (ligne.A(cCategorie) && !ligne.A(cCumulableSiCheck)) ligne.Mettre(cDeployee, Deployee);
  }
  ReordonnerLignes();
}

bool TContenuSelecBalaise::DessinerCoche(TListeSelec* Liste, int Ligne, const TRect& R, TypeEtatCoche Etat, TCanvas& Canvas) {
  if (Ligne >= 0 && !EstLigneSpeciale(Ligne) && EstCocheIndisponible(PositionDeRang(Ligne))) {
    // The background is painted before the inherited method, which may draw a special row's text
    // over it.
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.Brush.Color = Liste->ListeChoix().CouleurFondSkin();
    Canvas.FillRect(R);
  }
  return TContenuSelec::DessinerCoche(Liste, Ligne, R, Etat, Canvas);
}

bool TContenuSelecBalaise::EstLigneSpeciale(int Ligne) {
  const TContenuLigne* ligne = LigneDeRang(Ligne);
  // Such a line has no use for the check column, which then shows text instead.
  return ligne != nullptr && !ligne->ACoche() && !ligne->EstResume() && ligne->A(cColonneCocheRecuperable);
}

bool TContenuSelecBalaise::EstLigneNonEditable(TListeSelec*, int Ligne) {
  // Row -1 has no line but stays editable; other rows without a line do not.
  if (Ligne == -1) return false;
  const TContenuLigne* ligne = LigneDeRang(Ligne);
  return ligne == nullptr || !ligne->ACoche();
}

// Reads the lines rather than the two sets, so that a choice on a line without a row counts as
// well.
bool TContenuSelecBalaise::SelectionValide(TListeSelec*, const TLignesSelec&, const TLignesSelec&) {
  for (int i = 0; i < FLignes->Count(); ++i) {
    const TContenuLigne& ligne = *FLignes->GetContenu(i);
    if (ligne.ACoche() && ligne.Selection != TypeSelectionLigne::cSelectionInitiale) return true;
  }
  return false;
}

bool TContenuSelecBalaise::EstLigneRecherchable(TListeSelec*, int Ligne) {
  const TContenuLigne* ligne = LigneDeRang(Ligne);
  // An expanded category is passed over. Since SurLigneTrouvee treats the row found as a click,
  // finding it would collapse it.
  return ligne == nullptr || !(ligne->A(cCategorie) && ligne->A(cDeployee));
}

// Same path as a click in column 0, so a collapsed category that is found can open; the answer
// about selecting is not used.
void TContenuSelecBalaise::SurLigneTrouvee(TListeSelec* Liste, int Ligne) { AutoriserSelection(Liste, Ligne, 0, false); }
