/*
 * Shows one page at a time behind a strip of tabs. Pages add themselves to the control when
 * constructed and remove themselves when destroyed; FActivePageIndex names the one shown. Tab
 * widths are measured on demand, and TabRect turns them into the rectangles used for both painting
 * and hit testing. When the tabs do not fit, VerifierDefileur creates a scroller whose position is
 * FFirstVisibleTab, counted in tabs that show. Changes to captions, fonts, sizes or pages must go
 * through VerifierDefileur, and through Disposer when the layout moves.
 */
#include "platform/skinpack/SkinPageControl.h"

#include <algorithm>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
constexpr int KLargeurDefileur = 36;
}

TbsSkinCustomTabSheet::TbsSkinCustomTabSheet(TbsSkinPageControl* APageControl)
    : TbsSkinControl(APageControl), FPageControl(APageControl) {
  // A press on a page's background leaves the keyboard in the control that has it.
  SetFocusAuClic(false);
  FSkinDataName = u"tabsheet";
  // Hidden before it is added, because AjouterPage may activate the page and show it at once; the
  // other order would hide the active page.
  Hide();
  if (FPageControl != nullptr) FPageControl->AjouterPage(this);
}

TbsSkinCustomTabSheet::~TbsSkinCustomTabSheet() {
  // FPageControl is null here when the page control was destroyed first.
  if (FPageControl != nullptr) FPageControl->RetirerPage(this);
}

void TbsSkinCustomTabSheet::SetCaption(const std::u16string& AValue) {
  FCaption = AValue;
  if (FPageControl != nullptr) {
    // A new caption changes the width of the tab, so the strip may start or stop overflowing.
    FPageControl->VerifierDefileur();
    FPageControl->Invalidate();
  }
}

void TbsSkinCustomTabSheet::SetTabVisible(bool AValue) {
  if (AValue == FTabVisible) return;
  FTabVisible = AValue;
  if (FPageControl == nullptr) return;
  if (!AValue && FPageControl->ActivePage() == this) {
    // The next page whose tab shows takes its place.
    int suivante = -1;
    // The loop keeps the last showing tab before this page unless it finds one after it. Of four
    // pages, hiding page 1 activates page 2, hiding page 3 activates page 2, and with no tab left
    // the index is -1. FTabVisible is already false, so the page cannot choose itself.
    for (int i = 0; i < FPageControl->PageCount(); ++i)
      if (FPageControl->Pages(i)->TabVisible()) {
        suivante = i;
        if (i > PageIndex()) break;
      }
    FPageControl->SetActivePageIndex(suivante);
  }
  FPageControl->VerifierDefileur();
  FPageControl->Invalidate();
}

int TbsSkinCustomTabSheet::PageIndex() const {
  if (FPageControl == nullptr) return -1;
  for (int i = 0; i < FPageControl->PageCount(); ++i)
    if (FPageControl->Pages(i) == this) return i;
  return -1;
}

void TbsSkinCustomTabSheet::Paint(TCanvas& ACanvas) {
  const TRect client = ClientRect();
  if (client.Width() <= 0 || client.Height() <= 0) return;
  const TbsSkinData* skin = FPageControl != nullptr ? FPageControl->SkinData() : nullptr;
  const TbsSkinEntry* entree = skin != nullptr ? skin->FindEntry(u"pagecontrol") : nullptr;
  const TBitmap* image = entree != nullptr ? skin->Picture(entree->PictureIndex()) : nullptr;
  const TRect motif = entree != nullptr ? entree->Rectangle(u"clientpicture") : TRect{};
  TBitmap fond(client.Width(), client.Height());
  // An empty pattern must take this branch: the tiling below advances by its size and would never
  // end with a step of 0.
  if (image == nullptr || motif.Width() <= 0 || motif.Height() <= 0) {
    fond.Canvas().Brush.Color = FPageControl != nullptr ? FPageControl->Color() : Color();
    fond.Canvas().FillRect(client);
    fond.LibererCanvas();
  } else {
    for (int y = 0; y < client.Height(); y += motif.Height())
      for (int x = 0; x < client.Width(); x += motif.Width())
        CopierEtire(fond, Bounds(x, y, motif.Width(), motif.Height()), *image, motif);
  }
  // The background is composed off screen and drawn in one go; OnPaint then draws over it.
  ACanvas.Draw(0, 0, fond);
  if (OnPaint) OnPaint(this, ACanvas);
}

TbsSkinPageControl::TbsSkinPageControl(TWinControl* AParent) : TbsSkinControl(AParent) {
  // Only a press on a tab gives it the keyboard (below): one on the pages' area, or on a control
  // of a page that takes no input, leaves the keyboard where it was.
  SetFocusAuClic(false);
  FSkinDataName = u"pagecontrol";
  FTabFont = DefaultFont;
  SetBounds(0, 0, 289, 193);
}

TbsSkinPageControl::~TbsSkinPageControl() {
  // Pages that outlive the control must not call RetirerPage on it from their destructor.
  for (TbsSkinCustomTabSheet* page : FPages) page->FPageControl = nullptr;
  DetruireDefileur();
}

void TbsSkinPageControl::AjouterPage(TbsSkinCustomTabSheet* APage) {
  FPages.push_back(APage);
  // The first page added becomes the active one. This runs inside the page's constructor, so
  // OnChange can be raised before a class derived from the page is built.
  if (FActivePageIndex == -1) SetActivePageIndex(PageCount() - 1);
  VerifierDefileur();
  Disposer();
  Invalidate();
}

void TbsSkinPageControl::RetirerPage(TbsSkinCustomTabSheet* APage) {
  const auto position = std::find(FPages.begin(), FPages.end(), APage);
  if (position == FPages.end()) return;
  const int index = int(position - FPages.begin());
  FPages.erase(position);
  if (index == FActivePageIndex) {
    // Cleared first because the index now names another page, or none. SetActivePageIndex would
    // otherwise return early on an equal index or hide the wrong page; with -1 it also skips
    // OnChanging, so the removal cannot be refused. Removing active page 1 of three activates the
    // former page 2, now at index 1.
    FActivePageIndex = -1;
    if (!FPages.empty()) SetActivePageIndex(std::min(index, PageCount() - 1));
  } else if (index < FActivePageIndex) {
    // The same page stays active and only its index moves, so no event is raised.
    --FActivePageIndex;
  }
  VerifierDefileur();
  Invalidate();
}

TbsSkinCustomTabSheet* TbsSkinPageControl::ActivePage() const {
  return FActivePageIndex >= 0 && FActivePageIndex < PageCount() ? FPages[size_t(FActivePageIndex)] : nullptr;
}

void TbsSkinPageControl::SetActivePageIndex(int AValue) {
  // -1 is accepted and means that no page is shown.
  if (AValue < -1 || AValue >= PageCount() || AValue == FActivePageIndex) return;
  if (AValue >= 0 && !FPages[size_t(AValue)]->TabVisible()) return;
  // A handler can refuse the change, so it is asked before anything is modified. It is not asked
  // when no page is being left.
  if (OnChanging && FActivePageIndex != -1) {
    bool permis = true;
    OnChanging(this, permis);
    if (!permis) return;
  }
  // ActivePage depends on FActivePageIndex, so the old page is hidden before the index changes.
  // The new one is shown after Disposer, already at its final bounds.
  if (TbsSkinCustomTabSheet* ancienne = ActivePage()) ancienne->Hide();
  FActivePageIndex = AValue;
  FHotTab = -1;
  Disposer();
  if (TbsSkinCustomTabSheet* page = ActivePage()) page->Show();
  // The active tab is scrolled into view.
  if (AValue >= 0 && TabRect(AValue).Width() <= 0) {
    // TabRect is empty for a tab scrolled off or cut by the end of the strip. Moving forward goes
    // one tab at a time and stops at HiddenTabCount, so the loop ends even when the tab is wider
    // than the room available.
    if (AValue < FFirstVisibleTab) SetFirstVisibleTab(AValue);
    else
      while (FFirstVisibleTab < HiddenTabCount() && TabRect(AValue).Width() <= 0) SetFirstVisibleTab(FFirstVisibleTab + 1);
  }
  Invalidate();
  if (OnChange) OnChange(this);
}

void TbsSkinPageControl::SetTabPosition(TTabPosition AValue) {
  FTabPosition = AValue;
  VerifierDefileur();
  Disposer();
  Invalidate();
}

void TbsSkinPageControl::SetTabHeight(int AValue) {
  // The height is the thickness of the strip, so for side tabs it is a width.
  FTabHeight = std::max(1, AValue);
  VerifierDefileur();
  Disposer();
  Invalidate();
}

int TbsSkinPageControl::LargeurOnglet(int AIndex) const {
  TBitmap mesure(1, 1);
  TCanvas& c = mesure.Canvas();
  c.Font = FTabFont;
  // Measured in bold for all tabs, because the active one is drawn in bold: changing page then
  // moves no tab. A caption 40 wide with an image 16 wide takes 40 + 16 + 20 = 76.
  c.Font.Style |= fsBold;
  const TbsSkinCustomTabSheet* page = FPages[size_t(AIndex)];
  const bool image = Images != nullptr && page->ImageIndex >= 0 && page->ImageIndex < Images->Count();
  return c.TextWidth(page->Caption()) + 16 + (image ? Images->Width() + 4 : 0);
}

TRect TbsSkinPageControl::Bande() const {
  const TRect c = ClientRect();
  switch (FTabPosition) {
    case TTabPosition::tpTop: return Rect(0, 0, c.Width(), FTabHeight);
    case TTabPosition::tpBottom: return Rect(0, c.Height() - FTabHeight, c.Width(), c.Height());
    case TTabPosition::tpLeft: return Rect(0, 0, FTabHeight, c.Height());
    default: return Rect(c.Width() - FTabHeight, 0, c.Width(), c.Height());
  }
}

int TbsSkinPageControl::LongueurBande() const { return Cote() ? ClientRect().Height() : ClientRect().Width(); }

// Computed from the tab widths alone, not from the scroller or its position, so VerifierDefileur
// can use it to decide whether the scroller should exist.
int TbsSkinPageControl::HiddenTabCount() const {
  const int largeur = LongueurBande();
  std::vector<int> largeurs;
  for (int i = 0; i < PageCount(); ++i)
    if (FPages[size_t(i)]->TabVisible()) largeurs.push_back(LargeurOnglet(i));
  int total = 0;
  for (int l : largeurs) total += l;
  if (total <= largeur) return 0;
  // The fewest tabs to scroll off so that the rest fits beside the scroller.
  int restant = total;
  for (size_t k = 0; k < largeurs.size(); ++k) {
    // Four tabs of 70 in a strip of 200 need 280, and the scroller leaves 164: 280 and 210 are too
    // long, 140 fits, so 2 tabs can be scrolled off.
    if (restant <= largeur - KLargeurDefileur) return int(k);
    restant -= largeurs[k];
  }
  // No remainder fits, so all but the last showing tab can be scrolled off.
  return std::max(0, int(largeurs.size()) - 1);
}

void TbsSkinPageControl::SetFirstVisibleTab(int AValue) {
  FFirstVisibleTab = std::clamp(AValue, 0, HiddenTabCount());
  if (FDefileur != nullptr) FDefileur->SetPosition(FFirstVisibleTab);
  Invalidate();
}

TRect TbsSkinPageControl::TabRect(int AIndex) const {
  if (AIndex < 0 || AIndex >= PageCount() || !FPages[size_t(AIndex)]->TabVisible()) return TRect{};
  const TRect bande = Bande();
  const int limite = LongueurBande() - (FDefileur != nullptr ? KLargeurDefileur : 0);
  int x = 0, rang = 0;
  for (int i = 0; i < PageCount(); ++i) {
    if (!FPages[size_t(i)]->TabVisible()) continue;
    // The rank counts only tabs that show, as FFirstVisibleTab does; it differs from the page
    // index once a page hides its tab.
    const bool visible = rang++ >= FFirstVisibleTab;
    if (!visible) {
      if (i == AIndex) return TRect{};
      continue;
    }
    const int largeur = LargeurOnglet(i);
    if (i == AIndex) {
      // A tab that does not fit whole gets no rectangle, so it is not painted. In a strip of 200
      // with the scroller, tabs of 70 and one scrolled off, the next two take 0 to 140 and the
      // fourth would end at 210, past 164.
      if (x + largeur > limite) return TRect{};
      return Cote() ? Rect(bande.Left, x, bande.Right, x + largeur) : Rect(x, bande.Top, x + largeur, bande.Bottom);
    }
    x += largeur;
  }
  return TRect{};
}

int TbsSkinPageControl::TabAtPos(TPoint P) const {
  for (int i = 0; i < PageCount(); ++i)
    if (TabRect(i).Contient(P)) return i;
  return -1;
}

TRect TbsSkinPageControl::DisplayRect() const {
  const TRect client = ClientRect();
  switch (FTabPosition) {
    case TTabPosition::tpTop: return Rect(0, FTabHeight, client.Width(), client.Height());
    case TTabPosition::tpBottom: return Rect(0, 0, client.Width(), client.Height() - FTabHeight);
    case TTabPosition::tpLeft: return Rect(FTabHeight, 0, client.Width(), client.Height());
    default: return Rect(0, 0, client.Width() - FTabHeight, client.Height());
  }
}

void TbsSkinPageControl::Disposer() {
  const TRect zone = DisplayRect();
  // Hidden pages are placed too. The margin of 2 pixels keeps the page frame visible around them.
  for (TbsSkinCustomTabSheet* page : FPages)
    page->SetBounds(zone.Left + 2, zone.Top + 2, std::max(0, zone.Width() - 4), std::max(0, zone.Height() - 4));
  // The panel and its up-down are created and dropped together, so testing one pointer covers
  // both.
  if (FPanneauDefileur != nullptr) {
    // At the far end of the strip.
    const TRect bande = Bande();
    if (Cote()) {
      FPanneauDefileur->SetBounds(bande.Left, bande.Bottom - KLargeurDefileur, FTabHeight, KLargeurDefileur);
      FDefileur->Orientation = TUpDownOrientation::udVertical;
      FDefileur->SetBounds(0, 1, FTabHeight, KLargeurDefileur - 2);
    } else {
      FPanneauDefileur->SetBounds(bande.Right - KLargeurDefileur, bande.Top, KLargeurDefileur, FTabHeight);
      FDefileur->Orientation = TUpDownOrientation::udHorizontal;
      FDefileur->SetBounds(1, 0, KLargeurDefileur - 2, FTabHeight);
    }
  }
}

void TbsSkinPageControl::VerifierDefileur() {
  const int caches = HiddenTabCount();
  if (caches == 0) {
    if (FDefileur != nullptr) DetruireDefileur();
    // With all the tabs fitting, a leftover offset would keep the first ones out of sight.
    FFirstVisibleTab = 0;
    return;
  }
  if (FDefileur == nullptr) CreerDefileur();
  FDefileur->SetRange(0, caches);
  // After the strip grows or tabs go, fewer tabs may need hiding, so the offset is brought back
  // into the new range.
  FFirstVisibleTab = std::min(FFirstVisibleTab, caches);
  FDefileur->SetPosition(FFirstVisibleTab);
  Disposer();
}

void TbsSkinPageControl::CreerDefileur() {
  FPanneauPossede = std::make_unique<TbsSkinPanel>(this);
  FPanneauDefileur = FPanneauPossede.get();
  FPanneauDefileur->SetColor(Color());
  auto defileur = std::make_unique<TbsSkinUpDown>(FPanneauDefileur);
  FDefileur = defileur.get();
  // The panel owns the up-down and FPanneauPossede owns the panel; the two plain pointers serve
  // only for access.
  FPanneauDefileur->Posseder(std::move(defileur));
  FDefileur->Orientation = TUpDownOrientation::udHorizontal;
  FDefileur->SetSkinData(FSD);
  FDefileur->OnChange = [this](TWinControl*) {
    FFirstVisibleTab = FDefileur->Position();
    Invalidate();
  };
}

void TbsSkinPageControl::DetruireDefileur() {
  // The plain pointers are cleared before the panel is destroyed, so code reached during the
  // destruction finds no scroller.
  FDefileur = nullptr;
  FPanneauDefileur = nullptr;
  FPanneauPossede.reset();
}

void TbsSkinPageControl::MettreAJourPolice() {
  const TbsSkinEntry* onglet = FSD != nullptr ? FSD->FindEntry(u"tab") : nullptr;
  // Tab widths depend on this font, hence the new check of the scroller and layout that follows.
  FTabFont = UseSkinFont && onglet != nullptr ? onglet->Font() : DefaultFont;
  VerifierDefileur();
  Disposer();
  Invalidate();
}

void TbsSkinPageControl::SetSkinData(TbsSkinData* AValue) {
  TbsSkinControl::SetSkinData(AValue);
  // The pages, the scroller and the tab font all follow the new skin. The font comes last, as it
  // is looked up in FSD and leads to a new layout.
  for (TbsSkinCustomTabSheet* page : FPages) page->SetSkinData(AValue);
  if (FDefileur != nullptr) FDefileur->SetSkinData(AValue);
  MettreAJourPolice();
}

void TbsSkinPageControl::Loaded() {
  TbsSkinControl::Loaded();
  VerifierDefileur();
  Disposer();
}

void TbsSkinPageControl::Resize() {
  VerifierDefileur();
  Disposer();
  TbsSkinControl::Resize();
}

bool TbsSkinPageControl::PageVoisine(bool ASuivante) {
  const int n = PageCount();
  for (int k = 1; k < n; ++k) {
    // The second modulo brings negative steps back into range: going back from page 0 of 4 gives
    // -1, then 3. The loop stops before n, so it does not return to the active page.
    const int i = ((FActivePageIndex + (ASuivante ? k : -k)) % n + n) % n;
    if (FPages[size_t(i)]->TabVisible() && FPages[size_t(i)]->Enabled()) {
      SetActivePageIndex(i);
      // The focus, which was in the page left, goes to the first stop of the page shown (else to
      // the page control).
      if (TWinControl* premier = FPages[size_t(i)]->FindNextControl(nullptr, true, true)) premier->SetFocus();
      else if (CanFocus()) SetFocus();
      return true;
    }
  }
  return false;
}

void TbsSkinPageControl::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case CM_DIALOGKEY: {
      // Ctrl+Tab (Ctrl+Shift+Tab) left by a control of its pages: the next (previous) page whose tab
      // shows, round the end.
      const auto etat = static_cast<TShiftState>(AMessage.LParam);
      bool dedans = false;
      // Climbs from the focused control through its parents, so the key counts when the focus is
      // on the page control or at any depth inside it.
      for (TWinControl* c = ControleDuFocus(); c != nullptr && !dedans; c = c->Parent()) dedans = c == this;
      // PageVoisine stands last because it changes the page as it answers. When it finds no other
      // page, the key goes on to the base.
      if (AMessage.WParam == VK_TAB && (etat & (ssCtrl | ssAlt)) == ssCtrl && dedans && Enabled() &&
          PageVoisine((etat & ssShift) == 0)) {
        AMessage.Result = 1;
        return;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      const int onglet = TabAtPos({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)});
      // The focus is taken before the page changes, so it is not left in a page about to be
      // hidden. The tab of a disabled page takes the focus but does not become active.
      if (onglet >= 0 && CanFocus()) SetFocus();
      if (onglet >= 0 && Enabled() && FPages[size_t(onglet)]->Enabled()) SetActivePageIndex(onglet);
      break;
    }
    case WM_MOUSEMOVE: {
      const int onglet = TabAtPos({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)});
      // Repaints only when the pointer passes to another tab, not on each move.
      if (onglet != FHotTab) {
        FHotTab = onglet;
        Invalidate();
      }
      break;
    }
    case CM_MOUSELEAVE:
      if (FHotTab != -1) {
        FHotTab = -1;
        Invalidate();
      }
      break;
    default: break;
  }
  TbsSkinControl::WndProc(AMessage);
}

void TbsSkinPageControl::Paint(TCanvas& ACanvas) {
  const TRect client = ClientRect();
  if (client.Width() <= 0 || client.Height() <= 0) return;
  FInPaint = true;
  TBitmap image(client.Width(), client.Height());
  image.Canvas().Brush.Color = Parent() != nullptr ? Parent()->Color() : Color();
  image.Canvas().FillRect(client);
  image.LibererCanvas();
  // The page area comes before the tabs because the active tab must cover part of its frame.
  DessinerZonePage(image);
  DessinerOnglets(image);
  ACanvas.Draw(0, 0, image);
  FInPaint = false;
}

void TbsSkinPageControl::DessinerZonePage(TBitmap& B) {
  const TRect zone = DisplayRect();
  GetSkinData();
  if (HasSkinEntry()) {
    DessinerEntree(B, zone, *FSD, *Entry());
    return;
  }
  TCanvas& c = B.Canvas();
  c.Brush.Color = Color();
  c.FillRect(zone);
  Cadre3D(c, zone, false);
  B.LibererCanvas();
}

void TbsSkinPageControl::DessinerOnglets(TBitmap& B) {
  for (int i = 0; i < PageCount(); ++i) {
    const TRect r = TabRect(i);
    // An empty rectangle means a tab hidden, scrolled off or not fitting.
    if (r.Width() > 0 && i != FActivePageIndex) DessinerOnglet(i, r, B, i == FHotTab, false);
  }
  // The active tab last, over its neighbours and the page frame.
  const TRect actif = TabRect(FActivePageIndex);
  if (actif.Width() > 0) DessinerOnglet(FActivePageIndex, actif, B, FActivePageIndex == FHotTab, true);
}

TBitmap TournerQuart(const TBitmap& ASource, bool AHoraire) {
  TBitmap tourne(ASource.Height(), ASource.Width());
  for (int y = 0; y < ASource.Height(); ++y) {
    const TypeCouleurRGB* ligne = ASource.ScanLine(y);
    for (int x = 0; x < ASource.Width(); ++x) {
      // In a source 3 wide and 2 high, the top left pixel goes to the top right (1, 0) when turned
      // clockwise and to the bottom left (0, 2) otherwise.
      const int xd = AHoraire ? ASource.Height() - 1 - y : y;
      const int yd = AHoraire ? x : ASource.Width() - 1 - x;
      tourne.ScanLine(yd)[xd] = ligne[x];
    }
  }
  return tourne;
}

void TbsSkinPageControl::DessinerOnglet(int AIndex, const TRect& R, TBitmap& B, bool AHot, bool AActive) {
  // A tab is drawn as a top tab (a bottom one for bottom tabs) in its own picture, then laid, turned
  // for side tabs; the active tab reaches 2 pixels into the page frame.
  const bool cote = Cote();
  // Length runs along the strip and thickness across it, whatever the side, so the drawing below
  // needs no case for side tabs before the final copy.
  const int longueur = cote ? R.Height() : R.Width();
  const int epaisseur = (cote ? R.Width() : R.Height()) + (AActive ? 2 : 0);
  const bool bas = FTabPosition == TTabPosition::tpBottom;
  TBitmap onglet(longueur, epaisseur);
  onglet.Canvas().Brush.Color = Parent() != nullptr ? Parent()->Color() : Color();
  onglet.Canvas().FillRect(Rect(0, 0, longueur, epaisseur));
  onglet.LibererCanvas();
  const TRect place = Rect(0, 0, longueur, epaisseur);
  const TbsSkinEntry* entree = FSD != nullptr ? FSD->FindEntry(u"tab") : nullptr;
  const TbsSkinCustomTabSheet* page = FPages[size_t(AIndex)];
  const bool actif = Enabled() && page->Enabled();
  TColor couleur = FTabFont.Color;
  if (entree != nullptr && FSD->Picture(entree->PictureIndex()) != nullptr) {
    // A skin without a picture for the active tab uses the normal one for it.
    const TRect source = AActive && entree->ActiveSkinRect().Width() > 0 ? entree->ActiveSkinRect() : entree->SkinRect();
    DessinerEntree(onglet, place, *FSD, *entree, source);
    // The disabled colour wins over the active and hot ones.
    couleur = !actif ? entree->DisabledFontColor() : AActive || AHot ? entree->ActiveFontColor() : entree->FontColor();
  } else {
    TCanvas& c = onglet.Canvas();
    c.Brush.Color = AActive ? Color() : AHot ? 0xD2BDB6 : 0xE0E0E0;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.FillRect(place);
    Cadre3D(c, place, false);
    onglet.LibererCanvas();
    if (!actif) couleur = clGray;
  }
  // The caption stays in the tab's own part, away from the 2 pixels over the frame.
  TRect texte = bas && AActive ? Rect(0, 2, longueur, epaisseur) : Rect(0, 0, longueur, epaisseur - (AActive ? 2 : 0));
  if (Images != nullptr && page->ImageIndex >= 0 && page->ImageIndex < Images->Count()) {
    Images->Draw(onglet.Canvas(), texte.Left + 6, texte.Top + (texte.Height() - Images->Height()) / 2, page->ImageIndex, actif);
    // The same width plus 4 is reserved by LargeurOnglet, so the caption still has its room beside
    // the image.
    texte.Left += Images->Width() + 4;
  }
  TCanvas& c = onglet.Canvas();
  c.Font = FTabFont;
  c.Font.Color = couleur;
  // Must stay in step with the bold measurement in LargeurOnglet, or the active caption could
  // outgrow its tab.
  if (AActive) c.Font.Style |= fsBold;
  c.Brush.Style = TBrushStyle::bsClear;
  DrawText(c, page->Caption(), texte, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  onglet.LibererCanvas();
  // Laid on B: top tabs grow down into the frame, bottom ones up, side ones towards the pages.
  switch (FTabPosition) {
    case TTabPosition::tpTop: CopierEtire(B, Bounds(R.Left, R.Top, longueur, epaisseur), onglet, place); break;
    // Anchored at the bottom so the extra thickness goes upwards: an active tab with R from 173 to
    // 193 is 22 thick and starts at 171.
    case TTabPosition::tpBottom: CopierEtire(B, Bounds(R.Left, R.Bottom - epaisseur, longueur, epaisseur), onglet, place); break;
    case TTabPosition::tpLeft: {
      // Turned anticlockwise, the lower edge of the drawing faces right, towards the pages, and
      // the caption reads upwards.
      const TBitmap tourne = TournerQuart(onglet, false);
      CopierEtire(B, Bounds(R.Left, R.Top, tourne.Width(), tourne.Height()), tourne, Rect(0, 0, tourne.Width(), tourne.Height()));
      break;
    }
    default: {
      // Turned clockwise, the lower edge faces left, towards the pages. Anchoring at R.Right makes
      // the 2 extra pixels of the active tab reach over the frame.
      const TBitmap tourne = TournerQuart(onglet, true);
      CopierEtire(B, Bounds(R.Right - tourne.Width(), R.Top, tourne.Width(), tourne.Height()), tourne,
                  Rect(0, 0, tourne.Width(), tourne.Height()));
      break;
    }
  }
}
