/*
 * Couples a list with the skinned frame around it: a vertical and a horizontal strip, a sort band
 * with up to two cursors, two captions and a text over the free area below the rows. The
 * constructor builds these parts and then wires the list's events, which are passed on to the
 * panel's own events or first used to keep the strips and captions in step. Disposer lays the
 * parts out and ends in ActualiserCurseursTri, so scrolling and resizing also move the cursors.
 * Sort choices arrive in SignalerChangementTri, which leaves the sorting to the owner's handlers.
 */
#include "ui/lists/skinliste/KvSkinListe.h"

#include <algorithm>

#include "foundation/support/String.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/dialogues/Clipboard.h"
#include "platform/vcl/standard/GestionBulles.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/GestionCacheImages.h"
#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/lists/grille/KvInfoColonneClientGraphique.h"
#include "ui/lists/recherche/FicheSmartSearch.h"
#include "ui/lists/skinliste/CurseurTri.h"

namespace {

constexpr int KLargeurAscenseur = 17;
constexpr int KHauteurBandeTri = 13;
constexpr TColor KGrisSelection = 0x808080;
constexpr uint16_t KToucheF3 = VK_F1 + 2;

// An inner-list event passed on to the panel's event AMembre, with the panel as sender.
template <class E, class C>
auto Relayer(TKvSkinListe* APanneau, E C::*AMembre) {
  // The member pointer is kept, not the handler, so the panel's event is looked up at each call: a
  // handler assigned after construction is found, and a missing one is skipped. The inner sender
  // is dropped.
  return [APanneau, AMembre](auto*, auto&&... AArgs) {
    if (APanneau->*AMembre) (APanneau->*AMembre)(APanneau, std::forward<decltype(AArgs)>(AArgs)...);
  };
}

// The same for an event that answers: ADefaut without a handler.
template <class R, class E, class C>
auto RelayerOuDefaut(TKvSkinListe* APanneau, E C::*AMembre, R ADefaut) {
  // ADefaut is copied into the lambda and answers as long as the panel has no handler, for example
  // true for a permission request and -1 for SurParseur.
  return [APanneau, AMembre, ADefaut](auto*, auto&&... AArgs) -> R {
    return APanneau->*AMembre ? (APanneau->*AMembre)(APanneau, std::forward<decltype(AArgs)>(AArgs)...) : ADefaut;
  };
}

bool EstToucheDefilement(uint16_t AKey) {
  return AKey == VK_PRIOR || AKey == VK_NEXT || AKey == VK_END || AKey == VK_HOME || AKey == VK_UP || AKey == VK_DOWN;
}

// The converter of pictures into text: the published image cache, when there is one.
Ref<IFournisseurTexteRemplacementImage> ConvertisseurPublie() {
  Ref<IGestionCacheImages> cache;
  // Without a published cache the result is null, which CaptureTexteListe accepts as "no
  // converter".
  if (!EssayerObtenirIGestionCacheImages(cache)) return nullptr;
  return Supports<IFournisseurTexteRemplacementImage>(cache);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Captions

int TInfosLibelle::LargeurTexte() const { return TKvRetaillageObjet::LargeurTexteSelonPolice(FLabel->Font, FLabel->Caption()); }

void TInfosLibelle::SetAutosize(bool AValeur) {
  FAutosize = AValeur;
  if (!AValeur) return;
  FLabel->SetBounds(FLabel->Left(), FLabel->Top(), LargeurTexte(), FLabel->Height());
  FListeMere->AscenseurH().DisposerBoutons();
}

void TInfosLibelle::SetCaption(const std::u16string& AValeur) {
  FLabel->SetCaption(AValeur);
  if (!FAutosize) return;
  // In automatic width the label follows its text with 10 to spare: a text 40 wide gives a label
  // of 50. The strip is then laid out again for the new width.
  FLabel->SetBounds(FLabel->Left(), FLabel->Top(), LargeurTexte() + 10, FLabel->Height());
  FListeMere->AscenseurH().DisposerBoutons();
}

void TInfosLibelle::SetWidth(int AValeur) {
  // A width set by hand would be lost at the next caption, so it is refused while the width is
  // automatic.
  if (FAutosize) return;
  FLabel->SetBounds(FLabel->Left(), FLabel->Top(), AValeur, FLabel->Height());
  FListeMere->AscenseurH().DisposerBoutons();
}

void TInfosLibelle::SetVisible(bool AValeur) {
  FLabel->SetVisible(AValeur);
  // A visible caption is enough to keep the horizontal strip shown, so the strip's own visibility
  // has to be worked out again.
  FListeMere->ActualiserVisibiliteAscenseurs();
}

TInfosZoneLibre::TInfosZoneLibre(TKvSkinListe* AListeMere)
    : FListeMere(AListeMere), FZone(std::make_unique<TPanel>(AListeMere)), FLabel(std::make_unique<TLabel>(FZone.get())) {
  FZone->BevelOuter = TBevelCut::bvNone;
  FZone->Hide();
  // Automatic size is off because Actualiser gives the label the zone's size less a margin of 2 on
  // each side.
  FLabel->AutoSize = false;
  FLabel->WordWrap = true;
  FLabel->Layout = TTextLayout::tlCenter;
  FLabel->Alignment = TAlignment::taCenter;
  FLabel->SetTransparent(true);
  FLabel->SetFont(TFont{u"Arial", 9, clBlack, fsBold});
}

TInfosZoneLibre::~TInfosZoneLibre() = default;

void TInfosZoneLibre::SetCaption(const std::u16string& AValeur) {
  if (AValeur == FLabel->Caption()) return;
  FLabel->SetCaption(AValeur);
  Actualiser();
}

void TInfosZoneLibre::SetVisible(bool AValeur) {
  if (AValeur == FVisible) return;
  FVisible = AValeur;
  Actualiser();
}

void TInfosZoneLibre::Actualiser() {
  // Hidden first, so that the early returns below leave no text behind over rows that have since
  // filled the space.
  FZone->Hide();
  if (!FVisible || FLabel->Caption().empty()) return;
  TQuilloStringList& l = FListeMere->Liste();
  const TInfosDessinListe infos = l.CalculerInfosDessin();
  const TRect client = l.ClientRect();
  const int gauche = infos.Horz.EffectiveLineWidth;
  // GridBoundary already counts the line under the last row.
  const int haut = infos.Vert.GridBoundary;
  const int bas = client.Bottom;
  const int hauteurTexte = TKvRetaillageObjet::HauteurTexteSelonPolice(FLabel->Font, FLabel->Caption());
  // The text appears only when the list stands at its top row and the space under the rows can
  // hold it: with the rows ending at 120 and a client bottom of 200, 80 is free, and a text 14
  // high needs 18.
  if (bas < haut || l.GetTopRow() != l.FixedRows() || bas - haut < hauteurTexte + 4) return;
  FZone->SetBounds(l.Left() + gauche, l.Top() + haut, client.Right - gauche, bas - haut);
  FLabel->SetBounds(2, 2, std::max(0, FZone->Width() - 4), std::max(0, FZone->Height() - 4));
  FZone->Show();
}

// ---------------------------------------------------------------------------------------------
// Panel

TKvSkinListe::TKvSkinListe(TWinControl* AParent)
    : TKvCustomPanelArrondi(AParent), FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)) {
  BevelOuter = TBevelCut::bvNone;
  Arrondi().SetCoinsArrondis(Coin(akBasDroit));
  Arrondi().SetRayonCourbure(8);
  FKvSkinInformations->OnInitialiseSkinData = [this](TKvbsSkinData* ASkin) {
    // Has to come first: it resets the creation row's background to white, which the calls after
    // it replace.
    InitialiserCouleurs(ASkin->SkinJeuxCouleurs());
    // The creation row's colours, which a derived panel may choose.
    FListe->SetCreateColor(GetCouleurCreation());
    FListe->SetCouleurTexteCreation(GetCouleurTexteCreation());
    RecolorerImages(ASkin->SkinJeuxCouleurs());
  };
  FBandeTri = std::make_unique<TPanel>(this);
  FBandeTri->BevelOuter = TBevelCut::bvNone;
  FBandeTri->OnResize = [this](TWinControl*) {
    // A cursor takes the band's height less 2: 11 in a band of 13. When the band is folded to
    // height 0, the lower bound of 1 applies.
    for (const auto& c : FCurseurs)
      if (c) c->SetBounds(c->Left(), c->Top(), c->Width(), std::max(1, FBandeTri->Height() - 2));
  };
  FBandeTri->OnMouseUp = [this](TWinControl*, TMouseButton AButton, TShiftState, int X, int) {
    if (AButton == TMouseButton::mbLeft) CliquerBandeTri(X);
  };
  FListe = std::make_unique<TQuilloStringList>(this);
  FListe->SetScrollBars(TScrollStyle::ssNone);
  FListe->SetSkinnee(true);
  FListe->SetBorderStyle(TListBorderStyle::bsNone);
  FListe->SetParentColor(false);
  FListe->SetParentFont(true);
  FListe->SetColCount(5);
  FListe->SetRowCount(5);
  FListe->SetDefaultColWidth(64);
  FListe->SetDefaultRowHeight(24);
  // The strips come before the two captions, which wrap labels belonging to the horizontal strip.
  // SetScrollBars needs all four, since ActualiserVisibiliteAscenseurs returns at once while one
  // is missing.
  FAscenseurV = std::make_unique<TKvAscenseurVListe>(this);
  FAscenseurH = std::make_unique<TKvAscenseurHListe>(this);
  FLibelleExtraction = std::make_unique<TInfosLibelle>(this, &FAscenseurH->LabelLarge());
  FLibelleSelection = std::make_unique<TInfosLibelle>(this, &FAscenseurH->LabelEtroit());
  FLibelleZoneLibre = std::make_unique<TInfosZoneLibre>(this);
  SetScrollBars(TScrollStyle::ssBoth);
  SetAvecBouton(blExportCSV, true);
  // -1 differs from every valid count, so the next call is not taken for a repeat and really hides
  // the band.
  FNombreTris = -1;
  SetNombreTris(0);
  // The size follows from the default grid: 5 columns of 64 give 320, 5 rows of 24 give 120.
  SetBounds(Left(), Top(), FListe->ColCount() * FListe->DefaultColWidth(), FListe->RowCount() * FListe->DefaultRowHeight());
  // Wired only now because the handlers use the strips and captions without testing them; the row
  // and column settings above therefore do not reach them.
  BrancherEvenementsListe();
  BrancherRequetesEtEdition();
  InitialiserCouleurs(JeuCouleursPredefini(KPremierJeuCouleursPredefini));
  // The walk covers the children present at this moment, hence its place after the fixed children
  // have been created.
  RedirigerGlisser(this);
}

TKvSkinListe::~TKvSkinListe() {
  // Raised first, so that Invalidate and the move request do nothing if they are reached while the
  // parts are taken down. The cursors and the free-area text go before the list they read.
  FDestruction = true;
  FMenuTri.reset();
  FCurseurs[0].reset();
  FCurseurs[1].reset();
  FLibelleZoneLibre.reset();
  FListe.reset();
}

void TKvSkinListe::BrancherEvenementsListe() {
  TQuilloStringList& l = *FListe;
  l.OnClick = Relayer(this, &TKvSkinListe::OnClick);
  l.OnDblClick = Relayer(this, &TKvSkinListe::OnDblClick);
  l.OnMouseDown = Relayer(this, &TKvSkinListe::OnMouseDown);
  l.OnMouseUp = Relayer(this, &TKvSkinListe::OnMouseUp);
  l.OnMouseLeave = Relayer(this, &TKvSkinListe::OnMouseLeave);
  l.OnDrawCell = Relayer(this, &TKvSkinListe::OnDrawCell);
  l.OnPreTopLeftChanged = Relayer(this, &TKvSkinListe::OnPreTopLeftChanged);
  l.OnRowMoved = Relayer(this, &TKvSkinListe::OnRowMoved);
  l.OnSelectCell = Relayer(this, &TKvSkinListe::OnSelectCell);
  l.SurRestaurerPointeurs = Relayer(this, &TKvSkinListe::SurRestaurerPointeurs);
  l.SurSauverPointeurs = Relayer(this, &TKvSkinListe::SurSauverPointeurs);
  l.SurAccederAuPremier = Relayer(this, &TKvSkinListe::SurAccederAuPremier);
  l.SurAvancer = Relayer(this, &TKvSkinListe::SurAvancer);
  l.SurAccederInfoFantome = RelayerOuDefaut(this, &TKvSkinListe::SurAccederInfoFantome, std::u16string());
  l.OnQuilloHint = RelayerOuDefaut(this, &TKvSkinListe::OnQuilloHint, std::u16string());
  l.OnTopLeftChanged = [this](TWinControl*) {
    FListe->Invalidate();
    // Scrolling changes where the columns stand and whether the top row is in view, so the cursors
    // and the free-area text are placed again before the bars take the new position.
    Disposer();
    FAscenseurV->SynchroniserAscenseur();
    FAscenseurH->SynchroniserAscenseur();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
  };
  l.SurDecalageHorizontal = [this](TQuilloCustomAbstractList*, int ADecalage) {
    // While the user drags the bar, the bar leads and the list follows; writing the position back
    // would work against the drag.
    if (!FAscenseurH->Glissement()) FAscenseurH->Ascenseur().SetPosition(ADecalage);
  };
  l.OnRowCountChanged = [this](TWinControl*) {
    FAscenseurV->ActualiserAscenseur();
    if (OnRowCountChanged) OnRowCountChanged(this);
    FLibelleZoneLibre->Actualiser();
  };
  l.OnColWidthsChanged = [this](TWinControl*) {
    // The owner's handler runs last, so it finds the cursors and the bar already in line with the
    // new widths.
    Disposer();
    FAscenseurH->ActualiserAscenseur();
    if (OnColWidthsChanged) OnColWidthsChanged(this);
  };
  l.SurTailleColonneChangee = [this](TQuilloDrawAbstractList*, int ANumero) {
    Disposer();
    FAscenseurH->ActualiserAscenseur();
    if (SurTailleColonneChangee) SurTailleColonneChangee(this, ANumero);
  };
  l.OnRowHeightsChanged = [this](TWinControl*) {
    Disposer();
    FAscenseurV->ActualiserAscenseur();
    if (OnRowHeightsChanged) OnRowHeightsChanged(this);
  };
  l.OnColumnMoved = [this](TQuilloDrawAbstractList*, int ADe, int AVers) {
    Disposer();
    if (OnColumnMoved) OnColumnMoved(this, ADe, AVers);
  };
  l.SurAfficherInfos = [this](TWinControl*) {
    // The count covers the rows under the fixed ones: 21 rows with 1 fixed show 20. A caption
    // whose Automatique is off keeps the text it was given.
    if (FLibelleExtraction->Visible() && FLibelleExtraction->Automatique)
      FLibelleExtraction->SetCaption(IntToStr(FListe->RowCount() - FListe->FixedRows()));
    if (FLibelleSelection->Visible() && FLibelleSelection->Automatique && (FListe->QuilloOptions() & SansSelection) == 0)
      FLibelleSelection->SetCaption(IntToStr(FListe->GetNbLignesSelectionnees()));
    if (SurAfficherInfos) SurAfficherInfos(this);
  };
  l.OnMouseMove = [this](TWinControl*, TShiftState AShift, int X, int Y) {
    GererHint(X, Y);
    if (OnMouseMove) OnMouseMove(this, AShift, X, Y);
  };
  l.OnMouseEnter = [this](TWinControl*) {
    if (OnMouseEnter) OnMouseEnter(this);
    FListe->SetHint(std::u16string());
    if (TGestionBulles* bulles = TGestionBulles::Instance()) bulles->CancelHint();
    // With no cell remembered, the first move inside the list counts as a new cell and asks for
    // its hint.
    FRangHint = FLigneHint = -1;
  };
  l.SurAccederCouleursFantome = [this](TWinControl*, TColor& AFond, TColor& AForme) {
    if (SurAccederCouleursFantome) {
      SurAccederCouleursFantome(this, AFond, AForme);
      return;
    }
    AForme = clWhite;
    // Without a handler the ghost takes the selection colour while the mouse is over the list.
    // Elsewhere it is red for AvecSuppression and green otherwise; a TColor keeps red in its
    // lowest byte, so 0x0000FF is red.
    const TPoint p = FListe->ScreenToClient(PositionCurseur());
    const TRect client = FListe->ClientRect();
    if (p.X >= client.Left && p.X < client.Right && p.Y >= client.Top && p.Y < client.Bottom)
      AFond = FListe->CouleurSelection();
    else
      AFond = FListe->OperationEnCours() == AvecSuppression ? TColor(0x0000FF) : TColor(0x008000);
  };
  l.OnKeyDown = [this](TWinControl*, uint16_t& AKey, TShiftState AShift) {
    // The owner sees the key first and may change it through the reference; the tests below work
    // on what it leaves.
    if (OnKeyDown) OnKeyDown(this, AKey, AShift);
    if (InsertionParBoutonPlus(AKey, AShift)) {
      // Zeroed so that the Insert key is not handled a second time by the list.
      AKey = 0;
    } else if (EstToucheDefilement(AKey)) {
      if (SurDebutDefilement) SurDebutDefilement(this);
    } else if (AKey == KToucheF3 && AvecBouton(blRecherche)) {
      Rechercher();
    }
  };
  l.OnKeyUp = [this](TWinControl*, uint16_t& AKey, TShiftState) {
    if (EstToucheDefilement(AKey) && SurFinDefilement) SurFinDefilement(this);
  };
}

void TKvSkinListe::BrancherRequetesEtEdition() {
  TQuilloStringList& l = *FListe;
  // Without a handler the owner's consent is assumed, so the requests answer true; SurCreation
  // below answers false instead.
  l.SurRequeteSelection = RelayerOuDefaut(this, &TKvSkinListe::SurRequeteSelection, true);
  l.SurRequeteSuppression = RelayerOuDefaut(this, &TKvSkinListe::SurRequeteSuppression, true);
  l.SurRequeteModification = RelayerOuDefaut(this, &TKvSkinListe::SurRequeteModification, true);
  l.SurRequeteCreation = RelayerOuDefaut(this, &TKvSkinListe::SurRequeteCreation, true);
  l.SurRequeteDeplacement = [this](TWinControl*, TListCoord ACellule) {
    // A move is refused during destruction, and also while the panel or one of its parents is
    // hidden; only then is the owner asked.
    if (FDestruction) return false;
    for (TWinControl* p = this; p != nullptr; p = p->Parent())
      if (!p->Visible()) return false;
    return SurRequeteDeplacement ? SurRequeteDeplacement(this, ACellule) : true;
  };
  l.SurCreation = RelayerOuDefaut(this, &TKvSkinListe::SurCreation, false);
  l.SurParseur = RelayerOuDefaut(this, &TKvSkinListe::SurParseur, -1);
  l.SurSelection = Relayer(this, &TKvSkinListe::SurSelection);
  l.SurModification = Relayer(this, &TKvSkinListe::SurModification);
  l.SurSuppression = Relayer(this, &TKvSkinListe::SurSuppression);
  l.SurDeplacement = Relayer(this, &TKvSkinListe::SurDeplacement);
  // The editing events keep the inner list as sender.
  l.SurContinuerEdition = [this](TWinControl*, TListCoord ACellule, TypeToucheDeValidation ATouche, TListCoord& AOffset) {
    // A handler replaces the list's default step to the next cell; without one that step has to be
    // called here, or AOffset would stay as it came.
    if (SurContinuerEdition) SurContinuerEdition(FListe.get(), ACellule, ATouche, AOffset);
    else FListe->ContinuerEditionParDefaut(ATouche, AOffset);
  };
  l.SurTerminerEdition = [this](TWinControl*) {
    if (SurTerminerEdition) SurTerminerEdition(FListe.get());
  };
  l.SurTerminerCreation = [this](TWinControl*) { return !SurTerminerCreation || SurTerminerCreation(FListe.get()); };
}

// A drag that starts in a control inside the panel is presented as coming from the panel itself,
// so an owner can compare the source with the panel. A source elsewhere is passed on unchanged.
TWinControl* TKvSkinListe::SourceGlisser(TWinControl* ASource) {
  for (TWinControl* p = ASource; p != nullptr; p = p->Parent())
    if (p == this) return this;
  return ASource;
}

void TKvSkinListe::RedirigerGlisser(TWinControl* AControle) {
  for (int i = 0; i < AControle->ControlCount(); ++i) {
    TWinControl* c = AControle->Controls(i);
    // Points arrive in the child's coordinates and go through the screen to the panel's: a child
    // whose client area starts at 10,15 in the panel turns 5,6 into 15,21.
    const auto versPanneau = [this](TWinControl* ASender, int X, int Y) { return ScreenToClient(ASender->ClientToScreen({X, Y})); };
    c->OnDragOver = [this, versPanneau](TWinControl* ASender, TWinControl* ASource, int X, int Y, TDragState AEtat, bool& AAccept) {
      const TPoint p = versPanneau(ASender, X, Y);
      DragOver(SourceGlisser(ASource), p.X, p.Y, AEtat, AAccept);
    };
    c->OnDragDrop = [this, versPanneau](TWinControl* ASender, TWinControl* ASource, int X, int Y) {
      const TPoint p = versPanneau(ASender, X, Y);
      DragDrop(SourceGlisser(ASource), p.X, p.Y);
    };
    c->OnEndDrag = [this, versPanneau](TWinControl* ASender, TWinControl* ACible, int X, int Y) {
      const TPoint p = versPanneau(ASender, X, Y);
      EndDrag(ACible, p.X, p.Y);
    };
    // Nested controls are reached by recursion. The assignments above replace any drag handlers a
    // child had before.
    RedirigerGlisser(c);
  }
}

void TKvSkinListe::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_CONTEXTMENU:
      // MenuContexte settles the message alone and calls the inherited treatment itself where it
      // is wanted.
      MenuContexte(AMessage);
      return;
    case WM_ERASEBKGND:
      // Erasing can come before Paint, so the skin is made ready here as well. The double buffer
      // is set again each time because it depends on Fantome, which can differ from one erasure to
      // the next.
      FKvSkinInformations->InitSiNecessaire();
      if (FListe) FListe->DoubleBuffered = AvecDoubleBuffer && !FListe->Fantome();
      break;
    case CM_CTL3DCHANGED:
      TKvCustomPanelArrondi::WndProc(AMessage);
      if (FListe) FListe->Invalidate();
      return;
    default:
      break;
  }
  TKvCustomPanelArrondi::WndProc(AMessage);
}

bool TKvSkinListe::InsertionParBoutonPlus(uint16_t AKey, TShiftState AShift) {
  // Only the bare Insert key counts, and only when the list has no creation row of its own. A
  // missing, hidden or disabled plus button leaves the key to the tests that follow in OnKeyDown.
  if (AKey != VK_INSERT || (AShift & (ssShift | ssCtrl | ssAlt)) != 0 || (FListe->QuilloOptions() & AvecCreation) != 0) return false;
  TKvFlatBoutonImage* plus = FAscenseurV->Bouton(blPlus);
  if (plus == nullptr || !plus->Visible() || !plus->Enabled()) return false;
  plus->CliquerAuClavier();
  return true;
}

void TKvSkinListe::MenuContexte(TMessage& AMessage) {
  const TPoint ecran{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
  // Windows sends -1,-1 when the menu is asked for by keyboard; such a request skips the tests on
  // position.
  const bool clavier = ecran == TPoint{-1, -1};
  if (!clavier && !ClientRect().Contient(ScreenToClient(ecran))) {
    TKvCustomPanelArrondi::WndProc(AMessage);
    return;
  }
  bool traite = false;
  // The hook gets client coordinates for the mouse but the unchanged -1,-1 for the keyboard. If it
  // sets traite, neither the panel's menu nor the parent is tried.
  DoContextPopup(clavier ? ecran : ScreenToClient(ecran), traite);
  if (traite) {
    AMessage.Result = 1;
    return;
  }
  const TPoint dansListe = FListe->ScreenToClient(ecran);
  if (PopupMenu != nullptr && PopupMenu->AutoPopup) {
    // Answered even when no menu opens, so with a menu of its own the panel does not offer a click
    // beside the selection to the parent.
    AMessage.Result = 1;
    bool ouvrir = clavier;
    if (!clavier) {
      const TListCoord c = FListe->MouseCoord(dansListe.X, dansListe.Y);
      // By mouse the menu opens only on a selected data row. LigneSelectionnee takes rows from 1:
      // grid row 3 is data row 3 with 1 fixed row and data row 2 with 2.
      ouvrir = c.Y >= FListe->FixedRows() && c.Y < FListe->RowCount() && FListe->LigneSelectionnee(c.Y - FListe->FixedRows() + 1);
    }
    if (!ouvrir) return;
    // Ends a mouse capture in progress before the menu takes over the mouse.
    Perform(WM_CANCELMODE);
    const TPoint ou = clavier ? FListe->PointMenuClavier() : ecran;
    PopupMenu->PopupComponent = this;
    PopupMenu->Popup(ou.X, ou.Y);
    return;
  }
  AMessage.Result = 0;
  // Without a menu of its own, the panel hands a click over the list to its parent, still in
  // screen coordinates, and returns the parent's answer.
  if (!clavier && FListe->ClientRect().Contient(dansListe) && Parent() != nullptr)
    AMessage.Result = Parent()->Perform(WM_CONTEXTMENU, AMessage.WParam, AMessage.LParam);
}

void TKvSkinListe::Resize() {
  TKvCustomPanelArrondi::Resize();
  if (!FListe) return;
  Disposer();
  FAscenseurV->ActualiserAscenseur();
  FAscenseurH->ActualiserAscenseur();
}

void TKvSkinListe::Paint(TCanvas& ACanvas) {
  FKvSkinInformations->InitSiNecessaire();
  TKvCustomPanelArrondi::Paint(ACanvas);
}

void TKvSkinListe::Invalidate() {
  if (FDestruction) return;
  TKvCustomPanelArrondi::Invalidate();
}

void TKvSkinListe::Disposer() {
  if (!FListe || !FAscenseurV || !FAscenseurH) return;
  // At 320 by 120 with both strips and no band, the vertical strip is at 303,0 and measures 17 by
  // 103, the horizontal one is at 0,103 and measures 303 by 17, and the list is at 1,1 and
  // measures 302 by 102. With the band shown, the list starts at 13 + 1 + 1 = 15 and is 88 high.
  const int W = Width(), H = Height();
  const int v = FAscenseurV->Visible() ? KLargeurAscenseur : 0;
  const int h = FAscenseurH->Visible() ? KLargeurAscenseur : 0;
  const int b = FBandeTri->Visible() ? KHauteurBandeTri : 0;
  const int s = FBandeTri->Visible() ? 1 : 0;
  // Sized before the vertical strip, whose height subtracts GetHauteurBandeTri, and that reads the
  // band's current height.
  FBandeTri->SetBounds(1, 1, W - 2, b);
  FAscenseurV->SetBounds(W - v, b + s, v, H - h - GetHauteurBandeTri());
  FAscenseurH->SetBounds(0, H - h, W - v, h);
  const int haut = b + s + 1;
  FListe->SetBounds(1, haut, v != 0 ? W - 18 : W - 2, h != 0 ? H - haut - 17 : H - haut - 1);
  if (FLibelleZoneLibre) FLibelleZoneLibre->Actualiser();
  ActualiserCurseursTri();
}

void TKvSkinListe::AjusterCoins() {
  // The bottom right corner is rounded only when both strips are shown and meet there; with one
  // strip or none it stays square.
  const bool deux = FAscenseurV->Visible() && FAscenseurH->Visible();
  Arrondi().SetCoinsArrondis(deux ? Coin(akBasDroit) : TCoinsArrondis(0));
  Arrondi().SetRayonCourbure(8);
  Invalidate();
}

TScrollStyle TKvSkinListe::ScrollBars() const {
  // Read from the bars, not from the strips: a strip can stay visible for its buttons or captions
  // while its bar is off.
  const bool v = FAscenseurV->Ascenseur().Visible(), h = FAscenseurH->Ascenseur().Visible();
  return v && h ? TScrollStyle::ssBoth : v ? TScrollStyle::ssVertical : h ? TScrollStyle::ssHorizontal : TScrollStyle::ssNone;
}

void TKvSkinListe::SetScrollBars(TScrollStyle AValeur) {
  FAscenseurV->Ascenseur().SetVisible(AValeur == TScrollStyle::ssVertical || AValeur == TScrollStyle::ssBoth);
  FAscenseurH->Ascenseur().SetVisible(AValeur == TScrollStyle::ssHorizontal || AValeur == TScrollStyle::ssBoth);
  ActualiserVisibiliteAscenseurs();
}

void TKvSkinListe::ActualiserVisibiliteAscenseurs() {
  // Calls made while the constructor is still building the parts are ignored; its own
  // SetScrollBars call does the first full pass.
  if (!FAscenseurV || !FAscenseurH || !FLibelleExtraction || !FLibelleSelection) return;
  // The bar, at least one level or a single button is enough to keep the vertical strip.
  bool v = FAscenseurV->Ascenseur().Visible() || NombreNiveaux() > 0;
  for (int g = 0; g < blNombre; ++g) v |= FAscenseurV->AvecBouton(TBoutonListe(g));
  FAscenseurV->SetVisible(v);
  FAscenseurH->SetVisible(FAscenseurH->Ascenseur().Visible() || FLibelleExtraction->Visible() ||
                          FLibelleSelection->Visible());
  FAscenseurV->DisposerBoutons();
  FAscenseurH->DisposerBoutons();
  // The corners and the layout both read the strips' visibility, so they come after it has been
  // decided.
  AjusterCoins();
  Disposer();
}

void TKvSkinListe::SetAvecBouton(TBoutonListe AGenre, bool AValeur) { FAscenseurV->SetBouton(AGenre, AValeur); }

TKvFlatBoutonImage* TKvSkinListe::AjouterBoutonAscenseur(bool AVertical, int APosition) {
  return AVertical ? FAscenseurV->AjouterBouton(APosition) : FAscenseurH->AjouterBouton(APosition);
}

int TKvSkinListe::AjouterColonneProcedures(const std::u16string& ANom, int ALargeur, const std::u16string& AHintTitre,
                                           TInfoColonneCallbacks::TQuilloEditCellProc AEdition,
                                           TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCell,
                                           TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCellCreation,
                                           TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCellTitre) {
  const int numero = FListe->AjouterColonneProcedures(ANom, ALargeur, AHintTitre, std::move(AEdition), std::move(ADrawCell),
                                                      std::move(ADrawCellCreation), std::move(ADrawCellTitre));
  FAscenseurH->ActualiserAscenseur();
  return numero;
}

void TKvSkinListe::InitialiserNbLignes(int ANbLignes, int AMode, int ALigneTop) {
  FListe->InitialiserNbLignes(ANbLignes, AMode, ALigneTop);
  FAscenseurV->ActualiserAscenseur();
}

void TKvSkinListe::ViderColonnes(bool AMasquer, Ref<IRestaurationVisibilite>& ARestauration) {
  // Cleared before the test, so a null reference on return means that this call did not hide the
  // panel. The restoring object is created while the panel is still visible.
  ARestauration = nullptr;
  if (AMasquer && Visible()) {
    ARestauration = Ref<IRestaurationVisibilite>(Creer<TRestaurationVisibilite>(this));
    Hide();
  }
  FListe->ViderColonnes();
}

int TKvSkinListe::GetLargeurHorsColonnes() {
  const TInfosDessinListe infos = FListe->CalculerInfosDessin();
  const int lignes = std::max(0, FListe->ColCount() - 1) * infos.Horz.EffectiveLineWidth;
  // Mirrors Disposer: 1 on the left of the list, then the strip or a margin of 1 on its right.
  // Five columns with lines of 1 and a strip of 17 give 1 + 4 + 17 = 22, and a single border adds
  // 4.
  const int strip = FAscenseurV->Visible() ? FAscenseurV->Width() : 1;
  return 1 + lignes + strip + (FListe->BorderStyle() == TListBorderStyle::bsSingle ? 4 : 0);
}

int TKvSkinListe::GetLargeurIdeale() {
  int colonnes = 0;
  for (int c = 0; c < FListe->ColCount(); ++c) colonnes += FListe->GetColWidths(c);
  return GetLargeurHorsColonnes() + colonnes;
}

int TKvSkinListe::GetLargeurColIdealeParNum(int ANumero) {
  // The column takes up the slack: in a panel 400 wide whose ideal width is 342, a column of 64
  // becomes 122. The result is negative when the other columns and the frame already need more
  // than the panel has.
  return Width() + FListe->GetLargeurColParNum(ANumero) - GetLargeurIdeale();
}

int TKvSkinListe::GetLargeurColIdealeParNom(const std::u16string& ANom) {
  const int numero = FListe->GetNumColParNom(ANom);
  return numero <= 0 ? 0 : GetLargeurColIdealeParNum(numero);
}

int TKvSkinListe::GetHauteurBandeTri() const { return FBandeTri->Visible() ? FBandeTri->Height() + 1 : 0; }

void TKvSkinListe::ChangeScale(int AM, int AD) {
  // A zero divisor leaves the sizes as they are. Scaling by 120/96 turns a width of 64 into 80 and
  // a height of 24 into 30; MulDiv rounds to the nearest.
  if (AD == 0) return;
  for (int c = 0; c < FListe->ColCount(); ++c) FListe->SetColWidths(c, MulDiv(FListe->GetColWidths(c), AM, AD));
  for (int r = 0; r < FListe->RowCount(); ++r) FListe->SetRowHeights(r, MulDiv(FListe->GetRowHeights(r), AM, AD));
}

bool TKvSkinListe::GetNomColParX(int X, std::u16string& ANom) const {
  ANom.clear();
  // Height 0 is enough to find the column. MouseCoord counts columns from 0 and displayed ranks
  // start at 1, hence the + 1 below.
  const TListCoord c = FListe->MouseCoord(X, 0);
  if (c.X < 0) return false;
  ANom = FListe->GetNomColParRangAffiche(c.X + 1);
  return !ANom.empty();
}

// ---------------------------------------------------------------------------------------------
// Colours

TColor TKvSkinListe::CouleurFondSkinDeListe(const TQuilloStringList* AListe) {
  // The panel's colour is used only if the parent holds this very list as its inner one; null, an
  // unskinned list or a list placed elsewhere gets white.
  auto* panneau = AListe != nullptr && AListe->Skinnee() ? dynamic_cast<TKvSkinListe*>(AListe->Parent()) : nullptr;
  return panneau != nullptr && &panneau->Liste() == AListe ? panneau->CouleurFondSkin() : clWhite;
}

TColor TKvSkinListe::CouleurFondSkin() {
  return FKvSkinInformations->IsInitialized() ? FKvSkinInformations->GetKvSkinData()->SkinJeuxCouleurs().CouleurLegere
                                              : KGrisSelection;
}

namespace {

// The module's registration: the skinned columns of a panel's list take their colour of cells that
// cannot be edited from the panel (TKvInfoColonneSkinnee::CouleurNonEditable).
const bool gSourceCouleurFondEnregistree = [] {
  // The constant exists to run this lambda once, during static initialisation.
  DefinirSourceCouleurFondSkinDeListe(&TKvSkinListe::CouleurFondSkinDeListe);
  return true;
}();

}  // namespace

void TKvSkinListe::InitialiserCouleurs(const TJeuxCouleurs& AJeu) {
  SetColor(AJeu.CouleurMoyen1);
  FAscenseurV->SetColor(AJeu.CouleurMoyen1);
  FAscenseurH->SetColor(AJeu.CouleurMoyen1);
  FListe->SetCouleurLignes(AJeu.CouleurMoyen1);
  FListe->SetCouleurLignesFixes(AJeu.CouleurMoyen1);
  FListe->SetFixedColor(AJeu.CouleurLight);
  FListe->SetCouleurFond(AJeu.CouleurLight);
  FBandeTri->SetColor(AJeu.CouleurLight);
  FLibelleZoneLibre->SetCouleurFond(AJeu.CouleurLight);
  FListe->SetCouleurTexteFixe(AJeu.CouleurFoncee);
  FListe->SetColor(clWhite);
  FListe->SetCreateColor(clWhite);
  FListe->SetCouleurSelection(clHighlight);
  TLabel& extraction = FLibelleExtraction->Label();
  extraction.SetColor(AJeu.CouleurFoncee);
  // The font is copied, recoloured and set again, so that the change goes through SetFont.
  TFont police = extraction.Font;
  police.Color = clWhite;
  extraction.SetFont(police);
  TLabel& selection = FLibelleSelection->Label();
  selection.SetColor(KGrisSelection);
  police = selection.Font;
  police.Color = clWhite;
  selection.SetFont(police);
  // The menu exists only once two sort keys have been asked for; SetNombreTris gives a new one the
  // same colours.
  if (FMenuTri) {
    FMenuTri->Color = FMenuTri->BarColor = FMenuTri->SelectedBorderColor = AJeu.CouleurMoyen1;
    FMenuTri->SelectedColor = AJeu.CouleurFoncee;
  }
}

void TKvSkinListe::RecolorerImages(const TJeuxCouleurs& AJeu) {
  std::vector<TBitmap*> images;
  const std::vector<TKvFlatBoutonImage*> boutons = FAscenseurV->TousLesBoutons();
  for (TKvFlatBoutonImage* b : boutons)
    if (b->Image() != nullptr) images.push_back(const_cast<TBitmap*>(b->Image()));
  for (const auto& c : FCurseurs)
    if (c) images.push_back(&c->Image());
  // Buttons without a picture and cursors not made yet are not in the list; without pictures or
  // skin data there is nothing to convert.
  if (images.empty() || !FKvSkinInformations->IsInitialized()) return;
  TListeImages liste;
  liste.Images = images;
  FKvSkinInformations->GetKvSkinData()->ChangerCouleursImages(
      {liste}, JeuCouleursPredefini(KPremierJeuCouleursPredefini), &AJeu, false);
  // Changing a bitmap does not redraw the control that shows it, so buttons and cursors are
  // refreshed one by one.
  for (TKvFlatBoutonImage* b : boutons) b->RafraichirImage();
  for (const auto& c : FCurseurs)
    if (c) c->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Hints

bool TKvSkinListe::GererHint(int X, int Y) {
  // Forgets the cell as well as the text, so the next move, even within the same cell, asks the
  // handler again.
  const auto oublier = [this] {
    FListe->SetHint(std::u16string());
    if (TGestionBulles* bulles = TGestionBulles::Instance()) bulles->CancelHint();
    FRangHint = FLigneHint = -1;
    return false;
  };
  const TListCoord c = FListe->MouseCoord(X, Y);
  // Data rows count from 1: with 1 fixed row, grid row 3 gives 3 and the title row gives 0, which
  // only HintSurLignesFixes lets through.
  const int d = c.Y - FListe->FixedRows() + 1;
  if (!ShowHint || c.X < 0 || (d <= 0 && !HintSurLignesFixes)) return oublier();
  const int r = c.X + 1;
  const bool nouvelle = r != FRangHint || d != FLigneHint;
  // Inside one cell nothing is asked again, unless HintSuivi wants the text to follow the mouse.
  if (!nouvelle && !HintSuivi) return false;
  std::u16string nom = FListe->GetNomColParRangAffiche(r);
  int largeurSup = 0;
  const std::u16string avant = FListe->Hint();
  if (SurAccederHint) FListe->SetHint(SurAccederHint(this, r, d, nom, largeurSup));
  // Unless SurAutoriserHint allows it anyway, a hint is kept only for text that does not fit. A
  // column of 100 offers 96: a text of 90 with an extra width of 10 needs 100 and is shown, a text
  // of 80 needs 90 and is dropped.
  if (!(SurAutoriserHint && SurAutoriserHint(this, d, nom)) &&
      FListe->GetColWidths(c.X) - 4 >= TKvRetaillageObjet::LargeurTexteSelonPolice(FListe->Font, FListe->Hint()) + largeurSup)
    return oublier();
  // The bubble is raised for a new cell or a changed text, not for each move within the cell.
  if (nouvelle || (HintSuivi && FListe->Hint() != avant))
    if (TGestionBulles* bulles = TGestionBulles::Instance()) bulles->ActivateHint(FListe.get(), FListe->ClientToScreen({X, Y}));
  FRangHint = r;
  FLigneHint = d;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Copy and search

void TKvSkinListe::CopierListe(std::vector<std::u16string>* AImages) {
  // A screen of several lists supplies the whole clipboard text itself; AImages is then left
  // untouched.
  if (GestionExportCSVMultiListes) {
    TClipboard::SetAsText(GestionExportCSVMultiListes->TexteExportCSV(u'\t'));
    return;
  }
  std::u16string texte;
  std::vector<std::u16string> lignes;
  int colonnes = 0;
  const Ref<IFournisseurTexteRemplacementImage> convertisseur = ConvertisseurPublie();
  CaptureTexteListe(*FListe, u'\t', this, lignes, AImages, colonnes, SurAccederHint, convertisseur.get());
  for (const std::u16string& l : lignes) texte += l + u"\r\n";
  TClipboard::SetAsText(texte);
}

void TKvSkinListe::Rechercher() {
  TSmartSearchSettings parametres;
  InitialiserParametresRecherche(parametres);
  parametres.FInitText = u"<Rechercher dans la liste>";
  parametres.FDropDownCount = 12;
  std::vector<std::u16string> lignes;
  int colonnes = 0;
  const Ref<IFournisseurTexteRemplacementImage> convertisseur = ConvertisseurPublie();
  CaptureTexteListe(*FListe, u' ', this, lignes, nullptr, colonnes, SurAccederHint, convertisseur.get());
  const bool creation = (FListe->QuilloOptions() & AvecCreation) != 0;
  const int premier = FListe->FixedRows() - (FListe->FixedRows() >= 2 && creation ? 1 : 0);
  std::vector<TItemRecherche> items;
  // The grid row travels in the item's pointer field as a plain number, not as an address, and is
  // read back from choisi.Objet.
  for (int i = premier; i < int(lignes.size()); ++i)
    items.push_back({lignes[size_t(i)], reinterpret_cast<void*>(intptr_t(creation ? i + 1 : i))});
  const int largeur = FListe->Width() - GetLargeurHorsColonnes(), hauteur = FListe->Height() - 17;
  const TPoint origine = FListe->ClientToScreen({0, 0});
  // The search box of 500 by 60 is centred over the columns: a usable width of 700 leaves 100 on
  // each side.
  const TRect zone = Bounds(origine.X + (largeur - 500) / 2, origine.Y + (hauteur - 60) / 2, 500, 60);
  TItemRecherche choisi;
  if (RechercherDansListe(items, zone, choisi, parametres) != 1 || choisi.Objet == nullptr) return;
  const int ligne = int(reinterpret_cast<intptr_t>(choisi.Objet));
  // The row found is scrolled to the top, held to the last row of the grid, and then selected.
  FListe->SetTopRow(std::min(ligne, FListe->RowCount() - 1));
  FListe->SelectionnerLigneCourante({FListe->FixedCols(), ligne});
}

// ---------------------------------------------------------------------------------------------
// Sort cursors

TCurseurTri* TKvSkinListe::CurseurTri(int ANumero) const {
  // Null for a number other than 1 or 2, and also for a cursor that has not been made yet.
  return ANumero == 1 || ANumero == 2 ? FCurseurs[ANumero - 1].get() : nullptr;
}

TCurseurTri& TKvSkinListe::CreerCurseurTri(int ANumero) {
  // ANumero indexes the array unchecked, so callers must have made sure that it is 1 or 2.
  std::unique_ptr<TCurseurTri>& c = FCurseurs[ANumero - 1];
  if (!c) {
    c = std::make_unique<TCurseurTri>(this, FBandeTri.get(), ANumero);
    // A cursor made after the skin was applied has missed RecolorerImages, so its picture is
    // recoloured here; one made earlier is treated when the skin data arrives.
    if (FKvSkinInformations->IsInitialized())
      FKvSkinInformations->GetKvSkinData()->ChangerCouleursImages(c->Image(), JeuCouleursPredefini(KPremierJeuCouleursPredefini),
                                                                  nullptr, false);
  }
  return *c;
}

void TKvSkinListe::SetNombreTris(int AValeur) {
  AValeur = std::clamp(AValeur, 0, 2);
  if (AValeur != FNombreTris) {
    FNombreTris = AValeur;
    for (int n = 1; n <= 2; ++n) {
      if (n > AValeur) {
        // Hidden, not destroyed, so the cursor keeps its column for when the count rises again.
        if (FCurseurs[n - 1]) FCurseurs[n - 1]->Hide();
      } else {
        CreerCurseurTri(n).Show();
      }
    }
    FBandeTri->SetVisible(AValeur > 0);
    Disposer();
  }
  // Reached even when the count has not changed, so a further call with 2 brings the menu up to
  // date after the cursors' captions were altered.
  if (FNombreTris < 2) return;
  // The sort menu, made the first time two keys exist, rebuilt each time.
  if (!FMenuTri) {
    FMenuTri = std::make_unique<TKvSkinPopupMenu>(this);
    FMenuTri->Degrade = false;
    FMenuTri->BarWidth = 10;
    const TJeuxCouleurs jeu = FKvSkinInformations->IsInitialized() ? FKvSkinInformations->GetKvSkinData()->SkinJeuxCouleurs()
                                                                  : JeuCouleursPredefini(KPremierJeuCouleursPredefini);
    FMenuTri->Color = FMenuTri->BarColor = FMenuTri->SelectedBorderColor = jeu.CouleurMoyen1;
    FMenuTri->SelectedColor = jeu.CouleurFoncee;
  }
  FMenuTri->Items()->Clear();
  for (int n = 1; n <= FNombreTris; ++n) {
    const std::u16string libelle = GetLibelleParNumTri(n);
    TMenuItem* item = FMenuTri->Items()->Ajouter(libelle.empty() ? u"Trier" : libelle, [this](TMenuItem* AItem) {
      ChoisirTri(AItem->Tag);
    });
    // The item's handler reads the key number from Tag when the item is chosen.
    item->Tag = n;
  }
}

std::u16string TKvSkinListe::GetNomColParNumTri(int ANumero) const {
  const TCurseurTri* c = CurseurTri(ANumero);
  return c != nullptr && c->Colonne() != 0 ? FListe->GetNomColParNum(c->Colonne()) : std::u16string();
}

void TKvSkinListe::SetNomColParNumTri(int ANumero, const std::u16string& ANom) {
  if (ANumero != 1 && ANumero != 2) return;
  // Key 2 can be given a column while only one key is in use: the cursor is made and takes the
  // column, and SignalerChangementTri drops the report.
  CreerCurseurTri(ANumero).SetColonneParNom(ANom);
}

std::u16string TKvSkinListe::GetLibelleParNumTri(int ANumero) const {
  const TCurseurTri* c = CurseurTri(ANumero);
  return c != nullptr ? const_cast<TCurseurTri*>(c)->Libelle().Caption() : std::u16string();
}

void TKvSkinListe::ActualiserCurseursTri() {
  TCurseurTri* c1 = FCurseurs[0].get();
  TCurseurTri* c2 = FCurseurs[1].get();
  if (FNombreTris == 2 && c1 && c2) {
    // A cursor whose column has been hidden moves to a neighbour; the exclusion keeps it off the
    // column the other key held.
    c1->SetColonneExclue(c2->Colonne());
    c2->SetColonneExclue(c1->Colonne());
  }
  // Setting a cursor to its own column checks that the column is still shown and re-places the
  // cursor; outside a user's choice, a report follows only if it had to move.
  for (TCurseurTri* c : {c1, c2})
    if (c) c->SetColonne(c->Colonne());
  // Lifted again, because the user may drop one key on the other's column to exchange the two.
  for (TCurseurTri* c : {c1, c2})
    if (c) c->SetColonneExclue(0);
}

void TKvSkinListe::CliquerBandeTri(int X) {
  // Kept in a member because with two keys the choice comes later, from the menu, when the click
  // position is gone.
  GetNomColParX(XBandeVersGrille(X), FColonneBandeTri);
  if (FNombreTris == 1) {
    ChoisirTri(1);
  } else if (FNombreTris == 2 && FMenuTri) {
    const TPoint p = FBandeTri->ClientToScreen({X, 0});
    FMenuTri->PopupComponent = FBandeTri.get();
    FMenuTri->Popup(p.X, p.Y);
  }
}

void TKvSkinListe::ChoisirTri(int ANumero) {
  if (ANumero < 1 || ANumero > FNombreTris) return;
  // With the flag up, SetColonne also reports a choice of the column the key already has, which
  // then becomes an inversion.
  FChoixTri = true;
  CreerCurseurTri(ANumero).SetColonneParNom(FColonneBandeTri);
  FChoixTri = false;
}

void TKvSkinListe::SignalerChangementTri(TCurseurTri* ACurseur, bool AReTri, int ANouvelle, int AAncienne) {
  // Changes to a key that is not in use are not reported.
  if (FNombreTris == 0 || (ACurseur->Numero() == 2 && FNombreTris == 1)) return;
  // A double click asks for a new sort on the same column, so AReTri rules out the inversion.
  const bool memeColonne = !AReTri && ANouvelle == AAncienne;
  TCurseurTri* c1 = FCurseurs[0].get();
  TCurseurTri* c2 = FCurseurs[1].get();
  // With two keys the owner hears nothing until both have a column: placing key 1 first is only
  // recorded in FTrisChanges, and placing key 2 then reports both.
  bool complete = FNombreTris == 2 ? (c1 && c2 && c1->Colonne() != 0 && c2->Colonne() != 0) : (c1 && c1->Colonne() != 0);
  if (FNombreTris == 2 && c1 && c2 && !memeColonne && !AReTri) {
    TCurseurTri* autre = ACurseur == c1 ? c2 : c1;
    // Say key 1 moves from column 3 to column 5, where key 2 stands: key 2 goes to 3, and its
    // nested call reports both keys. Clearing complete then stops this outer call, so the owner
    // sorts once.
    if (autre->Colonne() == ANouvelle && AAncienne != 0) {
      // The other key takes this one's previous column; its own change notifies.
      ACurseur->SetColonneExclue(ANouvelle);
      autre->SetColonne(AAncienne);
      ACurseur->SetColonneExclue(0);
      complete = false;
    }
  }
  if (!complete && !memeColonne) return;
  if (memeColonne && FChoixTri) {
    if (SurInverserTri) SurInverserTri(this, FTrisChanges);
  } else if (SurTrierColonnes) {
    SurTrierColonnes(this, FTrisChanges);
  }
  // Lowered before the selection is brought into view: if that scrolls the list, Disposer sets the
  // cursors again, and with the flag up their unchanged columns would be reported as new choices.
  FChoixTri = false;
  Invalidate();
  FListe->RendreSelectionVisible();
}
