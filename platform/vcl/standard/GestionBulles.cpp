/*
 * Shows one hint window at a time for the control under the cursor, driven by an event filter on
 * the whole application. Mouse moves reach Survoler, which picks the control and starts the Pause
 * timer; when that ends, ActivateHint makes the window and starts Fin, whose tick calls
 * CancelHint. A key, click, wheel turn or window deactivation can close the hint sooner.
 */
#include "platform/vcl/standard/GestionBulles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

namespace {
TGestionBulles* gInstance = nullptr;
}  // namespace

struct TGestionBulles::TImpl : QObject {
  explicit TImpl(TGestionBulles& AGestion) : Gestion(AGestion) {
    Pause.SetEnabled(false);
    Pause.SetOnTimer([this] {
      Pause.SetEnabled(false);
      if (Survole != nullptr) Gestion.ActivateHint(Survole, Point);
    });
    Fin.SetEnabled(false);
    Fin.SetOnTimer([this] { Gestion.CancelHint(); });
    // qApp must exist by now and still exist when the destructor removes the filter.
    qApp->installEventFilter(this);
  }
  ~TImpl() override { qApp->removeEventFilter(this); }

  // The message a Qt event stands for, as far as ending a hint goes (WM_NULL for none).
  static unsigned MessageDe(QEvent::Type AType) {
    switch (AType) {
      case QEvent::KeyPress: return WM_KEYDOWN;
      case QEvent::MouseButtonPress: return WM_LBUTTONDOWN;
      case QEvent::MouseButtonDblClick: return WM_LBUTTONDBLCLK;
      case QEvent::Wheel: return WM_MOUSEWHEEL;
      case QEvent::WindowDeactivate: return WM_ACTIVATE;
      default: return WM_NULL;
    }
  }

  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    const QEvent::Type type = AEvenement->type();
    // Qt's own tooltips give way to ours.
    if (type == QEvent::ToolTip) return true;
    if (type == QEvent::MouseMove && AObjet->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(AObjet);
      TWinControl* controle = TWinControl::DepuisWidget(widget);
      // A move over the hint itself changes nothing; passed to Survoler, it would count as another
      // control and could close the hint.
      if (Gestion.FFenetre && controle == Gestion.FFenetre.get()) return false;
      const QPoint ecran = static_cast<QMouseEvent*>(AEvenement)->globalPosition().toPoint();
      Survoler(controle, {ecran.x(), ecran.y()});
      return false;
    }
    if (type == QEvent::Leave && AObjet->isWidgetType() && Survole != nullptr &&
        TWinControl::DepuisWidget(static_cast<QWidget*>(AObjet)) == Survole && static_cast<QWidget*>(AObjet) == Survole->Handle()) {
      Survoler(nullptr, {});
      return false;
    }
    const unsigned message = MessageDe(type);
    if (message != WM_NULL && Gestion.FFenetre && Gestion.FFenetre->Visible()) {
      TMessage m{message, 0, 0, 0};
      if (Gestion.FFenetre->IsHintMsg(m) && Gestion.FFenetre->ShouldHideHint()) Gestion.CancelHint();
    }
    // Drops a hint still waiting. Survole is unchanged, so moves within the same control do not
    // restart the pause; the cursor must go elsewhere first.
    if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN) Pause.SetEnabled(false);
    return false;
  }

  void Survoler(TWinControl* AControle, TPoint APoint) {
    // Recorded even when the control stays the same, so the hint opens where the cursor is when
    // the pause ends, not where it entered.
    Point = APoint;
    // The control with a hint that holds the cursor (a child without one shows its parent's); none
    // when a control on the way has its hints switched off.
    TWinControl* avecBulle = AControle;
    while (avecBulle != nullptr && avecBulle->ShowHint && avecBulle->Hint().empty()) avecBulle = avecBulle->Parent();
    if (avecBulle != nullptr && !avecBulle->ShowHint) avecBulle = nullptr;
    if (avecBulle == Survole) return;
    Survole = avecBulle;
    Gestion.CancelHint();
    Pause.SetEnabled(false);
    if (Survole == nullptr) return;
    Pause.SetInterval(Gestion.HintPause);
    Pause.SetEnabled(true);
  }

  TGestionBulles& Gestion;
  TTimer Pause;
  TTimer Fin;
  TWinControl* Survole = nullptr;
  TPoint Point;
};

TGestionBulles::TGestionBulles() : DefaultHintWindowClass([] { return std::make_unique<THintWindow>(); }) {
  // Thrown before gInstance is changed, so the first manager stays in place.
  if (gInstance != nullptr) throw std::logic_error("Un seul gestionnaire de bulles à la fois");
  FImpl = std::make_unique<TImpl>(*this);
  gInstance = this;
}

TGestionBulles::~TGestionBulles() {
  gInstance = nullptr;
  // The filter and timers go before the windows, so events caused by destroying those no longer
  // reach them.
  FImpl.reset();
  FFenetre.reset();
  FAncienne.reset();
}

TGestionBulles* TGestionBulles::Instance() { return gInstance; }

void TGestionBulles::CancelHint() {
  FImpl->Fin.SetEnabled(false);
  if (FFenetre) {
    FFenetre->ReleaseHandle();
    // The event under way may be the window's own: it goes at the next hint, not now.
    FAncienne = std::move(FFenetre);
  }
}

void TGestionBulles::ActivateHint(TWinControl* AControle, TPoint APoint) {
  CancelHint();
  FAncienne.reset();
  // Tested after CancelHint, so a call with no control or an empty hint still closes the current
  // one.
  if (AControle == nullptr || AControle->Hint().empty() || !AControle->ShowHint) return;
  THintInfo info;
  info.HintControl = AControle;
  info.HintWindowClass = DefaultHintWindowClass;
  // Below the cursor: a cursor at (100, 200) puts the hint at (100, 220).
  info.HintPos = {APoint.X, APoint.Y + 20};
  info.HintMaxWidth = 300;
  info.CursorPos = AControle->ScreenToClient(APoint);
  const TPoint coin = AControle->ClientToScreen({0, 0});
  info.CursorRect = Bounds(coin.X, coin.Y, AControle->ClientRect().Width(), AControle->ClientRect().Height());
  info.HideTimeout = HintHidePause;
  info.HintStr = AControle->Hint();
  bool peutMontrer = true;
  std::u16string texte = info.HintStr;
  // The handler may refuse or alter the hint; afterwards texte is what gets shown, not
  // info.HintStr.
  if (OnShowHint) OnShowHint(texte, peutMontrer, info);
  if (!peutMontrer || texte.empty() || !info.HintWindowClass) return;
  FFenetre = info.HintWindowClass();
  if (!FFenetre) return;
  FFenetre->SetColor(info.HintColor);
  TRect r = FFenetre->CalcHintRect(info.HintMaxWidth, texte, info.HintData.get());
  // Only the size computed by CalcHintRect is kept; the position comes from HintPos.
  r = Bounds(info.HintPos.X, info.HintPos.Y, r.Width(), r.Height());
  FFenetre->ActivateHintData(r, texte, std::move(info.HintData));
  // With a timeout of zero or less, Fin is not started and the hint stays until something else
  // cancels it.
  if (info.HideTimeout > 0) {
    FImpl->Fin.SetInterval(info.HideTimeout);
    FImpl->Fin.SetEnabled(true);
  }
}
