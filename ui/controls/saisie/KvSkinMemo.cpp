/*
 * Keeps a memo and an optional outside scroll bar in step, in both directions. Typing, resizing,
 * the wheel and the editor's own scrolling end in MettreAJourBarreVerticale, which copies the line
 * count and first visible line into the bar. The bar's OnChange goes the other way, through
 * SetPositionVerticale. WndProc takes the wheel and, without a PopupMenu, the context menu before
 * TMemo sees them.
 */
#include "ui/controls/saisie/KvSkinMemo.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/saisie/MemoCommun.h"
#include "ui/controls/skins/JeuxPredefinis.h"

TKvSkinMemo::TKvSkinMemo(TWinControl* AParent)
    : TMemo(AParent),
      FArrondi(std::make_unique<TKvCustomArrondi>(this)),
      FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)) {
  ArrondirMemo(*FArrondi, true);
  FArrondi->SetLargeurBordure(1);
  FArrondi->GetCouleurBordure()->CouleurActive = KGrisBordureDefaut;
  FArrondi->GetCouleurBordure()->CouleurInactive = KGrisBordureDefaut;
  // The memo keeps its colours when a skin is applied.
  FKvSkinInformations->OnInitialiseSkinData = [](TKvbsSkinData*) {};
  SetScrollBars(TScrollStyle::ssNone);
  SetBorderWidth(1);
  Editeur()->setFrameShape(QFrame::NoFrame);
  Editeur()->document()->setDocumentMargin(0);
  // FFiltre is also the context object of the connection below, so that connection ends when
  // FFiltre is destroyed.
  FFiltre = InstallerFiltreMemo(*this, [this](int ADelta) { Molette(ADelta); });
  // The editor's own scrolling (caret, selection) moves the bar too.
  QObject::connect(Editeur()->verticalScrollBar(), &QScrollBar::valueChanged, FFiltre, [this] { MettreAJourBarreVerticale(); });
}

TKvSkinMemo::~TKvSkinMemo() {
  // The handler captures this memo, and the bar may outlive it. A bar that is still linked must
  // exist at this point.
  if (FVScrollBar != nullptr) FVScrollBar->OnChange = nullptr;
  RetirerFiltreMemo(*this, FFiltre);
}

int TKvSkinMemo::LignesParPage() const { return LignesParPageMemo(*this); }

void TKvSkinMemo::SetVScrollBar(TbsSkinScrollBar* AScrollBar) {
  if (FVScrollBar != nullptr && FVScrollBar != AScrollBar) FVScrollBar->OnChange = nullptr;
  FVScrollBar = AScrollBar;
  if (AScrollBar == nullptr) return;
  AScrollBar->SetRange(0, 0, 0);
  AScrollBar->SetPosition(0);
  AScrollBar->OnChange = [this](TWinControl*) {
    SetPositionVerticale(FVScrollBar->Position());
    Invalidate();
  };
  MettreAJourBarreVerticale();
}

void TKvSkinMemo::MettreAJourBarreVerticale() {
  if (FVScrollBar == nullptr) return;
  if (!Visible()) {
    FVScrollBar->Hide();
    return;
  }
  const int nombre = LineCount(), premiere = PremiereLigneVisible(), page = LignesParPage();
  // Moving the bar here must not scroll the memo back.
  TNotifyEvent changement = std::move(FVScrollBar->OnChange);
  // A moved-from function object is not guaranteed to be empty, so it is cleared explicitly.
  FVScrollBar->OnChange = nullptr;
  // With 30 lines and 10 shown, the range is 0 to 30 with a page of 11; with 10 lines and 10
  // shown, the bar is reset and hidden.
  if (page < nombre) {
    FVScrollBar->SetRange(0, nombre, page + 1);
    FVScrollBar->SetPosition(premiere);
    FVScrollBar->Show();
  } else {
    FVScrollBar->SetRange(0, 0, 0);
    FVScrollBar->SetPosition(0);
    FVScrollBar->Hide();
  }
  FVScrollBar->OnChange = std::move(changement);
}

void TKvSkinMemo::Molette(int ADelta) {
  const int premiere = PremiereLigneVisible();
  SetPositionVerticale(ADelta > 0 ? std::max(0, premiere - 1) : premiere + 1);
  MettreAJourBarreVerticale();
}

void TKvSkinMemo::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_ERASEBKGND) FKvSkinInformations->InitSiNecessaire();
  if (AMessage.Msg == WM_MOUSEWHEEL) {
    // HIWORD is unsigned; the cast brings back the sign, so 0xFF88 becomes -120 and scrolls down.
    Molette(static_cast<int16_t>(HIWORD(AMessage.WParam)));
    AMessage.Result = 0;
    return;
  }
  if (AMessage.Msg == WM_CONTEXTMENU && PopupMenu == nullptr) {
    OuvrirMenuMemo(*this, AMessage, CreerMenuContexte(), OnPopup);
    return;
  }
  TMemo::WndProc(AMessage);
}

TKvSkinPopupMenu* TKvSkinMemo::CreerMenuContexte() { return ConstruireMenuMemo(FMenuContexte, *this); }

void TKvSkinMemo::Change() {
  TMemo::Change();
  Invalidate();
  MettreAJourBarreVerticale();
}

void TKvSkinMemo::Resize() {
  FArrondi->SetMAJRegion(true);
  TMemo::Resize();
  MettreAJourBarreVerticale();
}

// The editor covers the client area: the outline goes on the 1-pixel frame around it.
void TKvSkinMemo::PaintNC(TCanvas& ACanvas) {
  // The inherited frame comes first, so the outline is drawn over it.
  TMemo::PaintNC(ACanvas);
  FArrondi->AppliquerArrondis(true, ACanvas, FRegion, Rect(0, 0, Width(), Height()), true);
}
