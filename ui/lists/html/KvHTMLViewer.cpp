// The HTML viewer and its drawing zone.
#include "ui/lists/html/KvHTMLViewer.h"

#include <QString>
#include <algorithm>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/lanceur/Lanceur.h"
#include "platform/vcl/menus/Menu.h"
#include "platform/vcl/standard/ListBox.h"
#include "platform/vcl/standard/TreeView.h"
#include "ui/lists/grille/RoutinesSaisie.h"
#include "ui/lists/html/HtmlDebugger.h"

// ---------------------------------------------------------------------------------------------
// The drawing zone

TKvCustomDrawingZone::TKvCustomDrawingZone(TWinControl* AParent) : TWinControl(AParent), FBuffer(1, 1) {
  SetBounds(0, 0, 65, 17);
}

TKvCustomDrawingZone::~TKvCustomDrawingZone() = default;

// The bitmap also stands in when the control has no canvas of its own, so a caller that merely
// measures, such as AjusterTaille, still gets one.
TCanvas& TKvCustomDrawingZone::GetDrawCanvas() {
  if (!FDoubleBuffered && Canvas()) return *Canvas();
  return FBuffer.Canvas();
}

void TKvCustomDrawingZone::SetDrawSize(int W, int H) {
  W = std::max(W, 1);
  // The height cap bounds the bitmap's memory, and the lower bound of 1 keeps an empty control
  // from asking for an empty bitmap.
  H = std::clamp(H, 1, HauteurMaxZoneHtml);
  if (!FDoubleBuffered) {
    if (W != Width() || H != Height()) SetBounds(Left(), Top(), W, H);
    return;
  }
  // An unchanged size keeps the bitmap and its pixels.
  if (W == FBuffer.Width() && H == FBuffer.Height()) return;
  const int ancienW = FBuffer.Width(), ancienH = FBuffer.Height();
  TBitmap nouveau(W, H);
  TCanvas& c = nouveau.Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Color();
  c.FillRect(Rect(0, 0, W, H));
  c.Draw(0, 0, FBuffer);
  // The strips a larger size adds keep the brush's colour.
  if (W > ancienW) c.FillRect(Rect(ancienW, 0, W, H));
  if (H > ancienH) c.FillRect(Rect(0, ancienH, W, H));
  // The old bitmap is replaced last because the copy above reads from it. A canvas reference taken
  // from FBuffer before this call must be fetched again.
  FBuffer = std::move(nouveau);
}

void TKvCustomDrawingZone::EraseBackground(TCanvas& ACanvas) {
  ACanvas.Font = Font;
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = Color();
  ACanvas.FillRect(Rect(0, 0, Width(), Height()));
}

// The canvas passed in is ignored: SetDrawSize may replace the bitmap, so the canvas to erase is
// fetched after it.
void TKvCustomDrawingZone::DrawContents(TCanvas&) {
  FPainted = true;
  SetDrawSize(Width(), Height());
  EraseBackground(GetDrawCanvas());
}

// The base call sizes and erases the surface first, so the canvas is taken after it. With no
// OnCustomDraw handler the zone shows just its background, which AjusterTaille relies on during a
// layout.
void TKvDrawingZone::DrawContents(TCanvas& ACanvas) {
  TKvCustomDrawingZone::DrawContents(ACanvas);
  TCanvas& c = GetDrawCanvas();
  if (OnCustomDraw) OnCustomDraw(this, c, DrawContexts());
}

void TKvCustomDrawingZone::Paint(TCanvas& ACanvas) {
  if (!FDoubleBuffered) {
    DrawContents(ACanvas);
    return;
  }
  // The height is compared with the capped one because the bitmap stops there. For a zone 40000
  // high the bitmap has 32000 rows, and comparing with 40000 would redraw the contents at each
  // paint.
  if (!FPainted || FBuffer.Width() != Width() || FBuffer.Height() != std::min(Height(), HauteurMaxZoneHtml)) DrawContents(ACanvas);
  ACanvas.Draw(0, 0, FBuffer);
}

// DrawContents sets FPainted and fits the bitmap, so the paint that Update forces normally just
// copies the bitmap to the window.
void TKvCustomDrawingZone::RepaintZone() {
  TCanvas& c = GetDrawCanvas();
  DrawContents(c);
  Invalidate();
  Update();
}

void TKvCustomDrawingZone::RefreshFromBuffer() {
  Invalidate();
  Update();
}

void TKvCustomDrawingZone::SetDoubleBuffered(bool AValeur) {
  FDoubleBuffered = AValeur;
  RepaintZone();
}

// Nothing is drawn here; the cleared flag makes the next buffered Paint rebuild the contents.
void TKvCustomDrawingZone::Resize() {
  TWinControl::Resize();
  FPainted = false;
}

void TKvCustomDrawingZone::WndProc(TMessage& AMessage) {
  // The flag is cleared before the base class handles the message, so a paint it triggers already
  // redraws with the new colours or font.
  if (AMessage.Msg == CM_PARENTCOLORCHANGED || AMessage.Msg == CM_FONTCHANGED || AMessage.Msg == CM_VISIBLECHANGED) FPainted = false;
  TWinControl::WndProc(AMessage);
}

// ---------------------------------------------------------------------------------------------
// The viewer

TKvHTMLViewer::TKvHTMLViewer(TWinControl* AParent) : TWinControl(AParent), FDocument(std::make_unique<THtmlDocument>()) {
  SetBarresPermises(false, true);
  auto zone = std::make_unique<TKvDrawingZone>(this);
  FZone = zone.get();
  // Posseder takes over the unique_ptr; FZone, like FListe below, is a plain pointer that must not
  // be deleted here.
  Posseder(std::move(zone));
  FZone->SetParentColor(true);
  FZone->SetParentFont(true);
  FZone->SetBounds(0, 0, std::max(ClientRect().Width(), 1), std::max(ClientRect().Height(), 1));
  FZone->OnCustomDraw = [this](TWinControl*, TCanvas& ACanvas, TDrawContexts) { DessinerZone(ACanvas); };
  // The zone covers the client area, so the mouse reaches it and not the viewer. Its coordinates
  // are relative to the zone, which is moved up by the scroll position, so they are document
  // coordinates and go to HitTest unchanged.
  FZone->OnMouseDown = [this](TWinControl*, TMouseButton B, TShiftState S, int X, int Y) { SourisBas(B, S, X, Y); };
  FZone->OnMouseUp = [this](TWinControl*, TMouseButton B, TShiftState S, int X, int Y) { SourisHaut(B, S, X, Y); };
  FZone->OnMouseMove = [this](TWinControl*, TShiftState S, int X, int Y) { SourisDeplacee(S, X, Y); };
  FZone->OnClick = [this](TWinControl*) {
    if (OnClick) OnClick(this);
  };

  auto liste = std::make_unique<TListBox>(this);
  FListe = liste.get();
  Posseder(std::move(liste));
  FListe->Hide();
  FListe->OnClick = [this](TWinControl*) { ChoisirDansListe(); };

  FMenu = std::make_unique<TPopupMenu>(this);
  FItemContours = FMenu->Items()->Ajouter(u"Forcer les contours de table", [this](TMenuItem* AItem) {
    AItem->SetChecked(!AItem->Checked());
    FDocument->ShowDebugTable(AItem->Checked());
    FZone->RepaintZone();
  });
  FItemDebugger = FMenu->Items()->Ajouter(u"Voir debugger", [this](TMenuItem* AItem) {
    AItem->SetChecked(!AItem->Checked());
    AfficherDebugger(AItem->Checked());
  });
  FItemNavigation = FMenu->Items()->Ajouter(u"Navigation automatique", [](TMenuItem* AItem) { AItem->SetChecked(!AItem->Checked()); });
  // Automatic navigation needs the debugging window, so AfficherDebugger enables this item.
  FItemNavigation->SetEnabled(false);

  FTimer.SetEnabled(false);
  FTimer.SetOnTimer([this] {
    // The timer stops itself first, which makes it fire once per burst of size changes.
    FTimer.SetEnabled(false);
    AjusterTaille();
  });
}

// The timer and the debugging window go first, while the document and the zone that their
// callbacks use still exist.
TKvHTMLViewer::~TKvHTMLViewer() {
  FTimer.SetEnabled(false);
  FDebugger.reset();
}

bool TKvHTMLViewer::SetHTML(const std::u16string& AText) {
  FDocument->SetHTMLString(AText);
  return Actualiser();
}

void TKvHTMLViewer::SetDimensionsAuto(int ALargeur, int AHauteurMax) {
  // Negative values count as 0, which turns the limit off.
  FLargeurAuto = std::max(ALargeur, 0);
  FHauteurMax = std::max(AHauteurMax, 0);
}

bool TKvHTMLViewer::Actualiser() {
  CacherListe();
  DefilerA(0);
  // The select points into the node tree that PrepareDocument is about to rebuild, so
  // ChoisirDansListe must not find it afterwards.
  FSelectCourant = nullptr;
  const bool pret = FDocument->PrepareDocument();
  if (FDebugger) {
    // The debugging window was filled from the previous nodes; it is closed, not refilled, and its
    // menu items go back to their initial state.
    FDebugger.reset();
    FItemContours->SetChecked(false);
    FItemDebugger->SetChecked(false);
    FItemNavigation->SetChecked(false);
    FItemNavigation->SetEnabled(false);
  }
  AjusterTaille();
  return pret;
}

TypeDrawOptions TKvHTMLViewer::GetDrawOptions(bool AMesure) const {
  TypeDrawOptions options = 0;
  if (AMesure) options |= doCalcSize;
  if (!HTMLFontSize) options |= doCanvasFontSize;
  if (CompactMode) options |= doCompactMode;
  return options;
}

// Measures the document, then sizes the viewer, the zone and the scroll bar in that order, since
// each depends on the one before. With an automatic width of 400, a 17-pixel scroll bar and no
// border, the text is measured in 383 pixels; if it comes out 300 wide, the viewer becomes 317
// wide.
void TKvHTMLViewer::AjusterTaille() {
  // While this is false, Resize ignores the size changes made below, which would otherwise start
  // the timer and another layout.
  FMisEnPage = false;
  FDocument->SetColorBack(Color());
  FDocument->SetColorFont(Font.Color);
  if (FDocument->DocumentReady()) {
    SetCursor(crHourGlass);
    FZone->Hide();
    // Without its handler, the zone cannot draw the document while its size is still changing.
    FZone->OnCustomDraw = nullptr;
    try {
      // The scroll bar's width is taken off whether or not the bar shows.
      const int a = GetSystemMetrics(SM_CXVSCROLL) + 2 * BorderWidth();
      const int b = 2 * BorderWidth();
      const int largeur = FLargeurAuto > 0 ? FLargeurAuto : ClientRect().Width();
      TCanvas& canvas = FZone->GetDrawCanvas();
      canvas.Font = FZone->Font;
      TypeDrawErrors erreurs = 0;
      // The height of 65535 leaves the text room to run down; the returned rectangle gives the
      // space it really takes.
      const TRect r = FDocument->Draw(canvas, Rect(0, 0, std::max(largeur - a, 1), 65535), GetDrawOptions(true), erreurs);
      int largeurVue = Width(), hauteurVue = Height();
      if (FLargeurAuto > 0) largeurVue = a + r.Width();
      if (FHauteurMax > 0) hauteurVue = std::min(FHauteurMax, b + r.Height());
      if (largeurVue != Width() || hauteurVue != Height()) SetBounds(Left(), Top(), largeurVue, hauteurVue);
      // The zone fills at least the view, so a short document still has background and mouse
      // handling down to the bottom.
      const int hauteurZone = std::min(std::max(Height() - b, r.Height()), HauteurMaxZoneHtml);
      FZone->SetBounds(0, 0, ClientRect().Width(), hauteurZone);
      MettreAJourBarre();
      // Placed a second time because updating the bar may change the client width and pull the
      // scroll position back into range.
      FZone->SetBounds(0, -FDefilement, ClientRect().Width(), hauteurZone);
    } catch (...) {
      // The same restoration as on the normal path; without it an error would leave the zone
      // hidden, without its handler and under the hourglass.
      FZone->OnCustomDraw = [this](TWinControl*, TCanvas& ACanvas, TDrawContexts) { DessinerZone(ACanvas); };
      FZone->Show();
      PostMessage(WM_REPEINDRE_ZONE_HTML);
      SetCursor(crDefault);
      throw;
    }
    FZone->OnCustomDraw = [this](TWinControl*, TCanvas& ACanvas, TDrawContexts) { DessinerZone(ACanvas); };
    FZone->Show();
    // Posted, not called, so the repaint waits until the layout is over and the message loop runs
    // again.
    PostMessage(WM_REPEINDRE_ZONE_HTML);
    SetCursor(crDefault);
  } else {
    if (FHauteurMax > 0 && Height() > FHauteurMax) SetBounds(Left(), Top(), Width(), FHauteurMax);
    FZone->SetBounds(0, 0, ClientRect().Width(), ClientRect().Height());
    MettreAJourBarre();
    FZone->RepaintZone();
  }
  // Set before the event, so a host that resizes the viewer in its handler gets a new layout.
  FMisEnPage = true;
  if (OnMiseEnPage) OnMiseEnPage(this);
}

// Draws the whole document at the zone's size, not just the visible part, so scrolling can move
// the zone over pixels already in the bitmap.
void TKvHTMLViewer::DessinerZone(TCanvas& ACanvas) {
  FDocument->SetColorBack(Color());
  FDocument->SetColorFont(Font.Color);
  TypeDrawErrors erreurs = 0;
  FDocument->Draw(ACanvas, Rect(0, 0, FZone->Width(), FZone->Height()), GetDrawOptions(false), erreurs);
}

void TKvHTMLViewer::MettreAJourBarre() {
  const int page = ClientRect().Height();
  // Windows limits the thumb to maximum - page + 1. For a zone of 500 and a view of 200 that is
  // 499 - 200 + 1 = 300, the same limit as in DefilerA.
  SetScrollInfo(SB_VERT, TScrollInfo{0, std::max(FZone->Height() - 1, 0), page, FDefilement});
  // Scrolling to the current position clamps it again, in case the zone has become shorter.
  DefilerA(FDefilement);
}

// Callers may pass any value, since it is clamped here: the End key passes the full height and
// Page Up may go below zero.
void TKvHTMLViewer::DefilerA(int APosition) {
  const int maximum = std::max(0, FZone->Height() - ClientRect().Height());
  FDefilement = std::clamp(APosition, 0, maximum);
  SetScrollPos(SB_VERT, FDefilement);
  if (FZone->Top() != -FDefilement) FZone->SetBounds(0, -FDefilement, FZone->Width(), FZone->Height());
}

void TKvHTMLViewer::Resize() {
  TWinControl::Resize();
  // Size changes before the first layout, or made by a layout itself, are ignored.
  if (!FMisEnPage) return;
  // Only the last of a burst of size changes lays the viewer out again.
  FTimer.SetEnabled(false);
  FTimer.SetInterval(50);
  FTimer.SetEnabled(true);
}

void TKvHTMLViewer::Loaded() {
  FDocument->SetColorFont(Font.Color);
  FDocument->SetColorBack(Color());
  Actualiser();
}

// Returns true when the key is used up, and WndProc then keeps it from the base class. Escape
// closes an open list even without a scroll bar; the other keys need one.
bool TKvHTMLViewer::Touche(uint16_t AKey) {
  if (AKey == VK_ESCAPE && FListe->Visible()) {
    CacherListe();
    return true;
  }
  if (!ScrollBarShown(SB_VERT)) return false;
  const int page = ClientRect().Height();
  switch (AKey) {
    case VK_PRIOR: DefilerA(FDefilement - page); return true;
    case VK_NEXT: DefilerA(FDefilement + page); return true;
    case VK_END: DefilerA(FZone->Height()); return true;
    case VK_HOME: DefilerA(0); return true;
    case VK_UP: DefilerA(FDefilement - 10); return true;
    case VK_DOWN: DefilerA(FDefilement + 10); return true;
    default: return false;
  }
}

void TKvHTMLViewer::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_REPEINDRE_ZONE_HTML:
      FZone->RepaintZone();
      return;
    case WM_GETDLGCODE:
      // Asks a dialog to leave the arrow keys to the viewer instead of moving the focus with them.
      AMessage.Result = DLGC_WANTARROWS;
      return;
    case WM_KEYDOWN:
      if (Touche(static_cast<uint16_t>(AMessage.WParam))) {
        AMessage.Result = 1;
        return;
      }
      break;
    case WM_MOUSEWHEEL:
      if (ScrollBarShown(SB_VERT)) {
        // The high word is a signed distance, positive when the wheel turns away from the user.
        // Without the cast a notch of -120 would read as 65416 and scroll up instead of down.
        DefilerA(FDefilement - static_cast<int16_t>(HIWORD(AMessage.WParam)));
        AMessage.Result = 1;
        return;
      }
      break;
    case WM_VSCROLL: {
      const int page = ClientRect().Height();
      switch (LOWORD(AMessage.WParam)) {
        case SB_LINEUP: DefilerA(FDefilement - 10); break;
        case SB_LINEDOWN: DefilerA(FDefilement + 10); break;
        case SB_PAGEUP: DefilerA(FDefilement - page); break;
        case SB_PAGEDOWN: DefilerA(FDefilement + page); break;
        // The position comes in 16 bits, which is enough because the zone's height is capped at
        // 32000.
        case SB_THUMBTRACK: case SB_THUMBPOSITION: DefilerA(int(HIWORD(AMessage.WParam))); break;
        case SB_TOP: DefilerA(0); break;
        case SB_BOTTOM: DefilerA(FZone->Height()); break;
        default: break;
      }
      return;
    }
    case CM_FONTCHANGED:
      FDocument->SetColorFont(Font.Color);
      break;
    default:
      break;
  }
  TWinControl::WndProc(AMessage);
  // Repainted after the base class has handled the message, so the zone draws with the new colour
  // and font.
  if (AMessage.Msg == CM_PARENTCOLORCHANGED || AMessage.Msg == CM_FONTCHANGED) FZone->RepaintZone();
}

void TKvHTMLViewer::CacherListe() {
  if (FListe->Visible()) FListe->Hide();
}

void TKvHTMLViewer::ChoisirDansListe() {
  // Nothing to do without a chosen line, or when Actualiser has dropped the select since the list
  // was filled.
  if (FListe->ItemIndex() < 0 || !FSelectCourant) return;
  FSelectCourant->SetClearText(FListe->Strings(FListe->ItemIndex()));
  FZone->RepaintZone();
  CacherListe();
}

void TKvHTMLViewer::SourisDeplacee(TShiftState AShift, int X, int Y) {
  THtmlContent* noeud = nullptr;
  if (FDocument->HitTest(X, Y, AShift, noeud)) {
    const bool main = TestInLineType(noeud, Ensemble({hiInput})) || !noeud->URL().empty();
    FZone->SetCursor(main ? crHandPoint : crDefault);
    if (FDebugger) {
      // The outline is drawn straight onto the window, so leaving every node, below, just shows
      // the bitmap again.
      SurlignerContenu(noeud);
      if (FItemNavigation->Checked()) FDebugger->Selectionner(noeud);
    }
  } else {
    FZone->SetCursor(crDefault);
    if (FDebugger) FZone->RefreshFromBuffer();
  }
  if (OnMouseMove) OnMouseMove(this, AShift, X, Y);
}

void TKvHTMLViewer::SourisBas(TMouseButton ABouton, TShiftState AShift, int X, int Y) {
  // Any press in the zone closes an open list, including a press on the select that opened it,
  // which then fills it afresh.
  CacherListe();
  try {
    if (CanFocus()) SetFocus();
  } catch (...) {
    // Taking the focus may fail; the click goes on.
  }
  THtmlContent* noeud = nullptr;
  if (ABouton == TMouseButton::mbLeft && FDocument->HitTest(X, Y, AShift, noeud)) {
    if (auto* entree = dynamic_cast<THtmlInLine*>(noeud); entree && entree->InLineType() == hiInput) {
      switch (entree->InputType()) {
        case TypeInputAttribute::Text: {
          TRect r = entree->Rects().at(0);
          // The editor sits one pixel inside the box, so the frame stays visible: (10, 20, 110,
          // 40) becomes (11, 21, 109, 39).
          r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
          std::u16string texte = entree->ClearText();
          TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
          if (SaisirTexteSurPlace(FZone, r, 0, true, false, nullptr, touche, texte, nullptr, false)) {
            entree->SetClearText(texte);
            FZone->RepaintZone();
          }
          break;
        }
        case TypeInputAttribute::Submit:
        case TypeInputAttribute::Button:
          // The pressed look is drawn over the bitmap without redrawing the document; SourisHaut
          // draws the raised look when released over the button.
          DessinerBoutonHtml(FZone->GetDrawCanvas(), entree->Rects().at(0), true, false);
          FZone->RefreshFromBuffer();
          break;
        case TypeInputAttribute::Checkbox:
        case TypeInputAttribute::Radio:
        case TypeInputAttribute::Hidden:
          // These inputs end the handling here, so OnMouseDown is not raised; boxes are toggled on
          // release.
          return;
      }
    } else if (TestInLineType(noeud, Ensemble({hiSelect}))) {
      FListe->Clear();
      for (const auto& enfant : noeud->ChildNodes()) FListe->Add(enfant->ClearText());
      FSelectCourant = noeud;
      const TRect boite = noeud->Rects().at(0);
      // Adding the zone's position turns document coordinates into the viewer's. A box at 300, 20
      // high, in a view scrolled by 250 puts the list at 300 - 250 + 20 = 70.
      FListe->SetBounds(boite.Left + FZone->Left(), boite.Top + FZone->Top() + boite.Height(), boite.Width() - 1,
                        (FListe->Count() + 1) * FListe->ItemHeight());
      FListe->Show();
    }
  }
  if (OnMouseDown) OnMouseDown(this, ABouton, AShift, X, Y);
}

void TKvHTMLViewer::SourisHaut(TMouseButton ABouton, TShiftState AShift, int X, int Y) {
  THtmlContent* noeud = nullptr;
  if (ABouton == TMouseButton::mbLeft && FDocument->HitTest(X, Y, AShift, noeud)) {
    auto* entree = dynamic_cast<THtmlInLine*>(noeud);
    if (entree && entree->InLineType() == hiInput) {
      switch (entree->InputType()) {
        case TypeInputAttribute::Submit:
        case TypeInputAttribute::Button:
          DessinerBoutonHtml(FZone->GetDrawCanvas(), entree->Rects().at(0), false, false);
          // Neither entree nor noeud is used after the owner's handler, which may load another
          // document and so replace the nodes. Keep it that way.
          if (OnButtonClick) OnButtonClick(this, entree);
          FZone->RefreshFromBuffer();
          break;
        case TypeInputAttribute::Checkbox:
        case TypeInputAttribute::Radio:
          // A radio button toggles like a check box: there are no groups.
          entree->SetChecked(!entree->Checked());
          FZone->RepaintZone();
          if (OnButtonClick) OnButtonClick(this, entree);
          break;
        case TypeInputAttribute::Text:
        case TypeInputAttribute::Hidden:
          return;
      }
    } else if (!noeud->URL().empty()) {
      // Only web links are opened: anchors, files and other schemes are not.
      OuvrirLienWeb(QString::fromStdU16String(noeud->URL()).toStdString());
      FZone->RefreshFromBuffer();
    }
  }
  if (OnMouseUp) OnMouseUp(this, ABouton, AShift, X, Y);
}

// Needs FDebugger, which both callers guarantee. The outline goes to the window and not to the
// bitmap, so the first line erases the previous one; a null node does just that.
void TKvHTMLViewer::SurlignerContenu(THtmlContent* ANode) {
  FZone->RefreshFromBuffer();
  if (!ANode) return;
  FDebugger->Outlines.clear();
  const bool bloc = dynamic_cast<THtmlBlock*>(ANode) != nullptr;
  for (const TRect& r : ANode->Rects()) FDebugger->Outlines.push_back(r);
  TCanvas& c = FZone->GetWindowDC();
  c.Pen.Width = 2;
  // Blocks are outlined in red, other nodes in lime.
  c.Pen.Color = bloc ? clRed : clLime;
  c.Brush.Style = TBrushStyle::bsClear;
  for (const TRect& r : ANode->Rects()) c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  FZone->ReleaseDC();
}

void TKvHTMLViewer::AfficherDebugger(bool AShow) {
  FItemNavigation->SetEnabled(AShow);
  FItemNavigation->SetChecked(AShow);
  FZone->RefreshFromBuffer();
  if (!AShow) {
    FDebugger.reset();
    return;
  }
  if (!FDebugger) FDebugger = std::make_unique<TFHtmlDebugger>();
  // A window already on screen is left as it is, without being filled again.
  if (FDebugger->Visible()) return;
  FDebugger->Remplir(*FDocument);
  FDebugger->OnSelection = [this](THtmlContent* ANode) {
    if (!ANode->Rects().empty()) {
      const int haut = ANode->Rects().front().Top;
      // Scrolls when the node's top lies outside the view, leaving 20 pixels above it: a top at
      // 900 seen from 0 in a view of 400 scrolls to 880.
      if (haut < FDefilement || haut > FDefilement + ClientRect().Height()) DefilerA(haut - 20);
    }
    SurlignerContenu(ANode);
  };
  // The window opens against the viewer's right edge, at the size of its client area.
  const TPoint coin = ClientToScreen(TPoint{Width(), 0});
  FDebugger->SetBounds(coin.X, coin.Y, ClientRect().Width(), ClientRect().Height());
  FDebugger->Show();
}
