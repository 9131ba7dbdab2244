#pragma once
// A list on a real form, shown offscreen, whose cells draw "col,row" through OnDrawCell.
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/vcl/controles/Form.h"
#include "ui/lists/grille/QuilloDrawAbstractList.h"

// The number of pixels that differ at all between two pictures of the same size.
inline int PixelsDifferents(const TBitmap& A, const TBitmap& B) {
  int differents = 0;
  for (int y = 0; y < std::min(A.Height(), B.Height()); ++y)
    for (int x = 0; x < std::min(A.Width(), B.Width()); ++x) differents += A.Pixel(x, y) != B.Pixel(x, y) ? 1 : 0;
  return differents;
}

struct TGrilleEssai {
  explicit TGrilleEssai(bool AMontrer = true) {
    Forme.SetBounds(40, 40, 420, 320);
    auto grille = std::make_unique<TQuilloDrawAbstractList>(&Forme);
    Grille = grille.get();
    Forme.Posseder(std::move(grille));
    Grille->SetBounds(10, 10, 320, 95);
    Grille->OnDrawCell = [](TQuilloDrawAbstractList* AListe, int ACol, int ARow, const TRect& ARect, TListQuilloDrawState) {
      const std::string texte = std::to_string(ACol) + "," + std::to_string(ARow);
      TCanvas& c = *AListe->CanvasCourant();
      c.Brush.Style = TBrushStyle::bsClear;
      c.TextRect(ARect, ARect.Left + 2, ARect.Top + 2, std::u16string(texte.begin(), texte.end()));
      c.Brush.Style = TBrushStyle::bsSolid;
    };
    if (AMontrer) {
      Forme.Show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
    }
  }
  QWidget* Client() const { return Grille->ClientHandle(); }
  TCustomForm Forme;
  TQuilloDrawAbstractList* Grille = nullptr;
};
