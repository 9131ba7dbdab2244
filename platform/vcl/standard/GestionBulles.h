#pragma once
// TGestionBulles: shows the hints of the controls. When the cursor rests HintPause milliseconds
// on a control whose Hint is not empty and whose ShowHint is on (on the application's timers), it
// fills a THintInfo, asks OnShowHint (which may change the text, the window class, the data, or
// refuse), then makes the window of the class chosen (DefaultHintWindowClass unless changed),
// sizes it by CalcHintRect and shows it with ActivateHintData under the cursor. The hint ends
// when the cursor leaves the control, after HintHidePause, or on a message its window's
// IsHintMsg accepts (and its ShouldHideHint allows). While it lives, Qt's own tooltips do not
// show. One at a time, made while the application lives; main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/standard/HintWindow.h"

class TGestionBulles {
 public:
  using TShowHintEvent = std::function<void(std::u16string& AHintStr, bool& ACanShow, THintInfo& AHintInfo)>;

  TGestionBulles();
  ~TGestionBulles();
  TGestionBulles(const TGestionBulles&) = delete;
  TGestionBulles& operator=(const TGestionBulles&) = delete;

  // The living manager, or none.
  static TGestionBulles* Instance();

  int HintPause = 500;
  int HintHidePause = 2500;
  THintWindowClass DefaultHintWindowClass;
  TShowHintEvent OnShowHint;

  // The window of the hint showing, or none.
  THintWindow* FenetreCourante() const { return FFenetre.get(); }
  // Shows the hint of the control now, as if the cursor rested on it at APoint (screen).
  void ActivateHint(TWinControl* AControle, TPoint APoint);
  void CancelHint();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  std::unique_ptr<THintWindow> FFenetre;
  std::unique_ptr<THintWindow> FAncienne;
  friend struct TImpl;
};
