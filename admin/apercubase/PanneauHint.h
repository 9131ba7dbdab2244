#pragma once
// The hint panel of the object-base browser's grid: a cell's whole value shown next to the mouse,
// in a memo of 300 × 300 pixels when it is an XML text ("<?xml"), else in the HTML viewer, with a
// close button "X". It hides itself 5 seconds after it shows, unless it is clicked. The panel
// owns its controls; its parent (the window) owns it. Main thread only.
#include <memory>

#include "foundation/support/Types.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/standard/Panel.h"

class TKvHTMLViewer;
class TMemo;

class TPanneauHint : public TPanel {
 public:
  explicit TPanneauHint(TWinControl* AParent);
  ~TPanneauHint() override;

  // Shows the text with its top left corner near (X, Y) of the parent's client area, kept inside it.
  void Montrer(const String& ATexte, int X, int Y);
  void Cacher();
  // A click on the panel keeps it open.
  void Garder();
  bool EnMemo() const { return FEnMemo; }
  const String& Texte() const { return FTexte; }
  TWinControl& BoutonFermer() const { return *FFermer; }

 private:
  std::unique_ptr<TKvHTMLViewer> FHtml;
  std::unique_ptr<TMemo> FMemo;
  std::unique_ptr<TPanel> FFermer;
  TTimer FExpiration;
  String FTexte;
  bool FEnMemo = false;
};
