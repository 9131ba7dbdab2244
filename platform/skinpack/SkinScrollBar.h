#pragma once
// TbsSkinScrollBar: a skinned scroll bar ("vscrollbar" or "hscrollbar" by Kind). Two buttons at
// the ends, the track between them and the thumb, whose length follows PageSize when it is not 0.
// Position stays within [Min, Max - PageSize + 1] (Max with no page); each change fires OnChange
// once. A press on a button moves by SmallChange (OnUpButtonClick, OnDownButtonClick), on the
// track by LargeChange (OnPageUp, OnPageDown), again and again while held (TRepetitionBouton; on
// the track until the thumb reaches the mouse); the thumb follows the mouse while held. Skin keys:
// "upbuttonrect", "downbuttonrect", "thumbrect", the track being "skinrect" by its resize mode.
#include "platform/skinpack/RepetitionBouton.h"
#include "platform/skinpack/SkinControl.h"

enum class TScrollBarKind { sbHorizontal, sbVertical };

class TbsSkinScrollBar : public TbsSkinControl {
 public:
  explicit TbsSkinScrollBar(TWinControl* AParent = nullptr, TScrollBarKind AKind = TScrollBarKind::sbVertical);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind AValue);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int PageSize() const { return FPageSize; }
  int Position() const { return FPosition; }
  // Bounds and page at once (Max below Min is taken as Min); the position is clamped into them.
  void SetRange(int AMin, int AMax, int APageSize = 0);
  void SetPosition(int AValue);
  int SmallChange = 1;
  int LargeChange = 1;
  // The highest position: Max - PageSize + 1 with a page, else Max.
  int MaxPosition() const;
  bool CanScrollUp() const { return FPosition > FMin; }
  bool CanScrollDown() const { return FPosition < MaxPosition(); }

  TNotifyEvent OnChange;
  TNotifyEvent OnUpButtonClick;
  TNotifyEvent OnDownButtonClick;
  TNotifyEvent OnPageUp;
  TNotifyEvent OnPageDown;
  // After the mouse released the thumb.
  TNotifyEvent OnLastChange;
  // Asked at each press on the buttons, the track or the thumb: False leaves the bar as it is
  // (the mouse events still fire).
  std::function<bool(TbsSkinScrollBar* ASender)> PeutDefiler;

  // Geometry in client coordinates.
  TRect UpButtonRect() const;
  TRect DownButtonRect() const;
  TRect TrackRect() const;
  TRect ThumbRect() const;

  void WndProc(TMessage& AMessage) override;

 protected:
  void CreateControlSkinImage(TBitmap& B) override;
  void CreateControlDefaultImage(TBitmap& B) override;
  // Paints the track in B's rectangle R (the skin's track picture by its mode by default).
  virtual void DessinerPiste(TBitmap& B, const TRect& R);
  // The length of the buttons along the bar.
  int LongueurBouton() const;
  bool Vertical() const { return FKind == TScrollBarKind::sbVertical; }

 private:
  void Deplacer(int ADelta, const TNotifyEvent& AEvenement);
  int PositionDepuisPoint(int ACoordonnee) const;
  TScrollBarKind FKind;
  int FMin = 0, FMax = 100, FPageSize = 0, FPosition = 0;
  bool FGlisse = false;
  int FDecalageGlisse = 0;
  TRepetitionBouton FRepetition;
};
