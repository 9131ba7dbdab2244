#pragma once
// TCustomForm: a top-level window (no system frame: the form's non-client area is its own). While
// shown modally (ShowModal) every other enabled form is disabled and the application's loop runs
// until ModalResult is set, which ShowModal returns, then gives the activation back to its owner (the
// form active before, else OwnerForm, else the main form); Close sets mrCancel. KeyPreview lets the form's
// key events see the keys of its controls first. When shown, the form takes its place by Position
// on the monitor DefaultMonitor chooses; it may stay on top of the others (FormStyle) or be a popup
// that takes no activation. ScaleBy scales its size and its controls. Main thread only.
#include <string>
#include <vector>

#include "platform/vcl/controles/Control.h"

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum class TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TWinControl* AParent = nullptr);
  ~TCustomForm() override;

  std::u16string Caption() const { return FCaption; }
  void SetCaption(const std::u16string& ACaption);
  bool KeyPreviewActif = false;
  int ModalResult() const { return FModalResult; }
  // While modal, a result other than mrNone ends the modal loop (and wakes it).
  void SetModalResult(int AResultat);
  // Shows the form modally; raises when it is already visible or when no application runs the loop.
  virtual int ShowModal();
  bool Modal() const { return FModal; }
  // Asks to close: OnCloseQuery may refuse, OnClose chooses the action (caHide by default).
  void Close();

  // Where the form goes when shown: poDesigned keeps its bounds (moved onto the monitor
  // DefaultMonitor chooses when it lies on another one), the centred kinds centre it on that
  // monitor's work area, on the whole desktop, on the main form or on OwnerForm (the main form when
  // none), kept inside the work area.
  TPosition Position = TPosition::poDesigned;
  TDefaultMonitor DefaultMonitor = TDefaultMonitor::dmActiveForm;
  TCustomForm* OwnerForm = nullptr;
  // The border and title icons the form was designed with. Forms never get a system frame here:
  // a form draws its own non-client area, and these tell it what it was meant to show.
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  unsigned BorderIcons = biSystemMenu | biMinimize | biMaximize;
  // The monitor DefaultMonitor chooses: the primary, or the one of the main or active form
  // (-1 when there is no such form, or for dmDesktop).
  int MoniteurCible() const;
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle AValeur);
  // A popup that takes no activation and never the focus when shown (drop-downs, balloons).
  bool SansActivation() const { return FSansActivation; }
  void SetSansActivation(bool AValeur);
  // Multiplies the form's size (not its place) and the bounds and font sizes of its controls by
  // M / D, rounded.
  void ScaleBy(int M, int D);
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int AValeur);
  void SetClientHeight(int AValeur);

  // Normal, minimised or maximised (kept for a hidden form until it shows).
  TWindowState WindowState() const;
  void SetWindowState(TWindowState AValeur);

  // The main form: the first form created, unless set.
  static TCustomForm* MainForm();
  static void SetMainForm(TCustomForm* AForme);
  // The form of the active window, or none.
  static TCustomForm* ActiveForm();
  // The control holding the form's focus (or that will when the form is activated), or none.
  TWinControl* ActiveControl() const;

  std::function<void(TCustomForm* ASender, bool& ACanClose)> OnCloseQuery;
  std::function<void(TCustomForm* ASender, TCloseAction& AAction)> OnClose;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnCreate;

  // The forms alive, in creation order.
  static const std::vector<TCustomForm*>& Formes();

  void DefaultHandler(TMessage& AMessage) override;
  void SetVisible(bool AVisible) override;

 protected:
  virtual void DoShow();
  virtual void DoHide();
  // Places the form by Position, just before it shows.
  virtual void AppliquerPosition();
  bool KeyPreview() const override { return KeyPreviewActif; }

 private:
  std::u16string FCaption;
  int FModalResult = mrNone;
  bool FModal = false;
  TFormStyle FFormStyle = TFormStyle::fsNormal;
  bool FSansActivation = false;
};

// The global component lookup: finders registered by modules, asked in their registration order
// for a component of that name (the first answer wins). Main thread only.
using TFindGlobalComponent = std::function<TWinControl*(const std::u16string& AName)>;
// The number to unregister it with.
int RegisterFindGlobalComponentProc(TFindGlobalComponent AProc);
void UnRegisterFindGlobalComponentProc(int ANumero);
TWinControl* FindGlobalComponent(const std::u16string& AName);

// A * M / D rounded to the nearest, halves away from zero (0 when D is 0).
int MulDiv(int A, int M, int D);

// A window operation refused in the window's state (a visible form made modal, a second menu
// opened). Named apart from the program's EInvalidOperation, which this layer cannot see.
class EOperationFenetre : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
