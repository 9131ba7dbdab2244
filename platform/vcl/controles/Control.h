#pragma once
// TWinControl: a windowed control. Its window is a frame widget holding a client widget placed at
// the rectangle that WM_NCCALCSIZE answers; WM_NCPAINT paints the frame around it, WM_PAINT the
// client (Paint, OnPaint). Every Qt event of both widgets becomes a TMessage through the virtual
// WndProc; DefaultHandler does the platform's handling and hands what it does not handle back to
// Qt. Mouse input is hit-tested first (WM_NCHITTEST): HTCLIENT gives client messages at client
// coordinates, other codes non-client ones; HTCAPTION and the edge codes start a system move or
// resize. Children are placed in their parent's client area. Main thread only; a control owns its
// widgets, and destroying a parent destroys the children it owns.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/MenuContextuel.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Region.h"

class QWidget;

// What the last system move or resize request of a window was, and whether the windowing system
// took it (the offscreen platform never does).
struct TDemandeSysteme {
  enum TNature { Aucune, Deplacement, Redimensionnement } Nature = Aucune;
  LRESULT CodeHit = HTNOWHERE;
  bool Acceptee = false;
};

// A window scroll bar: its range, page (0: none) and position.
struct TScrollInfo {
  int Min = 0;
  int Max = 0;
  int Page = 0;
  int Pos = 0;
  bool operator==(const TScrollInfo&) const = default;
};

// The system sizes this layer answers (SM_CXVSCROLL: width of a vertical scroll bar,
// SM_CYHSCROLL: height of a horizontal one, SM_CYVSCROLL: height of a vertical one's arrow, in pixels).
constexpr int SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYVSCROLL = 20;
int GetSystemMetrics(int AIndex);

// WM_ERASEBKGND and WM_PAINT may carry in WParam the canvas to draw into (WParamCanvas); without
// one they draw into the paint under way.
inline WPARAM WParamCanvas(TCanvas* ACanvas) { return reinterpret_cast<WPARAM>(ACanvas); }

// Where a child goes in its parent's client area (AlignControls): alTop and alBottom take the whole
// width left, alLeft and alRight the whole height left, alClient what remains.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Where a dragged object is over a drop target: coming in, leaving, moving inside.
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// Bounds on a control's size; 0: no bound.
struct TSizeConstraints {
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MaxHeight = 0;
};

class TWinControl {
 public:
  using TNotifyEvent = std::function<void(TWinControl* ASender)>;
  using TMouseEvent = std::function<void(TWinControl* ASender, TMouseButton, TShiftState, int X, int Y)>;
  using TMouseMoveEvent = std::function<void(TWinControl* ASender, TShiftState, int X, int Y)>;
  using TKeyEvent = std::function<void(TWinControl* ASender, uint16_t& AKey, TShiftState)>;
  // A character typed; set to 0, it is consumed.
  using TKeyPressEvent = std::function<void(TWinControl* ASender, char16_t& AKey)>;
  using TPaintEvent = std::function<void(TWinControl* ASender, TCanvas& ACanvas)>;

  // A control placed in AParent's client area (none: a top-level window, hidden until shown).
  explicit TWinControl(TWinControl* AParent = nullptr);
  virtual ~TWinControl();
  TWinControl(const TWinControl&) = delete;
  TWinControl& operator=(const TWinControl&) = delete;

  // Messages.
  virtual void WndProc(TMessage& AMessage);
  virtual void DefaultHandler(TMessage& AMessage);
  LRESULT Perform(unsigned AMsg, WPARAM AWParam = 0, LPARAM ALParam = 0);
  // Queues the message for this control; dropped when the control is destroyed first.
  void PostMessage(unsigned AMsg, WPARAM AWParam = 0, LPARAM ALParam = 0);

  // Tree.
  TWinControl* Parent() const { return FParent; }
  int ControlCount() const { return static_cast<int>(FEnfants.size()); }
  TWinControl* Controls(int AIndex) const { return FEnfants.at(size_t(AIndex)); }
  // Takes ownership of a child created with this control as its parent.
  void Posseder(std::unique_ptr<TWinControl> AEnfant);
  // Moves the control into AParent's client area (none: a top-level window), keeping its bounds,
  // its own visibility and its owner; both parents realign their children. A parent inside the
  // control itself is refused (std::invalid_argument).
  void SetParent(TWinControl* AParent);
  std::u16string Name;

  // Geometry: bounds in the parent's client coordinates (screen for a window).
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }
  // The client area: (0, 0, client width, client height), and its place in the window.
  TRect ClientRect() const;
  TRect ClientDansFenetre() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;
  // Asks WM_NCCALCSIZE again and moves the client widget; the frame is repainted.
  void InvalidateNC();
  // The inset of the client area that the default WM_NCCALCSIZE applies on each side.
  int BorderWidth() const { return FBorderWidth; }
  virtual void SetBorderWidth(int AValeur);

  bool Visible() const;
  virtual void SetVisible(bool AVisible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Whether the control takes input: its own state and its parents'.
  bool Enabled() const;
  // Its own state, as SetEnabled left it, whatever its parents'.
  bool EnabledPropre() const;
  // Sends CM_ENABLEDCHANGED when the control's own state changes.
  void SetEnabled(bool AEnabled);
  // The keyboard focus: whether the control may take it (shown and enabled, its parents too),
  // whether it has it, and taking it.
  bool CanFocus() const;
  bool Focused() const;
  void SetFocus();
  // The keyboard order. TabStop: Tab stops on the control when it may take the focus (off by
  // default, on for the controls that take input). TabOrder: the control's rank among its
  // parent's children, their order of creation (or of description) unless set; setting it moves
  // the control to that rank (bounded), the others keeping their order.
  bool TabStop = false;
  int TabOrder() const;
  void SetTabOrder(int ARang);
  // The children in tab order.
  std::vector<TWinControl*> EnfantsOrdreTab() const;
  // The control Tab reaches from ACourant (none, or not in this control: from the start) in this
  // control's tree, forward or back, round the end: shown, enabled, a tab stop when AArretsSeuls,
  // and able to take the focus; none when there is none other.
  TWinControl* FindNextControl(TWinControl* ACourant, bool AAvant, bool AArretsSeuls) const;
  // Gives the focus to it; false when there was none.
  bool SelectNext(TWinControl* ACourant, bool AAvant, bool AArretsSeuls = true);
  // The control of the program's windows that holds the keyboard focus, or none.
  static TWinControl* ControleDuFocus();
  TColor Color() const { return FColor; }
  // Also ends ParentColor; the children that follow their parent's colour take it.
  void SetColor(TColor AColor);
  // With True the control takes its parent's colour now and whenever the parent's changes.
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool AValeur);
  TFont Font;
  // Sets Font, ends ParentFont and sends CM_FONTCHANGED; the children that follow their parent's
  // font take it (each with CM_FONTCHANGED).
  void SetFont(const TFont& AFont);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool AValeur);

  // Alignment in the parent: setting it realigns the parent's children.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign AAlign);
  // Places the aligned children again (done on every size change of the control).
  void Realign();
  // SetBounds keeps the size within them; setting them applies them at once.
  const TSizeConstraints& Constraints() const { return FConstraints; }
  void SetConstraints(const TSizeConstraints& AConstraints);
  // Sends the message to every child (in their order), with its result left in AMessage.
  void Broadcast(TMessage& AMessage);
  // The class the window was made of (its exact C++ class, as the window class a platform
  // registers under a class's name: each derived class has its own).
  std::string NomClasseFenetre() const;
  std::u16string Hint() const { return FHint; }
  void SetHint(const std::u16string& AHint);

  // Painting.
  virtual void Invalidate();
  // Marks a part of the client area to repaint.
  void InvalidateRect(const TRect& R);
  // Paints what is invalid now.
  void Update();
  void Repaint() { Invalidate(); Update(); }
  // The canvas of the paint under way, else none.
  TCanvas* Canvas() const;
  // The canvas a WM_PAINT or WM_ERASEBKGND message draws into: the one it carries, else Canvas().
  TCanvas* CanvasDuMessage(const TMessage& AMessage) const;
  // A canvas over the whole window usable outside a paint: what it draws shows at the next paint
  // (the windowing system paints only there). Valid until ReleaseDC.
  TCanvas& GetWindowDC();
  void ReleaseDC();
  // Scrolls the client area's pixels by (DX, DY); the uncovered part is repainted.
  void ScrollWindow(int DX, int DY);
  // The same for the pixels of R only (client coordinates).
  void ScrollWindow(int DX, int DY, const TRect& R);
  // Window scroll bars, in the non-client area beside the client (the default WM_NCCALCSIZE gives
  // them their room). A bar shows when it is allowed (SetBarresPermises, the window's scroll
  // styles) and its range exceeds its page (with no page: Max > Min); showing or hiding one moves
  // the client and sends WM_SIZE. Clicks on a bar send WM_HSCROLL or WM_VSCROLL with the SB_ code
  // (arrows: line, track: page, thumb: SB_THUMBTRACK while dragged then SB_THUMBPOSITION, each
  // action followed by SB_ENDSCROLL); the control moves the position itself.
  void SetBarresPermises(bool AHorizontale, bool AVerticale);
  bool BarrePermise(int ABarre) const;
  void SetScrollInfo(int ABarre, const TScrollInfo& AInfo);
  TScrollInfo GetScrollInfo(int ABarre) const;
  void SetScrollRange(int ABarre, int AMin, int AMax);
  void SetScrollPos(int ABarre, int APos);
  int GetScrollPos(int ABarre) const { return GetScrollInfo(ABarre).Pos; }
  bool ScrollBarShown(int ABarre) const;
  // The rectangle of a shown bar in window coordinates (empty when hidden).
  TRect RectBarre(int ABarre) const;

  // The cursor shown over the client area (a number of the screen's cursor table). WM_SETCURSOR
  // comes before every mouse move (LParam: hit-test code, message); by default it shows Cursor over
  // the client area; a control may show another one with AppliquerCurseur and answer 1.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor ACurseur);
  void AppliquerCurseur(TCursor ACurseur);
  // The cursor shown now over the client area.
  TCursor CurseurAffiche() const { return FCurseurAffiche; }

  // The window region (a copy is kept): outside it nothing shows and no mouse input arrives.
  // None: the whole window.
  void SetWindowRgn(const TRegion* ARegion, bool ARedessiner = true);
  const TRegion* WindowRgn() const { return FRegion.get(); }
  // The window as it shows: frame, client, children; outside its region the pixels are
  // transparent.
  TBitmap Capturer();

  // Paints AControl's parent, as it lies under AControl, into ACanvas (AControl's surface):
  // the state of the canvas is saved, its origin moved by (-Left, -Top), clipped to the parent's
  // client area; the parent erases its background into it (WM_ERASEBKGND, LParam given) and,
  // with APeindre, receives AMessage (WM_PAINT by default) with the canvas; the state is restored.
  // Nothing without a parent.
  static void PeindreFondParent(TCanvas& ACanvas, TWinControl* AControl, bool APeindre, unsigned AMessage = WM_PAINT,
                                LPARAM ALParamEffacement = 0);

  // Called once after a stored description has set the control up (its children included).
  virtual void Loaded() {}
  // True while a stored description is being read into the control.
  bool EnChargement = false;

  // Puts the control's window in its parent's non-client area (the parent's frame, at window
  // coordinates) instead of its client area; the mouse goes through it to the parent, whose
  // hit test decides (a title band in a form's frame).
  void PlacerHorsClient();

  // System move and resize of the window holding this control, as asked by non-client presses.
  virtual bool StartSystemMove();
  virtual bool StartSystemResize(LRESULT ACodeHit);
  const TDemandeSysteme& DerniereDemandeSysteme() const { return FDemandeSysteme; }

  // The context menu. WM_CONTEXTMENU comes at the right button's release (the control's
  // DefaultHandler) and with the menu key or Shift+F10 left by the key handlers (point (-1, -1)).
  // By default OnContextPopup runs first (AMousePos in client coordinates, (-1, -1) from the
  // keyboard); when it leaves the menu, PopupMenu opens when it has AutoPopup (at the point, or at
  // the client's top-left corner from the keyboard, after WM_CANCELMODE); otherwise the message
  // goes to the parent. The answer is 1 when a control handled it. PopupMenu is not owned.
  using TContextPopupEvent = std::function<void(TWinControl* ASender, TPoint AMousePos, bool& AHandled)>;
  TMenuContextuel* PopupMenu = nullptr;
  TContextPopupEvent OnContextPopup;
  // Whether the hint manager shows this control's hint (and its parent's over it).
  bool ShowHint = true;

  // Drag and drop between controls (driven by TGlissement, Glissement.h). X and Y are in the
  // control's client coordinates. DragOver asks a target whether it takes what ASource drags:
  // AAccept is True exactly when OnDragOver is assigned, which may change it; DragDrop drops it
  // (OnDragDrop); EndDrag tells the source where the drag ended (no target: nothing took it).
  using TDragOverEvent =
      std::function<void(TWinControl* ASender, TWinControl* ASource, int X, int Y, TDragState AState, bool& AAccept)>;
  using TDragDropEvent = std::function<void(TWinControl* ASender, TWinControl* ASource, int X, int Y)>;
  using TEndDragEvent = std::function<void(TWinControl* ASender, TWinControl* ATarget, int X, int Y)>;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  virtual void DragOver(TWinControl* ASource, int X, int Y, TDragState AState, bool& AAccept);
  virtual void DragDrop(TWinControl* ASource, int X, int Y);
  virtual void EndDrag(TWinControl* ATarget, int X, int Y);

  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TPaintEvent OnPaint;
  TNotifyEvent OnResize;

  // The widgets (for the platform layer and the tests' input).
  QWidget* Handle() const;
  QWidget* ClientHandle() const;
  // The control whose frame or client widget is AWidget or holds it.
  static TWinControl* DepuisWidget(const QWidget* AWidget);

  struct TImpl;
  TImpl& Impl() const { return *FImpl; }

 protected:
  // Whether a press on the control gives it the focus (the default). Off, a press leaves the
  // keyboard where it was, as a press on a window's background, a panel or a label does: forms,
  // panels, frames, labels and pictures switch it off; a control built on them that takes input
  // switches it on again. Tab and SetFocus give the focus either way.
  void SetFocusAuClic(bool APrend);
  // Paints the client area; by default fills it with Color.
  virtual void Paint(TCanvas& ACanvas);
  // Paints the frame outside the client area; by default fills it with Color.
  virtual void PaintNC(TCanvas& ACanvas);
  virtual void Resize();
  // The rectangle in which the aligned children are placed: the client rectangle by default.
  virtual void AdjustClientRect(TRect& ARect) const;
  // Places the visible aligned children in ARect (from AdjustClientRect): alTop, then alBottom,
  // alLeft, alRight and alClient, each kind in the children's order; ARect shrinks as they go.
  virtual void AlignControls(TRect& ARect);
  // A character typed (WM_CHAR): the KeyPreview form's OnKeyPress first, then the control's.
  virtual void KeyPress(char16_t& AKey);
  // The form whose KeyPreview sees the keys of this control first, or none.
  virtual TWinControl* FormeApercu() const;
  virtual bool KeyPreview() const { return false; }
  // OnContextPopup; AHandled set keeps the menu from opening.
  virtual void DoContextPopup(TPoint AMousePos, bool& AHandled);
  // The standard double click: OnDblClick (at a double press, before the mouse-down event).
  virtual void DblClick();

 private:
  friend class TCadreWidget;
  friend class TClientWidget;
  void RetirerEnfant(TWinControl* AEnfant);
  void ParentRealigne();
  std::unique_ptr<TImpl> FImpl;
  TWinControl* FParent = nullptr;
  std::vector<TWinControl*> FEnfants;
  std::vector<std::unique_ptr<TWinControl>> FPossedes;
  int FBorderWidth = 0;
  TColor FColor = 0xF0F0F0;
  bool FParentColor = false;
  bool FParentFont = false;
  TAlign FAlign = TAlign::alNone;
  TSizeConstraints FConstraints;
  bool FAlignementEnCours = false;
  std::u16string FHint;
  std::unique_ptr<TRegion> FRegion;
  TDemandeSysteme FDemandeSysteme;
  bool FClicArme = false;
  // The rank set by SetTabOrder (-1: the place among the children).
  int FTabOrder = -1;
  TCursor FCursor = crDefault;
  TCursor FCurseurAffiche = crDefault;
  // The scroll bars; the part of a click in a bar.
  void ActualiserBarres();
  void CliquerBarre(int ABarre, TPoint APointFenetre);
  void PeindreBarres(TCanvas& ACanvas);
};
