#pragma once
// The control that shows one THtmlDocument in a scrolling window: TKvDrawingZone, a surface that
// paints into an off-screen bitmap through OnCustomDraw, and TKvHTMLViewer, which measures the
// document, sizes itself and its zone to it (an automatic width and a maximum height may be set),
// paints it, scrolls it, follows the mouse over links and form elements, lets the user type into
// text inputs, tick boxes, pick in selects and press buttons, opens web links through the
// launcher's rule (http, https and mailto only) and reports buttons to its owner. A debugging
// window lists the node tree. Main thread only.
#include <functional>
#include <memory>

#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/Control.h"
#include "ui/lists/html/HtmlDocument.h"

class TListBox;
class TPopupMenu;
class TMenuItem;
class TFHtmlDebugger;

enum TDrawContext : unsigned { dcSelected = 1, dcDrag = 2, dcPrint = 4 };
using TDrawContexts = unsigned;

class TKvCustomDrawingZone : public TWinControl {
 public:
  explicit TKvCustomDrawingZone(TWinControl* AParent = nullptr);
  ~TKvCustomDrawingZone() override;

  // The bitmap's canvas when double-buffered, else none outside a paint (the control's).
  TCanvas& GetDrawCanvas();
  // Not double-buffered: the control takes the size; else the bitmap is cut or grown to it, the
  // new strips filled with the brush.
  void SetDrawSize(int W, int H);
  // Draws the contents again, then repaints the control.
  void RepaintZone();
  // Shows the bitmap again, erasing what was drawn on the window directly.
  void RefreshFromBuffer();
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool AValeur);
  TDrawContexts DrawContexts() const { return FDrawContexts; }
  const TBitmap& Buffer() const { return FBuffer; }
  void WndProc(TMessage& AMessage) override;

 protected:
  virtual void EraseBackground(TCanvas& ACanvas);
  virtual void DrawContents(TCanvas& ACanvas);
  void Paint(TCanvas& ACanvas) override;
  void Resize() override;

 private:
  TBitmap FBuffer;
  std::unique_ptr<TCanvas> FCanvasBuffer;
  bool FDoubleBuffered = true;
  bool FPainted = false;
  TDrawContexts FDrawContexts = 0;
};

class TKvDrawingZone : public TKvCustomDrawingZone {
 public:
  using TKvCustomDrawEvent = std::function<void(TWinControl* ASender, TCanvas& ACnvs, TDrawContexts ADrawContexts)>;
  using TKvCustomDrawingZone::TKvCustomDrawingZone;
  TKvCustomDrawEvent OnCustomDraw;

 protected:
  void DrawContents(TCanvas& ACanvas) override;
};

// The private message that repaints the viewer's drawing zone.
constexpr unsigned WM_REPEINDRE_ZONE_HTML = WM_USER + 0x1000;
// The zone is never taller than this many pixels (its bitmap would be): a longer document is cut.
constexpr int HauteurMaxZoneHtml = 32000;

class TKvHTMLViewer : public TWinControl {
 public:
  using TKvHTMLViewerEvent = std::function<void(TKvHTMLViewer* ASender, THtmlContent* AHtmlContent)>;

  explicit TKvHTMLViewer(TWinControl* AParent = nullptr);
  ~TKvHTMLViewer() override;

  // Parses the text and lays the viewer out; false when it produced no node.
  bool SetHTML(const std::u16string& AText);
  // The width the viewer takes from its content (0: its own) and its largest height (0: none),
  // applied at the next layout.
  void SetDimensionsAuto(int ALargeur, int AHauteurMax);
  // Parses the document again and lays the viewer out; the parse result.
  bool Actualiser();
  THtmlDocument& Document() { return *FDocument; }
  TKvDrawingZone& Zone() { return *FZone; }
  // The drop-down of selects, the popup menu (not attached: a host assigns it) and its items.
  TListBox& ListeDeroulante() { return *FListe; }
  TPopupMenu& Menu() { return *FMenu; }
  TMenuItem* ItemContours() const { return FItemContours; }
  TMenuItem* ItemDebugger() const { return FItemDebugger; }
  TMenuItem* ItemNavigation() const { return FItemNavigation; }
  TFHtmlDebugger* Debugger() const { return FDebugger.get(); }
  // Shows (or frees) the debugging window.
  void AfficherDebugger(bool AShow);

  // True: the document's font sizes apply; false: the canvas's.
  bool HTMLFontSize = true;
  bool CompactMode = false;
  // Where the view is scrolled (the zone's top is at minus this).
  int Defilement() const { return FDefilement; }
  void DefilerA(int APosition);

  TKvHTMLViewerEvent OnButtonClick;
  // After each layout (for hosts that size themselves on the viewer).
  TNotifyEvent OnMiseEnPage;

  void WndProc(TMessage& AMessage) override;
  void Loaded() override;

 protected:
  void Resize() override;

 private:
  TypeDrawOptions GetDrawOptions(bool AMesure) const;
  void AjusterTaille();
  void DessinerZone(TCanvas& ACanvas);
  void SourisBas(TMouseButton ABouton, TShiftState AShift, int X, int Y);
  void SourisHaut(TMouseButton ABouton, TShiftState AShift, int X, int Y);
  void SourisDeplacee(TShiftState AShift, int X, int Y);
  bool Touche(uint16_t AKey);
  void MettreAJourBarre();
  void CacherListe();
  void ChoisirDansListe();
  void SurlignerContenu(THtmlContent* ANode);

  std::unique_ptr<THtmlDocument> FDocument;
  TKvDrawingZone* FZone;
  TListBox* FListe;
  std::unique_ptr<TPopupMenu> FMenu;
  TMenuItem* FItemContours = nullptr;
  TMenuItem* FItemDebugger = nullptr;
  TMenuItem* FItemNavigation = nullptr;
  std::unique_ptr<TFHtmlDebugger> FDebugger;
  TTimer FTimer;
  THtmlContent* FSelectCourant = nullptr;
  int FLargeurAuto = 0;
  int FHauteurMax = 0;
  bool FMisEnPage = false;
  int FDefilement = 0;
};
