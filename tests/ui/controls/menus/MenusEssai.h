#pragma once
// What the menu tests share: a picture of one colour, the menu of the reference pictures (a title,
// a checked item with its picture, a plain checked item, a disabled item with a shortcut, a
// separator, a sub-menu), the locale forced for a scope, and the pixels of one colour counted.
#include <QLocale>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "ui/controls/menus/KvPopupMenu.h"

inline TBitmap Pastille(TColor ACouleur, int ATaille = 16) {
  TBitmap image(ATaille, ATaille);
  image.Canvas().Brush.Color = ACouleur;
  image.Canvas().FillRect(Rect(0, 0, ATaille, ATaille));
  return image;
}

inline void RemplirMenuDeReference(TKvPopupMenu& AMenu) {
  auto rien = [](TMenuItem*) {};
  AMenu.Items()->Ajouter(u"&Titre du menu");
  TMenuItem* coche = AMenu.Items()->Ajouter(u"Coché avec image", rien);
  coche->SetChecked(true);
  coche->Bitmap = Pastille(0x2080E0, 8);
  AMenu.Items()->Ajouter(u"Coché", rien)->SetChecked(true);
  TMenuItem* grise = AMenu.Items()->Ajouter(u"Grisé", rien);
  grise->SetEnabled(false);
  grise->SetShortCut(ShortCut('S', ssCtrl));
  AMenu.Items()->Ajouter(u"-");
  TMenuItem* sous = AMenu.Items()->Ajouter(u"Sous-menu");
  sous->Ajouter(u"Premier", rien);
  sous->Ajouter(u"Second", rien);
}

class TLocaleForcee {
 public:
  explicit TLocaleForcee(const QLocale& ALocale) { QLocale::setDefault(ALocale); }
  ~TLocaleForcee() { QLocale::setDefault(FAncienne); }

 private:
  QLocale FAncienne;
};

inline int Compter(const TBitmap& AImage, TColor ACouleur, const TRect& AZone) {
  int n = 0;
  for (int y = AZone.Top; y < AZone.Bottom; ++y)
    for (int x = AZone.Left; x < AZone.Right; ++x) n += AImage.Pixel(x, y) == ACouleur;
  return n;
}
