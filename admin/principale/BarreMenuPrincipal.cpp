/*
 * Lays out the visible top items from left to right and opens their menus from the mouse or the
 * keyboard. Paint and ItemA walk the items separately and must keep the same rule, the text width
 * without "&" plus MargeItem on both sides, or clicks would miss the captions drawn. Clicks go
 * through ItemA and keys through WndProc, and both end in OuvrirMenu, which stays in its loop
 * until a menu closes without a move to a neighbour.
 */
#include "admin/principale/BarreMenuPrincipal.h"

#include "platform/vcl/menus/Menu.h"
#include "ui/controls/onglets/KvMainMenu.h"

TBarreMenuPrincipal::TBarreMenuPrincipal(TWinControl* AParent, TKvMainMenu& AMenu) : TPanel(AParent), FMenu(AMenu) {
  BevelOuter = TBevelCut::bvNone;
  SetColor(clBtnFace);
  Font = TFont{u"Arial", 9, clBlack, 0};
  OnMouseDown = [this](TWinControl*, TMouseButton ABouton, TShiftState, int X, int) {
    // A disabled bar, or one under a modal box that disables its window, opens nothing.
    if (ABouton != TMouseButton::mbLeft || !Enabled()) return;
    if (TMenuItem* item = ItemA(X)) OuvrirMenu(item);
  };
}

void TBarreMenuPrincipal::WndProc(TMessage& AMessage) {
  TMenuItem* item = nullptr;
  if (AMessage.Msg == CM_DIALOGCHAR) {
    item = FMenu.Items()->ItemAccelerateur(char16_t(AMessage.WParam));
  } else if (AMessage.Msg == CM_DIALOGKEY &&
             ((AMessage.WParam == VK_F10 && (static_cast<TShiftState>(AMessage.LParam) & (ssShift | ssCtrl | ssAlt)) == 0) ||
              AMessage.WParam == VK_MENU)) {
    // F10, or Alt pressed and released alone.
    TMenuItem* racine = FMenu.Items();
    // The first menu that opens: shown, enabled and with something in it.
    for (int i = 0; i < racine->Count() && item == nullptr; ++i)
      if (racine->Items(i)->Visible() && racine->Items(i)->Enabled() && racine->Items(i)->Count() > 0) item = racine->Items(i);
  }
  // Result 1 marks the key as handled; without an item, or with the bar hidden or disabled, the
  // message goes on to TPanel.
  if (item != nullptr && Visible() && Enabled()) {
    AMessage.Result = 1;
    OuvrirMenu(item);
    return;
  }
  TPanel::WndProc(AMessage);
}

TMenuItem* TBarreMenuPrincipal::ItemA(int X, int* AGauche, int* ADroite) {
  // Serves only for its canvas, as text must be measured outside Paint too; it takes the bar's
  // font so that the widths agree.
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = Font;
  int x = 0;
  TMenuItem* racine = FMenu.Items();
  for (int i = 0; i < racine->Count(); ++i) {
    TMenuItem* item = racine->Items(i);
    if (!item->Visible()) continue;
    // Texts 30 and 40 wide cover 0 to 45 and 46 to 101, so X = 46 is on the second item.
    const int largeur = mesure.Canvas().TextWidth(SansEsperluette(item->Caption())) + 2 * MargeItem;
    if (X >= x && X < x + largeur) {
      if (AGauche != nullptr) *AGauche = x;
      if (ADroite != nullptr) *ADroite = x + largeur;
      return item;
    }
    x += largeur;
  }
  return nullptr;
}

void TBarreMenuPrincipal::OuvrirMenu(TMenuItem* AItem) {
  TMenuItem* racine = FMenu.Items();
  // Left and Right in a menu go to the bar's previous and next menus (shown and enabled ones), round
  // and round for as long as the user goes on: each turn waits for the menu shown to close.
  while (AItem != nullptr && AItem->Enabled()) {
    // Runs before the left edge is measured, so captions or visibility it changes are taken into
    // account.
    if (AvantMenu) AvantMenu();
    int gauche = 0;
    // ItemA writes the left edge of the item under x, so gauche is the right one when the loop
    // stops on AItem.
    for (int x = 0; x < Width(); ++x)
      if (ItemA(x, &gauche) == AItem) break;
    const TPoint point = ClientToScreen(TPoint{gauche, Height()});
    FMenu.DesactiverAnimationMenus(true);
    const int sens = FMenu.PopupSousMenu(AItem, point.X, point.Y);
    FMenu.DesactiverAnimationMenus(false);
    if (sens == 0) return;
    const int n = racine->Count();
    TMenuItem* voisin = nullptr;
    // k stops short of n, so AItem is not tried again; with no other menu to open, voisin stays
    // null and the outer loop ends.
    for (int k = 1; k < n && voisin == nullptr; ++k) {
      // The added n keeps the index from going negative: from item 0 of 5 with sens -1, (-1 % 5 +
      // 5) % 5 = 4, the last one.
      TMenuItem* item = racine->Items(((AItem->MenuIndex() + sens * k) % n + n) % n);
      if (item->Visible() && item->Enabled() && item->Count() > 0) voisin = item;
    }
    AItem = voisin;
  }
}

void TBarreMenuPrincipal::SoulignerMnemonique(TCanvas& ACanvas, const std::u16string& ACaption, int X, int Y) {
  const int position = PositionMnemonique(ACaption);
  if (position < 0) return;
  const std::u16string texte = SansEsperluette(ACaption);
  // position is used as an index into the text without "&", the one measured here.
  const int gauche = X + ACanvas.TextWidth(texte.substr(0, size_t(position)));
  const int droite = gauche + ACanvas.TextWidth(texte.substr(size_t(position), 1));
  const int bas = Y + ACanvas.TextHeight(texte) - 2;
  ACanvas.Pen.Style = TPenStyle::psSolid;
  // Follows the font colour, which Paint sets beforehand, so a disabled item's line is grey too.
  ACanvas.Pen.Color = ACanvas.Font.Color;
  ACanvas.MoveTo(gauche, bas);
  ACanvas.LineTo(droite, bas);
}

void TBarreMenuPrincipal::Paint(TCanvas& ACanvas) {
  ACanvas.Brush.Color = Color();
  ACanvas.FillRect(ClientRect());
  ACanvas.Font = Font;
  int x = 0;
  TMenuItem* racine = FMenu.Items();
  for (int i = 0; i < racine->Count(); ++i) {
    TMenuItem* item = racine->Items(i);
    if (!item->Visible()) continue;
    const std::u16string texte = SansEsperluette(item->Caption());
    ACanvas.Font.Color = item->Enabled() ? clBlack : clGray;
    const int haut = (Height() - ACanvas.TextHeight(texte)) / 2;
    ACanvas.TextOut(x + MargeItem, haut, texte);
    SoulignerMnemonique(ACanvas, item->Caption(), x + MargeItem, haut);
    x += ACanvas.TextWidth(texte) + 2 * MargeItem;
  }
}
