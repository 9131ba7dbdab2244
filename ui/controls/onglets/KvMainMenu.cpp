/*
 * Paints a menu bar and its pop-up menus through two handlers per item, one that measures and one
 * that draws. The root's items are hooked at loading and new items when they are inserted;
 * measuring an item hooks its children. DessinerItem then chooses the surface, either the menu's
 * own canvas or a bitmap holding a slice of the gradient, and DessinerDans puts the content on it
 * in both cases. Images falls back on the own list whenever no other list is set, so GetImages and
 * the picture code compare against that list to tell the two states apart.
 */
#include "ui/controls/onglets/KvMainMenu.h"

#include <algorithm>

#include "platform/vcl/graphique/ImageList.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "ui/controls/menus/MenuUtilitaires.h"
#include "ui/controls/skins/DessinerObjet.h"

namespace {

// Added to the first item of a menu only: with the default height of 21, the first item measures
// 25 and the next ones 21.
constexpr int KMargeHaut = 4;

// Removes each ampersand, doubled ones included, because titles are drawn with DT_NOPREFIX, which
// would show them as text.
std::u16string SansAucuneEsperluette(std::u16string ATexte) {
  std::erase(ATexte, u'&');
  return ATexte;
}

// The 16 × 16 check mark of the own list, on white as its transparent colour.
std::unique_ptr<TImageList> ListeCoche() {
  auto liste = std::make_unique<TImageList>(16, 16);
  TBitmap image(16, 16);
  image.Canvas().Brush.Color = clWhite;
  image.Canvas().FillRect(Rect(0, 0, 16, 16));
  image.Canvas().Pen.Color = clBlack;
  image.Canvas().Pen.Width = 2;
  image.Canvas().Polyline({{4, 8}, {7, 11}, {12, 4}});
  image.LibererCanvas();
  liste->AddMasked(image, clWhite);
  return liste;
}

}  // namespace

TKvMainMenu::TKvMainMenu(TWinControl* AOwner) : TMainMenu(AOwner), FImagesPropres(ListeCoche()) {
  Images = FImagesPropres.get();
}

TKvMainMenu::~TKvMainMenu() = default;

TImageList* TKvMainMenu::GetImages() const { return Images == FImagesPropres.get() ? nullptr : Images; }

void TKvMainMenu::SetImages(TImageList* AImages) { Images = AImages != nullptr ? AImages : FImagesPropres.get(); }

// Entry and exit must alternate. A second entry in a row would find the animation already off and
// save that, and the exit would then leave it off. NotifyEnterLoop runs after the switch in both
// directions.
void TKvMainMenu::DesactiverAnimationMenus(bool AEntree) {
  if (AEntree) {
    FAnimationSauvee = AnimationMenus();
    if (FAnimationSauvee) SetAnimationMenus(false);
  } else if (FAnimationSauvee) {
    SetAnimationMenus(true);
  }
  if (NotifyEnterLoop) NotifyEnterLoop(AEntree);
}

bool TKvMainMenu::TraiterBoucleMenu(const TMessage& AMessage) {
  if (AMessage.Msg != WM_ENTERMENULOOP && AMessage.Msg != WM_EXITMENULOOP) return false;
  DesactiverAnimationMenus(AMessage.Msg == WM_ENTERMENULOOP);
  return true;
}

// Both handlers capture this menu, so it must still exist whenever a hooked item is measured or
// drawn.
void TKvMainMenu::Brancher(TMenuItem* AItem) {
  TMenuUtilitaires::Menu_SetItemEvent(
      AItem, [this](TMenuItem* I, TCanvas& C, int& W, int& H) { MesurerItem(I, C, W, H); },
      [this](TMenuItem* I, TCanvas& C, const TRect& R, bool S) { DessinerItem(I, C, R, S); });
}

// Hooks the first level only; MesurerItem takes care of the deeper ones as their parents are
// measured.
void TKvMainMenu::Loaded() {
  TMainMenu::Loaded();
  for (int i = 0; i < Items()->Count(); ++i) Brancher(Items()->Items(i));
}

void TKvMainMenu::ItemInsere(TMenuItem* AItem) {
  TMainMenu::ItemInsere(AItem);
  Brancher(AItem);
}

// TMenu::Color is the base's field, hidden by the Color of this class. It is set again at each
// opening, so a change of Degrade or of the colours shows the next time a menu opens.
int TKvMainMenu::PopupSousMenu(TMenuItem* AItemBarre, int X, int Y) {
  TMenu::Color = Degrade ? EndGradientColor : Color;
  return TMainMenu::PopupSousMenu(AItemBarre, X, Y);
}

bool TKvMainMenu::EstItemBarre(const TMenuItem* AItem) const { return AItem->Parent() == Items(); }

bool TKvMainMenu::EstTitre(const TMenuItem* AItem) const {
  return !EstItemBarre(AItem) && !AItem->OnClick && AItem->Action() == nullptr && !AItem->IsLine() && AItem->Count() == 0;
}

void TKvMainMenu::MesurerItem(TMenuItem* AItem, TCanvas& ACanvas, int& AWidth, int& AHeight) {
  // A separator keeps SeparatorHeight even as first item; the top margin goes to other items only.
  AHeight = AItem->IsLine() ? SeparatorHeight : MenuItemHeight + (AItem->MenuIndex() == 0 ? KMargeHaut : 0);
  // A bar item is as wide as its caption. Elsewhere a caption of 100 pixels and a shortcut of 40
  // give, with the default BarWidth, 100 + 40 + 26 + 40 = 206.
  if (EstItemBarre(AItem)) AWidth = ACanvas.TextWidth(AItem->Caption());
  else AWidth = ACanvas.TextWidth(AItem->Caption()) + ACanvas.TextWidth(ShortCutToText(AItem->ShortCut())) + BarWidth + 40;
  // An item is measured before its own sub-menu can open, so its children are hooked in time. The
  // test on OnDrawItem leaves alone a child that already has a drawing handler.
  for (int i = 0; i < AItem->Count(); ++i)
    if (!AItem->Items(i)->OnDrawItem) Brancher(AItem->Items(i));
}

void TKvMainMenu::DessinerItem(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, bool ASelected) {
  const bool droiteAGauche = TMenuUtilitaires::DroiteAGauche(*this);
  TFenetreMenu* fenetre = TFenetreMenu::Courante();
  // Flat pop-up windows: their border goes, and the corners are square from then on.
  if (FlatMenu && fenetre != nullptr && fenetre->Bordure()) {
    fenetre->SetBordure(false);
    RayonCourbure = 0;
  }
  // Bar items and menus without gradient go straight to the menu's canvas; the null background
  // tells DessinerDans to fill the whole item itself.
  if (!Degrade || EstItemBarre(AItem)) {
    DessinerDans(AItem, ACanvas, ARect, ASelected, droiteAGauche, nullptr);
    return;
  }
  // The gradient of the whole pop-up window, of which the item takes its slice; the last
  // visible item, unless selected, reaches down to the window's bottom.
  const int hauteurFenetre = fenetre != nullptr ? fenetre->ClientRect().Height() : ARect.Bottom + 10;
  // The gradient is built at the full height of the window for each item, so that the slices of
  // neighbouring items join. The lower bound of 1 keeps the bitmap valid for an empty rectangle.
  TBitmap fond(std::max(1, ARect.Width()), std::max(1, hauteurFenetre));
  TKvDessinerObjet::DrawGradient(fond.Canvas(), Rect(0, 0, fond.Width(), fond.Height()), false, {Color, EndGradientColor});
  fond.LibererCanvas();
  TRect zone = ARect;
  // In a window 200 pixels high, a last item at 170 to 191 gets a zone of 170 to 200, which fills
  // the 9 rows left under it.
  if (TMenuUtilitaires::IsLastMenuVisible(AItem) && !ASelected) zone.Bottom = std::max(zone.Bottom, hauteurFenetre);
  TBitmap image(std::max(1, zone.Width()), std::max(1, zone.Height()));
  // The negative offset brings row zone.Top of the gradient to row 0 of the slice: an item
  // starting at 46 shows the gradient from row 46 on.
  image.Canvas().Draw(0, -zone.Top, fond);
  // The rectangle starts at 0 because the slice has its own origin, and keeps the item's height,
  // so text and pictures stay centred in the item and not in the lengthened zone.
  DessinerDans(AItem, image.Canvas(), Rect(0, 0, zone.Width(), ARect.Height()), ASelected, droiteAGauche, &fond);
  image.LibererCanvas();
  ACanvas.Draw(zone.Left, zone.Top, image);
}

// Works in layers: background or selection, font, caption, shortcut, then check mark and picture.
// Separators, titles and bar items return as soon as their part is done. AFond is only tested for
// null, never drawn from here.
void TKvMainMenu::DessinerDans(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, bool ASelected, bool ADroiteAGauche,
                               const TBitmap* AFond) {
  const bool barre = EstItemBarre(AItem);
  const bool titre = EstTitre(AItem);
  const bool imageListe = Images != nullptr && AItem->ImageIndex() >= 0 && AItem->ImageIndex() < Images->Count();
  // The band grows with the picture: BarWidth 26 with a list 32 pixels wide gives 34. On the bar
  // it is 0, so the caption has the whole width.
  int bande = barre ? 0 : BarWidth;
  if (!barre && imageListe) bande = std::max(bande, Images->Width() + 2);
  if (!barre && !AItem->Bitmap.Empty()) bande = std::max(bande, AItem->Bitmap.Width() + 2);
  const TRect r = ARect;
  const TRect zoneBande = ADroiteAGauche ? Rect(r.Right - bande, r.Top, r.Right, r.Bottom) : Rect(r.Left, r.Top, r.Left + bande, r.Bottom);
  const TRect reste = ADroiteAGauche ? Rect(r.Left, r.Top, r.Right - bande, r.Bottom) : Rect(r.Left + bande, r.Top, r.Right, r.Bottom);
  auto fond = [&] {
    if (bande > 0) TMenuUtilitaires::Menu_DrawBackGround(ACanvas, zoneBande, BarColor);
    // With the gradient, the rest is already in place.
    if (AFond == nullptr) TMenuUtilitaires::Menu_DrawBackGround(ACanvas, reste, Color);
  };
  if (AItem->IsLine()) {
    fond();
    TMenuUtilitaires::Menu_DrawLineItem(ACanvas, r, SeparatorColor, bande, !ADroiteAGauche);
    return;
  }
  // A disabled item or a title keeps the plain background even when the mouse is on it.
  if (ASelected && AItem->Enabled() && !titre) {
    TMenuUtilitaires::Menu_DrawBackGround(ACanvas, r, SelectedColor);
    TMenuUtilitaires::Menu_DrawBorder(ACanvas, r, SelectedBorderColor);
  } else {
    fond();
  }
  if (titre) ACanvas.Font = FontMenuTitre;
  else if (UseSystemFont) TMenuUtilitaires::Menu_GetSystemFont(ACanvas.Font);
  else ACanvas.Font = TFont{FontName, FontSize, FontColor, 0};
  if (!titre) {
    // Disabled wins over selected, so a disabled item stays grey under the mouse.
    ACanvas.Font.Color = !AItem->Enabled() ? TColor(0x808080) : ASelected ? SelectedFontColor : FontColor;
    if (AItem->Default()) ACanvas.Font.Style |= fsBold;
  }
  // Without a clear brush, the text would paint a box over the selection or the gradient.
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  if (titre) {
    TRect zone = reste;
    DrawText(ACanvas, SansAucuneEsperluette(AItem->Caption()), zone, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  TRect zoneTexte = ADroiteAGauche ? Rect(r.Left, r.Top + 4, r.Right - bande, r.Bottom) : Rect(r.Left + bande + 4, r.Top, r.Right, r.Bottom);
  // DT_NOPREFIX is left out here, so an ampersand underlines the access key.
  DrawText(ACanvas, AItem->Caption(), zoneTexte, (ADroiteAGauche ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
  const std::u16string raccourci = ShortCutToText(AItem->ShortCut());
  if (!raccourci.empty()) {
    const int largeur = ACanvas.TextWidth(raccourci);
    // The shortcut stays 16 pixels from the edge opposite the band: 40 pixels wide in an item 200
    // wide, it runs from 144 to 184.
    TRect zone = ADroiteAGauche ? Rect(r.Left + 16, r.Top, r.Left + 16 + largeur, r.Bottom) : Rect(r.Right - 16 - largeur, r.Top, r.Right - 16, r.Bottom);
    DrawText(ACanvas, raccourci, zone, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (barre) return;
  // Puts a 16-pixel picture 4 pixels from the outer edge in both reading directions.
  const int x0 = ADroiteAGauche ? r.Right - 20 : r.Left + 4;
  const bool bitmap = !AItem->Bitmap.Empty();
  // The picture: of the list when its index is valid (the own list has none but the check mark),
  // else the item's bitmap.
  const bool image = imageListe && Images != FImagesPropres.get();
  // A checked item with a picture gets a coloured ground behind it; the check mark itself appears
  // only when there is neither a list picture nor a bitmap. The brush was cleared for the text and
  // must be solid again for these fills.
  if (AItem->Checked()) {
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    if (image) {
      TMenuUtilitaires::Menu_DrawBorder(ACanvas, Rect(x0 - 2, r.Top + 1, x0 + 17, r.Top + 20), clBlack);
      TMenuUtilitaires::Menu_DrawBackGround(ACanvas, Rect(x0 - 1, r.Top + 2, x0 + 16, r.Top + 19), CheckedColor);
    } else if (bitmap) {
      TMenuUtilitaires::Menu_DrawBackGround(ACanvas, Rect(x0 - 2, r.Top + 1, x0 + AItem->Bitmap.Width() + 2, r.Bottom - 1), CheckedColor);
    } else {
      FImagesPropres->Draw(ACanvas, x0, r.Top + 3, 0, AItem->Enabled());
    }
  }
  // Centred in height: a 16-pixel picture in a 21-pixel item starts 2 pixels down.
  if (image) Images->Draw(ACanvas, x0, r.Top + (r.Height() - Images->Height()) / 2, AItem->ImageIndex(), AItem->Enabled());
  else if (bitmap) ACanvas.Draw(x0, r.Top + (r.Height() - AItem->Bitmap.Height()) / 2, AItem->Bitmap);
}
