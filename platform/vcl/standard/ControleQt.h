#pragma once
// TControleQt: a windowed control whose client area is filled by a Qt widget (a line edit, a
// text edit, a tree...) that the derived class makes. The widget's keys and focus changes go
// through the control's messages first (WM_KEYDOWN, WM_CHAR, WM_SETFOCUS, WM_KILLFOCUS), so that
// OnKeyDown, the form's KeyPreview and the derived class see them; what DefaultHandler gives back
// goes on to the widget. OnEnter and OnExit follow the focus between controls (not a window's
// activation or deactivation); the widget takes Font when it shows.
// Main thread only.
#include "platform/vcl/controles/Control.h"

class TControleQt : public TWinControl {
 public:
  explicit TControleQt(TWinControl* AParent = nullptr);
  ~TControleQt() override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TNotifyEvent OnChange;

  // The Qt widget (for the platform layer and the tests' input).
  QWidget* Interieur() const { return FInterieur; }
  void SetFocus();
  bool Focused() const;
  // Gives Font to the widget (done each time it shows, and once loaded).
  void AppliquerPolice();
  void Loaded() override { AppliquerPolice(); }

  void DefaultHandler(TMessage& AMessage) override;

 protected:
  // Puts the widget in the client area (the control owns it); called once by the derived class.
  void Installer(QWidget* AInterieur);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void Change();

 private:
  QWidget* FInterieur = nullptr;
  class TFiltre;
  TFiltre* FFiltre = nullptr;
  // The focus message under way comes from a window (de)activation.
  bool FChangementFenetre = false;
};
