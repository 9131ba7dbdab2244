#pragma once
// TbsSkinPageControl and its pages. The tabs lie in one strip TabHeight thick on any side, each as
// long as its caption plus 16 pixels (and its picture from Images, when it has one), from the first
// visible one (the others are scrolled off); side tabs are drawn as top tabs turned a quarter. The
// page area (DisplayRect) is the rest, framed, and the active page fills it inside. When tabs do
// not fit, a scroller (an up-down in a panel at the far end of the strip) scrolls them. Every step is a virtual hook: drawing the page area (DessinerZonePage), all
// tabs (DessinerOnglets), one tab (DessinerOnglet), checking, creating and freeing the scroller
// (VerifierDefileur, CreerDefileur, DetruireDefileur), the font and tab size after a skin change
// (MettreAJourPolice) and the tab index setter (SetActivePageIndex). Skin: "tab" (normal and
// active pictures, fonts) and "pagecontrol" (the page area; its "clientpicture" key is the
// rectangle tiled on the pages). Pages are created with the control as their parent and owned by
// whoever created them; a page removes itself when destroyed.
#include <memory>
#include <string>
#include <vector>

#include "platform/skinpack/SkinPanel.h"
#include "platform/skinpack/SkinUpDown.h"
#include "platform/vcl/graphique/ImageList.h"

class TbsSkinPageControl;

class TbsSkinCustomTabSheet : public TbsSkinControl {
 public:
  // A page of APageControl (added at its end; none: a page without control).
  explicit TbsSkinCustomTabSheet(TbsSkinPageControl* APageControl);
  ~TbsSkinCustomTabSheet() override;
  TbsSkinPageControl* PageControl() const { return FPageControl; }
  std::u16string Caption() const { return FCaption; }
  void SetCaption(const std::u16string& AValue);
  bool TabVisible() const { return FTabVisible; }
  // The picture of its tab in the control's Images, -1 for none.
  int ImageIndex = -1;
  void SetTabVisible(bool AValue);
  // Its place among the pages of its control.
  int PageIndex() const;

 protected:
  // The page's background: the skin's client picture tiled, else the control's colour.
  void Paint(TCanvas& ACanvas) override;

 private:
  friend class TbsSkinPageControl;
  TbsSkinPageControl* FPageControl;
  std::u16string FCaption;
  bool FTabVisible = true;
};

class TbsSkinTabSheet : public TbsSkinCustomTabSheet {
 public:
  using TbsSkinCustomTabSheet::TbsSkinCustomTabSheet;
};

enum class TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

// A picture turned a quarter: clockwise (right tabs) or counter-clockwise (left tabs).
TBitmap TournerQuart(const TBitmap& ASource, bool AHoraire);

class TbsSkinPageControl : public TbsSkinControl {
 public:
  explicit TbsSkinPageControl(TWinControl* AParent = nullptr);
  ~TbsSkinPageControl() override;

  int PageCount() const { return int(FPages.size()); }
  TbsSkinCustomTabSheet* Pages(int AIndex) const { return FPages.at(size_t(AIndex)); }
  int ActivePageIndex() const { return FActivePageIndex; }
  // Shows the page (its tab must be visible); -1 shows none. OnChange after a change.
  virtual void SetActivePageIndex(int AValue);
  // Shows the next (previous) page whose tab shows and that is enabled, round the end, the focus
  // on its first tab stop (else on the page control); false when there is none other.
  bool PageVoisine(bool ASuivante);
  TbsSkinCustomTabSheet* ActivePage() const;
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition AValue);
  int TabHeight() const { return FTabHeight; }
  void SetTabHeight(int AValue);
  // The font of the tab captions: the skin's tab font when UseSkinFont, else DefaultFont.
  TFont TabFont() const { return FTabFont; }
  // The pictures of the tabs (not owned), or none.
  const TImageList* Images = nullptr;

  // Tab geometry: the rectangle of a tab (empty when hidden or scrolled off), the number of tabs
  // that do not fit, the first visible one, the tab under a point, the page area.
  TRect TabRect(int AIndex) const;
  int HiddenTabCount() const;
  int FirstVisibleTab() const { return FFirstVisibleTab; }
  void SetFirstVisibleTab(int AValue);
  int TabAtPos(TPoint P) const;
  TRect DisplayRect() const;
  // The tab under the mouse, or -1.
  int HotTab() const { return FHotTab; }
  // The scroller's up-down, while tabs overflow.
  TbsSkinUpDown* Defileur() const { return FDefileur; }

  TNotifyEvent OnChange;
  // Asked before a change of page; may refuse it.
  std::function<void(TbsSkinPageControl* ASender, bool& AAllowChange)> OnChanging;

  void SetSkinData(TbsSkinData* AValue) override;
  void WndProc(TMessage& AMessage) override;
  void Loaded() override;

 protected:
  void Paint(TCanvas& ACanvas) override;
  void Resize() override;
  virtual void DessinerZonePage(TBitmap& B);
  virtual void DessinerOnglets(TBitmap& B);
  virtual void DessinerOnglet(int AIndex, const TRect& R, TBitmap& B, bool AHot, bool AActive);
  virtual void VerifierDefileur();
  virtual void CreerDefileur();
  virtual void DetruireDefileur();
  virtual void MettreAJourPolice();
  // Places the pages in the page area and the scroller.
  void Disposer();
  int LargeurOnglet(int AIndex) const;
  bool Cote() const { return FTabPosition == TTabPosition::tpLeft || FTabPosition == TTabPosition::tpRight; }
  // The strip of the tabs, and its length along them.
  TRect Bande() const;
  int LongueurBande() const;

  TFont FTabFont;
  TbsSkinPanel* FPanneauDefileur = nullptr;
  TbsSkinUpDown* FDefileur = nullptr;

 private:
  friend class TbsSkinCustomTabSheet;
  void AjouterPage(TbsSkinCustomTabSheet* APage);
  void RetirerPage(TbsSkinCustomTabSheet* APage);
  std::vector<TbsSkinCustomTabSheet*> FPages;
  int FActivePageIndex = -1;
  TTabPosition FTabPosition = TTabPosition::tpTop;
  int FTabHeight = 20;
  int FFirstVisibleTab = 0;
  int FHotTab = -1;
  std::unique_ptr<TbsSkinPanel> FPanneauPossede;
};
