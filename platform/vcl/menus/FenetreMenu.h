#pragma once
// The menu window: our own popup window (no activation of its own; it takes the keyboard and the
// mouse while it shows) listing the visible sub-items of one item, each measured and drawn by its
// OnMeasureItem and OnDrawItem when it has them. Up and Down move the selection (separators are
// skipped), Right or Enter opens a sub-menu, Left closes it, Enter or a click chooses an item,
// Escape closes one level, a click elsewhere closes the menu. The window's border (its 3-D frame)
// and region can be changed while it shows. Windows are made and owned by the menu loop of
// TMenu; main thread only.
#include <vector>

#include "platform/vcl/menus/Menu.h"

struct TBoucleMenu;

class TFenetreMenu : public TWinControl {
 public:
  TFenetreMenu(TBoucleMenu& ABoucle, TMenu& AMenu, TMenuItem& ARacine, int ANiveau);
  ~TFenetreMenu() override;

  TMenu& Menu() const { return FMenu; }
  TMenuItem& Racine() const { return FRacine; }
  // 0 for the outermost window, 1 for its sub-menu...
  int Niveau() const { return FNiveau; }

  // The visible sub-items shown, their rectangles (client coordinates) and the selection (-1:
  // none).
  int NombreItems() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Item(int AIndex) const { return FItems.at(size_t(AIndex)); }
  TRect ItemRect(int AIndex) const { return FRects.at(size_t(AIndex)); }
  int ItemIndex() const { return FSelection; }
  void SetItemIndex(int AIndex);
  int ItemAPoint(TPoint AClient) const;

  // The 3-D frame around the items (on at first). Changing it keeps the window's size.
  bool Bordure() const { return FBordure; }
  void SetBordure(bool AValeur);

  // Measures the items (through OnMeasureItem) and gives the size of the window they need.
  TPoint Mesurer();

  // The window whose items are being measured or drawn, else the innermost one open, else none.
  static TFenetreMenu* Courante();
  // The menu windows open, outermost first.
  static std::vector<TFenetreMenu*> Ouvertes();

  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint(TCanvas& ACanvas) override;
  void PaintNC(TCanvas& ACanvas) override;

 private:
  void DessinerDefaut(TMenuItem& AItem, TCanvas& ACanvas, const TRect& ARect, bool ASelection);
  void Deplacer(int ASens);
  TBoucleMenu& FBoucle;
  TMenu& FMenu;
  TMenuItem& FRacine;
  int FNiveau;
  std::vector<TMenuItem*> FItems;
  std::vector<TRect> FRects;
  int FSelection = -1;
  bool FBordure = true;
};

// True while a menu window shows.
bool MenuVisible();
// Closes the open menu, if any, without choosing an item (whatever has the keyboard).
void FermerMenuOuvert();
