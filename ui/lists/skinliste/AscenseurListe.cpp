/*
 * Couples a skinned scroll bar to one axis of the grid and lays out the buttons that share its
 * strip. From bar to grid, Defiler sends line and page requests as scroll messages, while
 * SuivrePouce turns a dragged thumb into a first row or column. From grid to bar,
 * ActualiserAscenseur sets the range and SynchroniserAscenseur the position, both in pixels
 * counted from 1 past the fixed rows or columns. FGlissement tells a drag from the other changes
 * and keeps the two directions from answering each other.
 */
#include "ui/lists/skinliste/AscenseurListe.h"

#include <algorithm>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Messages.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/lists/skinliste/KvSkinListe.h"

// Read only when SetBouton is called for the copy button, so setting it does not remove a button
// that already exists.
bool SansExportCSV = false;

namespace {
// The range of the scroll messages' thumb value.
constexpr int KEchelleDefilement = 32767;
}  // namespace

// AListe is kept as a plain pointer and used by the handlers, so it must outlive the strip's
// activity.
TKvAscenseurListe::TKvAscenseurListe(TKvSkinListe* AListe, TScrollBarKind AKind)
    : TPanel(AListe), FListe(AListe), FAscenseur(std::make_unique<TbsSkinScrollBar>(this, AKind)) {
  BevelOuter = TBevelCut::bvNone;
  // The button at the start (top, left) moves back a line, the one at the end forward.
  FAscenseur->OnUpButtonClick = [this](TWinControl*) {
    // Ends the drag state first, so that a change of position caused by this step is not taken for
    // a thumb movement by OnChange.
    FGlissement = false;
    Defiler(SB_LINEUP);
  };
  FAscenseur->OnDownButtonClick = [this](TWinControl*) {
    FGlissement = false;
    Defiler(SB_LINEDOWN);
  };
  FAscenseur->OnPageUp = [this](TWinControl*) {
    FGlissement = false;
    Defiler(SB_PAGEUP);
  };
  FAscenseur->OnPageDown = [this](TWinControl*) {
    FGlissement = false;
    Defiler(SB_PAGEDOWN);
  };
  // Outside a drag, changes are ignored; otherwise a position written by SynchroniserAscenseur
  // could come back as a scroll request.
  FAscenseur->OnChange = [this](TWinControl*) {
    if (FGlissement) SuivrePouce();
  };
  FAscenseur->OnMouseDown = [this](TWinControl*, TMouseButton, TShiftState, int, int) {
    FGlissement = true;
    if (FListe->SurDebutDefilement) FListe->SurDebutDefilement(this);
  };
  FAscenseur->OnMouseUp = [this](TWinControl*, TMouseButton, TShiftState, int, int) {
    // Must be cleared before the next call, because SynchroniserAscenseur does nothing during a
    // drag. The thumb then settles on the start of the row or column really shown first.
    FGlissement = false;
    SynchroniserAscenseur();
    if (FListe->SurFinDefilement) FListe->SurFinDefilement(FListe);
  };
  // No scrolling while the grid is gone or edits a cell in place.
  FAscenseur->PeutDefiler = [this](TbsSkinScrollBar*) { return FListe->ListePresente() && !FListe->Liste().EditionEnCours(); };
  OnResize = [this](TWinControl*) { DisposerBoutons(); };
}

TKvAscenseurListe::~TKvAscenseurListe() = default;

// The strip owns the button. The returned pointer stays valid when others are inserted, since only
// the owning pointers move inside the vector.
TKvFlatBoutonImage* TKvAscenseurListe::AjouterBouton(int APosition) {
  auto bouton = std::make_unique<TKvFlatBoutonImage>(this);
  TKvFlatBoutonImage* resultat = bouton.get();
  if (APosition < 0 || APosition > int(FBoutons.size())) {
    FBoutons.push_back(std::move(bouton));
  } else {
    FBoutons.insert(FBoutons.begin() + APosition, std::move(bouton));
  }
  DisposerBoutons();
  return resultat;
}

int TKvAscenseurListe::NbElements() const { return Vertical() ? FListe->Liste().RowCount() : FListe->Liste().ColCount(); }
int TKvAscenseurListe::NbFixes() const { return Vertical() ? FListe->Liste().FixedRows() : FListe->Liste().FixedCols(); }
int TKvAscenseurListe::Taille(int AIndex) const {
  return Vertical() ? FListe->Liste().GetRowHeights(AIndex) : FListe->Liste().GetColWidths(AIndex);
}
// One line option, for the fixed or the normal cells, is enough for the line width to count after
// every element of the axis.
int TKvAscenseurListe::Ligne() const {
  const TQuilloStringList& l = FListe->Liste();
  const TListOptions lignes = Vertical() ? (goFixedHorzLine | goHorzLine) : (goFixedVertLine | goVertLine);
  return (l.Options() & lignes) != 0 ? l.ListLineWidth() : 0;
}
int TKvAscenseurListe::Premier() const { return Vertical() ? FListe->Liste().GetTopRow() : FListe->Liste().GetLeftCol(); }

void TKvAscenseurListe::Defiler(unsigned ACode) {
  const TbsSkinScrollBar& a = *FAscenseur;
  // Nothing to scroll when one page covers the range. This also keeps the divisor below above
  // zero.
  if (a.Max() <= a.PageSize()) return;
  if (ACode != SB_LINEUP && a.Position() + a.PageSize() - 1 >= a.Max()) return;
  // With Max 500, PageSize 100 and Position 200 this gives 200 * 32767 / 400, rounded to 16384.
  // The last position is 401, one more than the divisor, hence the cap at 32767.
  int pouce = std::min(KEchelleDefilement, MulDiv(a.Position(), KEchelleDefilement, a.Max() - a.PageSize()));
  // A single column scrolls by pixels, so the position is sent without scaling.
  if (!Vertical() && FListe->Liste().ColCount() == 1) pouce = a.Position();
  FListe->Liste().Perform(Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(ACode, unsigned(pouce)), 0);
}

// Finds the element under the thumb by adding up sizes. With one fixed row, rows of 20 and lines
// of 1, position 30 passes row 1 (b = 22) and stops at row 2 (b = 43), which becomes the top row.
void TKvAscenseurListe::SuivrePouce() {
  TQuilloStringList& l = FListe->Liste();
  const TbsSkinScrollBar& a = *FAscenseur;
  if (!Vertical() && l.ColCount() == 1) {
    // The flag is lowered during the message so that a change event raised by it does not enter
    // this method again, then raised because the drag goes on.
    FGlissement = false;
    l.Perform(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, unsigned(a.Position())), 0);
    FGlissement = true;
    return;
  }
  int b = 1, cible = NbFixes();
  for (int i = NbFixes(); i < NbElements(); ++i) {
    b += Taille(i) + Ligne();
    cible = i;
    if (b >= a.Position()) break;
  }
  // The grid starts on whole elements while the thumb moves by pixels. At the last position it
  // goes one element further so that the end of the grid can come into view, without passing the
  // last element.
  if (a.Position() == a.Max() - a.PageSize() + 1) cible = std::min(cible + 1, NbElements() - 1);
  if (Vertical()) {
    l.SetTopRow(cible);
  } else {
    l.SetLeftCol(cible);
  }
}

// Ten rows of 20 with lines of 1 and one fixed row give an extent of 9 * 20 + 8 = 188, as no line
// follows the last row. A grid 105 high leaves 105 - 21 = 84 visible, so the range is 1 to 188
// with a page of 84.
void TKvAscenseurListe::ActualiserAscenseur() {
  TQuilloStringList& l = FListe->Liste();
  int etendue = 0;
  for (int i = NbFixes(); i < NbElements(); ++i) etendue += Taille(i) + (i + 1 < NbElements() ? Ligne() : 0);
  // Keeps the range valid, 1 to 1, when only fixed elements exist.
  etendue = std::max(etendue, 1);
  int fixes = 0;
  for (int i = 0; i < NbFixes(); ++i) fixes += Taille(i) + Ligne();
  const int visible = std::max(0, (Vertical() ? l.Height() : l.Width()) - fixes);
  FAscenseur->SetRange(1, etendue, std::max(1, std::min(etendue, visible)));
  // When everything fits, the page equals the extent; Max - Min is one less, so the bar is
  // disabled.
  FAscenseur->SetEnabled(FAscenseur->Max() - FAscenseur->Min() >= FAscenseur->PageSize());
}

// Places the thumb at the first pixel of the first element shown. With one fixed row, rows of 20
// and lines of 1, top row 3 gives 1 + 21 + 21 = 43.
void TKvAscenseurListe::SynchroniserAscenseur() {
  if (FGlissement) return;
  // A single column scrolls inside itself, so its index says nothing about the position.
  if (!Vertical() && FListe->Liste().ColCount() == 1) return;
  int position = 1;
  for (int i = NbFixes(); i < Premier(); ++i) position += Taille(i) + Ligne();
  FAscenseur->SetPosition(position);
}

// ---------------------------------------------------------------------------------------------
// Bottom strip

TKvAscenseurHListe::TKvAscenseurHListe(TKvSkinListe* AListe)
    : TKvAscenseurListe(AListe, TScrollBarKind::sbHorizontal),
      FLabelLarge(std::make_unique<TLabel>(this)),
      FLabelEtroit(std::make_unique<TLabel>(this)) {
  for (TLabel* l : {FLabelLarge.get(), FLabelEtroit.get()}) {
    l->AutoSize = false;
    l->Alignment = TAlignment::taCenter;
    l->Layout = TTextLayout::tlCenter;
  }
  // DisposerBoutons keeps these widths and replaces only the place and the height.
  FLabelLarge->SetBounds(0, 0, 50, 15);
  FLabelEtroit->SetBounds(0, 0, 20, 15);
}

TKvAscenseurHListe::~TKvAscenseurHListe() = default;

// Runs from left to right with one pixel between items. At height 17, a is 15: the narrow label
// (20) leads to x = 22, the wide one (50) to 73 and one button to 89. The bar then starts at 88
// and ends one pixel before the strip's right edge.
void TKvAscenseurHListe::DisposerBoutons() {
  const int a = Height() - 2;
  int x = 1;
  if (FLabelEtroit->Visible()) {
    FLabelEtroit->SetBounds(1, 1, FLabelEtroit->Width(), a);
    x = FLabelEtroit->Width() + 2;
  }
  if (FLabelLarge->Visible()) {
    FLabelLarge->SetBounds(x, 1, FLabelLarge->Width(), a);
    x += FLabelLarge->Width() + 1;
  }
  for (const auto& b : FBoutons) {
    b->SetBounds(x, 1, a, a);
    x += a + 1;
  }
  if (FAscenseur->Visible()) FAscenseur->SetBounds(x - 1, 0, Width() - x, Height() - 1);
}

// ---------------------------------------------------------------------------------------------
// Right strip

namespace {
// Indexed by TBoutonListe, so the names must keep the order of that enum.
const char16_t* const KImagesOutils[blNombre] = {u"ClefPourListe",     u"CrayonPourListe", u"PoubellePourListe",
                                                 u"PlusPourListe",     u"DeployerPourListe", u"BtnListeVide",
                                                 u"CopierPourListe",   u"RecherchePourListe"};
const char16_t* const KImagesNiveaux[5] = {u"CumulLight", u"CumulClair", u"CumulMoyen", u"CumulFonce", u"CumulSombre"};
// Just above the highest level tag, 4, so it cannot collide with one.
constexpr int KTagSansCumul = 5;
const TFont KPoliceBouton{u"Arial", 8, clBlack, fsBold};
}  // namespace

TKvAscenseurVListe::TKvAscenseurVListe(TKvSkinListe* AListe) : TKvAscenseurListe(AListe, TScrollBarKind::sbVertical) {}

TKvAscenseurVListe::~TKvAscenseurVListe() = default;

std::unique_ptr<TKvFlatBoutonImage> TKvAscenseurVListe::CreerBouton(const char16_t* AImage) {
  auto bouton = std::make_unique<TKvFlatBoutonImage>(this);
  bouton->ChargerBitmapRessource(AImage);
  bouton->SetFont(KPoliceBouton);
  return bouton;
}

// Asking for a button that exists keeps it and its handlers and only shows it. AGenre indexes
// FOutils and must be below blNombre.
void TKvAscenseurVListe::SetBouton(TBoutonListe AGenre, bool AAvec) {
  if (AGenre == blExportCSV && SansExportCSV) AAvec = false;
  std::unique_ptr<TKvFlatBoutonImage>& bouton = FOutils[AGenre];
  if (!AAvec) {
    bouton.reset();
  } else if (!bouton) {
    bouton = CreerBouton(KImagesOutils[AGenre]);
    TKvFlatBoutonImage* b = bouton.get();
    TKvSkinListe* liste = FListe;
    // The handlers read the list's event at the click, so an event assigned after the button was
    // created is still called.
    const auto declencher = [liste](const TNotifyEvent& AEvenement) {
      if (AEvenement) AEvenement(liste);
    };
    switch (AGenre) {
      case blCle:
        b->OnClick = [liste, declencher](TWinControl*) { declencher(liste->OnBoutonCleClick); };
        break;
      case blCrayon:
        b->GroupIndex = 1;
        b->OnClick = [liste, b, declencher](TWinControl*) {
          // A running entry that does not end keeps the command from running.
          if (!TSingletonGestionSaisies::EstEnSaisie() || TSingletonGestionSaisies::SortirSiEnSaisie(false))
            declencher(liste->OnBoutonCrayonClick);
          // Released whether or not the command ran, so the pencil does not stay pressed.
          b->SetDown(false);
        };
        break;
      case blPoubelle:
        b->OnClick = [liste, declencher](TWinControl*) { declencher(liste->OnBoutonPoubelleClick); };
        break;
      case blPlus:
        // A creation's button: Tab reaches it, and Insert in the list presses it (TKvSkinListe).
        b->ArretTabulation(true);
        b->OnClick = [liste, declencher](TWinControl*) { declencher(liste->OnBoutonPlusClick); };
        break;
      case blDeploiement:
        b->GroupIndex = 2;
        b->SetAllowAllUp(true);
        b->OnClick = [liste, declencher](TWinControl*) {
          // Tested first so that a running entry is not ended when nobody handles the click.
          // Unlike the pencil, the command then runs whatever the outcome of ending the entry.
          if (!liste->OnBoutonDeploiementClick) return;
          TSingletonGestionSaisies::SortirSiEnSaisie(false);
          declencher(liste->OnBoutonDeploiementClick);
        };
        break;
      case blStat:
        b->GroupIndex = 3;
        b->SetAllowAllUp(true);
        b->SetCaption(u"%");
        b->SetFont(TFont{u"Arial", 9, clBlack, fsBold});
        b->OnClick = [liste, declencher](TWinControl*) { declencher(liste->OnBoutonStatClick); };
        break;
      case blExportCSV:
        b->SetHint(u"Copier la liste");
        b->OnClick = [liste](TWinControl*) {
          // A handler set on the list replaces the built-in copy.
          if (liste->SurCopierListe) {
            liste->SurCopierListe(liste);
          } else {
            liste->CopierListe(nullptr);
          }
        };
        break;
      case blRecherche:
        b->SetHint(u"Rechercher dans la liste");
        b->OnClick = [liste](TWinControl*) { liste->Rechercher(); };
        break;
      case blNombre:
        break;
    }
  }
  if (bouton) bouton->Show();
  FListe->ActualiserVisibiliteAscenseurs();
}

// A count outside 0 to 5, or the current one, is ignored. Otherwise all level buttons are rebuilt,
// so pointers obtained earlier from BoutonNiveau are no longer valid.
void TKvAscenseurVListe::SetNombreNiveaux(int AValeur) {
  if (AValeur < 0 || AValeur > 5 || AValeur == FNombreNiveaux) return;
  FNiveaux.clear();
  FNombreNiveaux = AValeur;
  if (AValeur <= 0) FSansCumul.reset();
  for (int tag = 0; tag < AValeur; ++tag) {
    auto bouton = CreerBouton(KImagesNiveaux[tag]);
    bouton->SetBounds(0, 0, 15, 15);
    bouton->OnClick = [this, tag](TWinControl*) { CliquerNiveau(tag); };
    FNiveaux.push_back(std::move(bouton));
  }
  EcrireLibellesNiveaux();
  // No level has this value, so the next call is not dismissed as unchanged and selects level 1
  // when there are levels.
  FNiveauCourant = -1;
  SetNiveauCourant(std::min(1, AValeur));
  FListe->ActualiserVisibiliteAscenseurs();
}

// With three levels, tags 0, 1 and 2 read "3", "2" and "1". One digit is enough because the count
// stops at 5.
void TKvAscenseurVListe::EcrireLibellesNiveaux() {
  for (int tag = 0; tag < int(FNiveaux.size()); ++tag)
    FNiveaux[size_t(tag)]->SetCaption(std::u16string(1, char16_t(u'0' + (FNombreNiveaux - tag))));
  if (FNombreNiveaux == 0) FSansCumul.reset();
}

void TKvAscenseurVListe::SetNiveauCourant(int AValeur) {
  if (AValeur < 0 || AValeur > FNombreNiveaux || AValeur == FNiveauCourant) return;
  // Level 0 can be chosen only while its button is visible.
  if (AValeur == 0 && !AvecBoutonSansCumul()) return;
  FNiveauCourant = AValeur;
}

// Turning it off only hides the button; it is freed when the number of levels becomes 0.
void TKvAscenseurVListe::SetAvecBoutonSansCumul(bool AValeur) {
  if (AValeur) {
    if (FNombreNiveaux <= 0) return;
    if (!FSansCumul) {
      FSansCumul = CreerBouton(u"CumulSans");
      FSansCumul->SetBounds(0, 0, 15, 15);
      FSansCumul->OnClick = [this](TWinControl*) { CliquerNiveau(KTagSansCumul); };
    }
    FSansCumul->Show();
  } else if (FSansCumul) {
    FSansCumul->Hide();
  }
  FListe->ActualiserVisibiliteAscenseurs();
}

// Converts a tag to a level, the same number as the caption: with three levels, tag 0 gives 3 and
// tag 2 gives 1. The level is stored before the event, so the handler reads the new one.
void TKvAscenseurVListe::CliquerNiveau(int ATag) {
  FNiveauCourant = ATag == KTagSansCumul ? 0 : FNombreNiveaux - ATag;
  if (FListe->OnBoutonNiveauClick) FListe->OnBoutonNiveauClick(FListe);
}

TKvFlatBoutonImage* TKvAscenseurVListe::BoutonNiveau(int ATag) const {
  if (ATag == KTagSansCumul) return FSansCumul.get();
  return ATag >= 0 && ATag < int(FNiveaux.size()) ? FNiveaux[size_t(ATag)].get() : nullptr;
}

std::vector<TKvFlatBoutonImage*> TKvAscenseurVListe::TousLesBoutons() const {
  std::vector<TKvFlatBoutonImage*> boutons;
  for (const auto& b : FOutils)
    if (b) boutons.push_back(b.get());
  for (const auto& b : FNiveaux) boutons.push_back(b.get());
  if (FSansCumul) boutons.push_back(FSansCumul.get());
  return boutons;
}

void TKvAscenseurVListe::DisposerBoutons() {
  const int a = Width() - 2;
  int y = 1;
  // A missing or hidden button takes no space and leaves y unchanged.
  const auto placer = [&](TKvFlatBoutonImage* ABouton, int AEcart) {
    if (ABouton == nullptr || !ABouton->Visible()) return false;
    ABouton->SetBounds(1, y, a, a);
    y += a + AEcart;
    return true;
  };
  if (FOutils[blCle] && FOutils[blCle]->Visible()) {
    FOutils[blCle]->SetBounds(1, 1, a, a);
    y = a + 5;
  }
  for (TBoutonListe g : {blCrayon, blPlus, blPoubelle, blDeploiement, blStat}) placer(FOutils[g].get(), 4);
  bool niveaux = placer(FSansCumul.get(), 1);
  // Tags go down so that the captions read 1, 2, 3 from the top. The |= still calls placer after
  // one button was placed, where || would skip the rest.
  for (int tag = int(FNiveaux.size()) - 1; tag >= 0; --tag) niveaux |= placer(FNiveaux[size_t(tag)].get(), 1);
  // Level buttons are one pixel apart; this widens the gap after the group to the usual four.
  if (niveaux) y += 3;
  for (const auto& b : FBoutons) placer(b.get(), 1);
  placer(FOutils[blExportCSV].get(), 4);
  placer(FOutils[blRecherche].get(), 4);
  if (FAscenseur->Visible()) FAscenseur->SetBounds(0, y - 1, Width() - 1, Height() - y);
}
