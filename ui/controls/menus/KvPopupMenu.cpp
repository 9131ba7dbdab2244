#include "ui/controls/menus/KvPopupMenu.h"

#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/ImageList.h"
#include "platform/vcl/graphique/Region.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "ui/controls/menus/MenuUtilitaires.h"
#include "ui/controls/skins/DessinerObjet.h"

namespace {

// The pixels added below the first item, and drawn below the last one.
constexpr int KMargeHaut = 4;
constexpr int KMargeBas = 7;

bool EstTitre(const TMenuItem* AItem) {
  return !AItem->OnClick && AItem->Action() == nullptr && !AItem->IsLine() && AItem->Count() == 0;
}

std::u16string SansAucuneEsperluette(std::u16string ATexte) {
  std::erase(ATexte, u'&');
  return ATexte;
}

}  // namespace

TKvPopupMenu::TKvPopupMenu(TWinControl* AOwner) : TPopupMenu(AOwner) {}

TKvPopupMenu::~TKvPopupMenu() = default;

void TKvPopupMenu::SetMenuAnimation(TMenuAnimation AValeur) {
  if (AValeur == maNone) FMenuAnimation = AValeur;
}

void TKvPopupMenu::Brancher(TMenuItem* AItem) {
  TMenuUtilitaires::Menu_SetItemEvent(
      AItem, [this](TMenuItem* I, TCanvas& C, int& W, int& H) { MesurerItem(I, C, W, H); },
      [this](TMenuItem* I, TCanvas& C, const TRect& R, bool S) { DessinerItem(I, C, R, S); });
}

void TKvPopupMenu::BrancherItems() {
  for (int i = 0; i < Items()->Count(); ++i) Brancher(Items()->Items(i));
}

void TKvPopupMenu::Loaded() {
  TPopupMenu::Loaded();
  BrancherItems();
}

void TKvPopupMenu::ItemInsere(TMenuItem* AItem) {
  TPopupMenu::ItemInsere(AItem);
  Brancher(AItem);
}

void TKvPopupMenu::AppliquerFond() {
  TMenu::Color = Degrade ? EndGradientColor : Color;
  for (TFenetreMenu* fenetre : TFenetreMenu::Ouvertes())
    if (&fenetre->Menu() == this) fenetre->SetColor(TMenu::Color);
}

void TKvPopupMenu::MenuChanged(TMenuItem* ASource, bool ARebuild) {
  TPopupMenu::MenuChanged(ASource, ARebuild);
  if (FEnPopup) AppliquerFond();
}

void TKvPopupMenu::PopupFerme() {
  if (OnPopupClosed) OnPopupClosed(this);
}

void TKvPopupMenu::Popup(int X, int Y) {
  if (OnInitBeforePopup) OnInitBeforePopup(this);
  AppliquerFond();
  FRepositionner = true;
  FPointPopup = {X, Y};
  const bool animation = AnimationMenus();
  if (animation) SetAnimationMenus(false);
  auto terminer = [&] {
    FEnPopup = false;
    if (animation) SetAnimationMenus(true);
    PopupFerme();
  };
  FEnPopup = true;
  try {
    TPopupMenu::Popup(X, Y);
  } catch (...) {
    terminer();
    throw;
  }
  terminer();
}

void TKvPopupMenu::MesurerItem(TMenuItem* AItem, TCanvas& ACanvas, int& AWidth, int& AHeight) {
  AHeight = AItem->IsLine() ? FSeparatorHeight : FMenuItemHeight;
  if (AItem->MenuIndex() == 0) AHeight += KMargeHaut;
  // Measured in the font the item is drawn in, so that a bold title fits too.
  TFont police = ACanvas.Font;
  if (EstTitre(AItem)) ACanvas.Font = FontMenuTitre;
  else if (UseSystemFont) TMenuUtilitaires::Menu_GetSystemFont(ACanvas.Font);
  else ACanvas.Font = TFont{FontName, FontSize, FontColor, 0};
  AWidth = ACanvas.TextWidth(SansEsperluette(AItem->Caption())) + ACanvas.TextWidth(ShortCutToText(AItem->ShortCut())) + BarWidth + 20;
  ACanvas.Font = police;
  for (int i = 0; i < AItem->Count(); ++i)
    if (!AItem->Items(i)->OnDrawItem) Brancher(AItem->Items(i));
  if (PositionnementLikeBarMenu) {
    const TMenuItem* parent = AItem->Parent();
    if (parent != nullptr && parent->Caption().empty() && TMenuUtilitaires::IsLastMenuVisible(AItem))
      if (TFenetreMenu* fenetre = TFenetreMenu::Courante()) {
        // Invisible until its items are drawn (and it has been placed).
        const TRegion vide;
        fenetre->SetWindowRgn(&vide, false);
      }
  }
}

void TKvPopupMenu::AjusterFenetreMenu(TFenetreMenu* AWindow) {
  if (AWindow == nullptr) return;
  bool change = false;
  if (FlatMenu && AWindow->Bordure()) {
    AWindow->SetBordure(false);
    change = true;
  }
  if (FRepositionner && PositionnementLikeBarMenu) {
    FRepositionner = false;
    const int moniteur = MonitorFromPoint(FPointPopup);
    if (moniteur >= 0) {
      const TRect zone = Moniteurs().Monitors(moniteur).BoundsRect;
      const int largeur = AWindow->Width();
      if (Alignment == TPopupAlignment::paLeft && FPointPopup.X + largeur > zone.Right) {
        AWindow->SetBounds(zone.Right - largeur, FPointPopup.Y, largeur, AWindow->Height());
      } else if (Alignment == TPopupAlignment::paRight && FPointPopup.X - largeur < zone.Left) {
        AWindow->SetBounds(zone.Left, FPointPopup.Y, largeur, AWindow->Height());
      }
    }
    change = true;
  }
  if (!change) return;
  if (PositionnementLikeBarMenu) {
    const TRegion entiere = TRegion::CreateRectRgn(0, 0, AWindow->Width(), AWindow->Height());
    AWindow->SetWindowRgn(&entiere, false);
  } else {
    AWindow->SetWindowRgn(nullptr, false);
  }
}

void TKvPopupMenu::DessinerItem(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, bool ASelected) {
  const bool droiteAGauche = TMenuUtilitaires::DroiteAGauche(*this);
  if (FlatMenu || PositionnementLikeBarMenu) AjusterFenetreMenu(TFenetreMenu::Courante());
  const bool dernier = TMenuUtilitaires::IsLastMenuVisible(AItem);
  const int hauteur = ARect.Height() + (dernier && !ASelected ? KMargeBas : 0);
  if (!Degrade) {
    DessinerDans(AItem, ACanvas, ARect, ASelected, droiteAGauche, hauteur - ARect.Height());
    return;
  }
  // The gradient starts at the drawing's origin: the item is drawn apart, then copied.
  TBitmap image(ARect.Width(), hauteur);
  DessinerDans(AItem, image.Canvas(), Rect(0, 0, ARect.Width(), ARect.Height()), ASelected, droiteAGauche, hauteur - ARect.Height());
  ACanvas.Draw(ARect.Left, ARect.Top, image);
}

void TKvPopupMenu::DessinerDans(TMenuItem* AItem, TCanvas& ACanvas, TRect ARect, bool ASelected, bool ADroiteAGauche, int ADessous) {
  const bool titre = EstTitre(AItem);
  const bool image = Images != nullptr && AItem->ImageIndex() >= 0 && AItem->ImageIndex() < Images->Count();
  const int largeurImage = image ? Images->Width() : 0;
  const int barre = largeurImage > BarWidth ? largeurImage + 2 : BarWidth;
  auto degrade = [&](const TRect& R) { TKvDessinerObjet::DrawGradient(ACanvas, R, true, {Color, EndGradientColor}); };
  auto fond = [&](const TRect& R) {
    if (Degrade) {
      degrade(R);
      return;
    }
    const TRect zoneBarre = ADroiteAGauche ? Rect(R.Right - barre, R.Top, R.Right, R.Bottom) : Rect(R.Left, R.Top, R.Left + barre, R.Bottom);
    const TRect zoneTexte = ADroiteAGauche ? Rect(R.Left, R.Top, R.Right - barre, R.Bottom) : Rect(R.Left + barre, R.Top, R.Right, R.Bottom);
    if (barre > 0) TMenuUtilitaires::Menu_DrawBackGround(ACanvas, zoneBarre, BarColor);
    TMenuUtilitaires::Menu_DrawBackGround(ACanvas, zoneTexte, Color);
  };
  // The margin below the last item takes the background.
  if (ADessous > 0) fond(Rect(ARect.Left, ARect.Bottom, ARect.Right, ARect.Bottom + ADessous));
  if (AItem->MenuIndex() == 0) {
    if (Degrade) degrade(ARect);
    ARect.Top += KMargeHaut;
  }
  if (AItem->IsLine()) {
    fond(ARect);
    TMenuUtilitaires::Menu_DrawLineItem(ACanvas, ARect, SeparatorColor, barre, !ADroiteAGauche);
    return;
  }
  if (ASelected && AItem->Enabled() && !titre) {
    TMenuUtilitaires::Menu_DrawBackGround(ACanvas, ARect, SelectedColor);
    TMenuUtilitaires::Menu_DrawBorder(ACanvas, ARect, SelectedBorderColor);
  } else {
    fond(ARect);
  }
  std::u16string texte = OnCustomText ? OnCustomText(AItem) : AItem->Caption();
  if (titre) ACanvas.Font = FontMenuTitre;
  else if (UseSystemFont) TMenuUtilitaires::Menu_GetSystemFont(ACanvas.Font);
  else ACanvas.Font = TFont{FontName, FontSize, FontColor, 0};
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  if (titre) {
    TRect r = ARect;
    DrawText(ACanvas, SansAucuneEsperluette(texte), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  ACanvas.Font.Color = !AItem->Enabled()                 ? TColor(0x808080)
                       : ASelected                       ? SelectedFontColor
                       : OnCustomFontColorNonSelected    ? OnCustomFontColorNonSelected(AItem)
                                                         : FontColor;
  if (OnCustomStyleColorNonSelected) ACanvas.Font.Style |= OnCustomStyleColorNonSelected(AItem);
  else if (AItem->Default()) ACanvas.Font.Style |= fsBold;
  const unsigned alignement = (ADroiteAGauche ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE;
  TRect zoneTexte = ADroiteAGauche ? Rect(ARect.Left, ARect.Top, ARect.Right - barre - 4, ARect.Bottom)
                                   : Rect(ARect.Left + barre + 4, ARect.Top, ARect.Right, ARect.Bottom);
  DrawText(ACanvas, texte, zoneTexte, alignement);
  const std::u16string raccourci = ShortCutToText(AItem->ShortCut());
  if (!raccourci.empty()) {
    const int largeur = ACanvas.TextWidth(raccourci);
    TRect zone = ADroiteAGauche ? Rect(ARect.Left + 16, ARect.Top, ARect.Left + 16 + largeur, ARect.Bottom)
                                : Rect(ARect.Right - largeur - 16, ARect.Top, ARect.Right - 16, ARect.Bottom);
    DrawText(ACanvas, raccourci, zone, alignement | DT_NOPREFIX);
  }
  if (AItem->Count() > 0) {
    // The arrow of a sub-menu, towards where it opens.
    const int y = (ARect.Top + ARect.Bottom) / 2;
    const int x = ADroiteAGauche ? ARect.Left + 8 : ARect.Right - 8;
    const int sens = ADroiteAGauche ? -1 : 1;
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    ACanvas.Brush.Color = ACanvas.Font.Color;
    ACanvas.Pen.Color = ACanvas.Font.Color;
    ACanvas.Polygon({{x - 2 * sens, y - 4}, {x + 2 * sens, y}, {x - 2 * sens, y + 4}});
    ACanvas.Brush.Style = TBrushStyle::bsClear;
  }
  const int x = ADroiteAGauche ? ARect.Right - 20 : ARect.Left + 4;
  const bool bitmap = !AItem->Bitmap.Empty();
  if (AItem->Checked()) {
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    if (bitmap) {
      TMenuUtilitaires::Menu_DrawBackGround(ACanvas, Rect(x - 2, ARect.Top + 1, x + AItem->Bitmap.Width() + 2, ARect.Bottom - 1), CheckedColor);
    } else if (image) {
      TMenuUtilitaires::Menu_DrawBorder(ACanvas, Rect(x - 2, ARect.Top + 1, x + 17, ARect.Top + 20), clBlack);
      TMenuUtilitaires::Menu_DrawBackGround(ACanvas, Rect(x - 1, ARect.Top + 2, x + 16, ARect.Top + 19), CheckedColor);
    } else if (ImagesCoche().Count() > 0) {
      ImagesCoche().Draw(ACanvas, x, ARect.Top + 3, 0, AItem->Enabled());
    }
  }
  if (bitmap) ACanvas.Draw(x, ARect.Top + (ARect.Height() - AItem->Bitmap.Height()) / 2, AItem->Bitmap);
  else if (image) Images->Draw(ACanvas, x, ARect.Top + 3, AItem->ImageIndex(), AItem->Enabled());
}
