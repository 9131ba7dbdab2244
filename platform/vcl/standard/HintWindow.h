#pragma once
// THintWindow: the window of a tooltip, a borderless top-level window that takes no activation
// and never the focus, showing its caption in the tooltip colours. Derived classes change its
// size (CalcHintRect), its shape and painting (Paint, SetWindowRgn), what they do with the data of
// a showing (ActivateHintData, which takes the data over) and which messages end it (IsHintMsg:
// by default keys, clicks, the wheel and activation changes). Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/controles/Control.h"

constexpr TColor clInfoBk = 0xE1FFFF, clInfoText = clBlack;

// The data a hint manager hands to the hint window of one showing.
class THintData {
 public:
  virtual ~THintData() = default;
};

class THintWindow : public TWinControl {
 public:
  THintWindow();

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& AValeur);

  // The rectangle (from 0, 0) the text needs, at most AMaxWidth wide.
  virtual TRect CalcHintRect(int AMaxWidth, const std::u16string& AHint, const THintData* AData);
  // Shows the window at ARect (screen coordinates) with that text, without taking the focus.
  virtual void ActivateHint(const TRect& ARect, const std::u16string& AHint);
  virtual void ActivateHintData(const TRect& ARect, const std::u16string& AHint, std::unique_ptr<THintData> AData);
  // True when that message, arriving while the hint shows, ends it.
  virtual bool IsHintMsg(const TMessage& AMessage) const;
  // Whether the hint may be hidden now.
  virtual bool ShouldHideHint() const { return true; }
  virtual void ReleaseHandle() { Hide(); }
  const THintData* HintData() const { return FData.get(); }

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  std::u16string FCaption;
  std::unique_ptr<THintData> FData;
};

// The process's own switch of tooltip animation (Qt's tooltip effects): hint windows that must
// show at once turn it off around their showing. The desktop's settings are never touched, so
// nothing stays off after a crash.
bool AnimationBulles();
void SetAnimationBulles(bool AActive);

// Makes the hint window of one showing.
using THintWindowClass = std::function<std::unique_ptr<THintWindow>()>;

// What a hint manager asks the show-hint handler about one hint, which may change any of it.
struct THintInfo {
  TWinControl* HintControl = nullptr;
  THintWindowClass HintWindowClass;
  // The screen point the window goes to (under the cursor by default) and its widest text.
  TPoint HintPos;
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  // The hint ends when the cursor leaves this rectangle (screen coordinates).
  TRect CursorRect;
  TPoint CursorPos;
  int HideTimeout = 0;
  std::u16string HintStr;
  std::unique_ptr<THintData> HintData;
};
