#pragma once
// TbsSkinUpDown: two skinned buttons ("updown": "upbuttonrect", "downbuttonrect") that move
// Position by Increment within [Min, Max]; a vertical one has its up button on top, a horizontal
// one on the right; a button held repeats (TRepetitionBouton). Each change fires OnChange once.
#include "platform/skinpack/RepetitionBouton.h"
#include "platform/skinpack/SkinControl.h"

enum class TUpDownOrientation { udVertical, udHorizontal };

class TbsSkinUpDown : public TbsSkinControl {
 public:
  explicit TbsSkinUpDown(TWinControl* AParent = nullptr);
  TUpDownOrientation Orientation = TUpDownOrientation::udVertical;
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  void SetRange(int AMin, int AMax);
  void SetPosition(int AValue);
  int Increment = 1;
  TNotifyEvent OnChange;
  // After a press on the up (or right) or the down (or left) button.
  TNotifyEvent OnUpButtonClick;
  TNotifyEvent OnDownButtonClick;
  TRect UpButtonRect() const;
  TRect DownButtonRect() const;

  void WndProc(TMessage& AMessage) override;

 protected:
  void CreateControlSkinImage(TBitmap& B) override;
  void CreateControlDefaultImage(TBitmap& B) override;

 private:
  void Presser(bool AHaut);
  int FMin = 0, FMax = 100, FPosition = 0;
  TRepetitionBouton FRepetition;
};
