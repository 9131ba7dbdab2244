#include "ui/controls/saisie/KvSkinMemo.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/saisie/MenuEdition.h"
#include "ui/controls/skins/JeuxPredefinis.h"

// Turns the editor's wheel events into one line per notch, and its context menu requests into
// WM_CONTEXTMENU (the editor's own menu never opens).
class TKvSkinMemo::TFiltreMolette : public QObject {
 public:
  explicit TFiltreMolette(TKvSkinMemo* AMemo) : FMemo(AMemo) {}
  bool eventFilter(QObject*, QEvent* AEvenement) override {
    if (AEvenement->type() == QEvent::ContextMenu) {
      const QPoint ecran = static_cast<QContextMenuEvent*>(AEvenement)->globalPos();
      FMemo->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(FMemo), MAKELPARAM(ecran.x(), ecran.y()));
      return true;
    }
    if (AEvenement->type() != QEvent::Wheel) return false;
    const int delta = static_cast<QWheelEvent*>(AEvenement)->angleDelta().y();
    if (delta != 0) FMemo->Molette(delta);
    return true;
  }

 private:
  TKvSkinMemo* FMemo;
};

TKvSkinMemo::TKvSkinMemo(TWinControl* AParent)
    : TMemo(AParent),
      FArrondi(std::make_unique<TKvCustomArrondi>(this)),
      FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)) {
  FArrondi->SetRayonCourbure(2);
  FArrondi->SetParentRayonCourbure(false);
  FArrondi->SetCoinsArrondis(Coin(akHautGauche) | Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit));
  FArrondi->SetParentCoinsArrondis(false);
  FArrondi->SetBordure(true);
  FArrondi->SetLargeurBordure(1);
  FArrondi->GetCouleurBordure()->CouleurActive = KGrisBordureDefaut;
  FArrondi->GetCouleurBordure()->CouleurInactive = KGrisBordureDefaut;
  FArrondi->SetMAJRegion(true);
  // The memo keeps its colours when a skin is applied.
  FKvSkinInformations->OnInitialiseSkinData = [](TKvbsSkinData*) {};
  SetScrollBars(TScrollStyle::ssNone);
  SetBorderWidth(1);
  Editeur()->setFrameShape(QFrame::NoFrame);
  Editeur()->document()->setDocumentMargin(0);
  FFiltre = new TFiltreMolette(this);
  FFiltre->setParent(Editeur());
  Editeur()->viewport()->installEventFilter(FFiltre);
  // The editor's own scrolling (caret, selection) moves the bar too.
  QObject::connect(Editeur()->verticalScrollBar(), &QScrollBar::valueChanged, FFiltre, [this] { MettreAJourBarreVerticale(); });
}

TKvSkinMemo::~TKvSkinMemo() {
  if (FVScrollBar != nullptr) FVScrollBar->OnChange = nullptr;
  Editeur()->viewport()->removeEventFilter(FFiltre);
  delete FFiltre;
}

int TKvSkinMemo::LignesParPage() const {
  TBitmap surface(1, 1);
  TCanvas& canvas = surface.Canvas();
  canvas.Font = Font;
  const int hauteur = canvas.TextHeight(u"Wq");
  surface.LibererCanvas();
  return hauteur == 0 ? 1 : Editeur()->viewport()->height() / hauteur;
}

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
  FVScrollBar->OnChange = nullptr;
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
    Molette(static_cast<int16_t>(HIWORD(AMessage.WParam)));
    AMessage.Result = 0;
    return;
  }
  if (AMessage.Msg == WM_CONTEXTMENU && PopupMenu == nullptr) {
    TPoint ecran{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
    if (ecran.X == -1 && ecran.Y == -1) ecran = ClientToScreen({0, 0});
    TKvSkinPopupMenu* menu = CreerMenuContexte();
    if (OnPopup) OnPopup(menu);
    menu->PopupComponent = this;
    menu->Popup(ecran.X, ecran.Y);
    AMessage.Result = 1;
    return;
  }
  TMemo::WndProc(AMessage);
}

TKvSkinPopupMenu* TKvSkinMemo::CreerMenuContexte() {
  TEtatEdition etat;
  etat.PeutAnnuler = CanUndo();
  etat.Selection = SelLength() > 0;
  etat.LectureSeule = ReadOnly();
  etat.ToutSelectionne = SelText() == Text();
  etat.Annuler = [this] { Undo(); };
  etat.Couper = [this] { CutToClipboard(); };
  etat.Copier = [this] { CopyToClipboard(); };
  etat.Coller = [this] { PasteFromClipboard(); };
  etat.Supprimer = [this] { ClearSelection(); };
  etat.ToutSelectionner = [this] { SelectAll(); };
  return ConstruireMenuEdition(FMenuContexte, this, etat);
}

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
  TMemo::PaintNC(ACanvas);
  FArrondi->AppliquerArrondis(true, ACanvas, FRegion, Rect(0, 0, Width(), Height()), true);
}
