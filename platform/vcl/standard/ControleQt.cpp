#include "platform/vcl/standard/ControleQt.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/ControleWidgets.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

// Sends the widget's keys and focus changes through the control's messages.
class TControleQt::TFiltre : public QObject {
 public:
  explicit TFiltre(TControleQt* AControle) : FControle(AControle) {}
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    const QEvent::Type type = AEvenement->type();
    if (AObjet == FControle->ClientHandle()) {
      // A key the widget left goes no further: the control has had it already.
      if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
      AEvenement->accept();
      return true;
    }
    switch (type) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        // A window activated or deactivated is no focus change between controls: no OnEnter nor
        // OnExit.
        FControle->FChangementFenetre = static_cast<QFocusEvent*>(AEvenement)->reason() == Qt::ActiveWindowFocusReason;
        [[fallthrough]];
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        try {
          return TraiterEvenement(FControle, FControle->ClientHandle(), true, AEvenement);
        } catch (...) {
          if (TApplication* application = TApplication::Instance()) application->HandleException(std::current_exception());
          return true;
        }
      case QEvent::Show:
        // The control's font, set by code or by a description after the creation.
        if (AObjet == FControle->Interieur()) FControle->AppliquerPolice();
        return false;
      default:
        return QObject::eventFilter(AObjet, AEvenement);
    }
  }

 private:
  TControleQt* FControle;
};

TControleQt::TControleQt(TWinControl* AParent) : TWinControl(AParent) {}

TControleQt::~TControleQt() {
  if (FInterieur != nullptr) {
    // The widget and its parts signal nothing more to a control being destroyed (their
    // handlers use the widget as their context).
    QObject::disconnect(FInterieur, nullptr, FInterieur, nullptr);
    for (QObject* partie : FInterieur->findChildren<QObject*>()) QObject::disconnect(partie, nullptr, FInterieur, nullptr);
    FInterieur->removeEventFilter(FFiltre);
    ClientHandle()->removeEventFilter(FFiltre);
  }
  delete FFiltre;
}

void TControleQt::Installer(QWidget* AInterieur) {
  FInterieur = AInterieur;
  // A layout keeps the widget over the whole client area, hidden or not.
  auto* disposition = new QVBoxLayout(ClientHandle());
  disposition->setContentsMargins(0, 0, 0, 0);
  disposition->setSpacing(0);
  disposition->addWidget(FInterieur);
  FFiltre = new TFiltre(this);
  FInterieur->installEventFilter(FFiltre);
  ClientHandle()->installEventFilter(FFiltre);
  ClientHandle()->setFocusProxy(FInterieur);
  FInterieur->show();
}

void TControleQt::AppliquerPolice() {
  if (FInterieur == nullptr) return;
  const QFont police = VersQFont(Font);
  if (FInterieur->font() != police) FInterieur->setFont(police);
}

void TControleQt::SetFocus() {
  if (FInterieur != nullptr) FInterieur->setFocus(Qt::OtherFocusReason);
}

bool TControleQt::Focused() const { return FInterieur != nullptr && FInterieur->hasFocus(); }

void TControleQt::DefaultHandler(TMessage& AMessage) {
  const bool fenetre = FChangementFenetre;
  FChangementFenetre = false;
  // A multi-line widget keeps Enter: no dialog key for it.
  if (AMessage.Msg == WM_GETDLGCODE && AMessage.WParam == VK_RETURN &&
      (qobject_cast<QPlainTextEdit*>(FInterieur) != nullptr || qobject_cast<QTextEdit*>(FInterieur) != nullptr)) {
    AMessage.Result = DLGC_WANTALLKEYS;
    return;
  }
  if (AMessage.Msg == WM_SETFOCUS && !fenetre) DoEnter();
  else if (AMessage.Msg == WM_KILLFOCUS && !fenetre) DoExit();
  TWinControl::DefaultHandler(AMessage);
}

void TControleQt::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TControleQt::DoExit() {
  if (OnExit) OnExit(this);
}

void TControleQt::Change() {
  if (OnChange) OnChange(this);
}
