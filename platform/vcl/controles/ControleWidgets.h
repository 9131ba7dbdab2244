#pragma once
// The two widgets of a windowed control, for the .cpp files of the controls only: the frame (the
// whole window) and the client widget inside it. Both turn their Qt events into messages of the
// control and give back to Qt what DefaultHandler leaves to it.
#include <QCursor>
#include <QEvent>
#include <QPicture>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "platform/vcl/controles/Control.h"

class QPainter;

// Events that carry a posted message.
QEvent::Type TypeMessagePoste();

class TMessagePoste : public QEvent {
 public:
  explicit TMessagePoste(const TMessage& AMessage) : QEvent(TypeMessagePoste()), Message(AMessage) {}
  TMessage Message;
};

class TCadreWidget : public QWidget {
 public:
  TCadreWidget(TWinControl* AControle, QWidget* AParent);
  bool event(QEvent* AEvenement) override;
  bool EvenementQt(QEvent* AEvenement) { return QWidget::event(AEvenement); }
  TWinControl* Controle;
};

class TClientWidget : public QWidget {
 public:
  TClientWidget(TWinControl* AControle, QWidget* AParent);
  bool event(QEvent* AEvenement) override;
  bool EvenementQt(QEvent* AEvenement) { return QWidget::event(AEvenement); }
  TWinControl* Controle;
};

struct TWinControl::TImpl {
  QPointer<TCadreWidget> Cadre;
  // The frame as a plain widget, for Handle(): Qt may still ask for it while the frame is being
  // destroyed, when it is no longer a TCadreWidget.
  QWidget* CadreWidget = nullptr;
  QPointer<TClientWidget> Client;
  // The Qt event whose message is being handled, and whether DefaultHandler gives it back to Qt.
  QEvent* EvenementCourant = nullptr;
  bool RendreAQt = false;
  // The painter of the paint under way.
  QPainter* PeintreCourant = nullptr;
  TCanvas* CanvasPeinture = nullptr;
  // What the window device context drew outside a paint, shown at the next paints.
  std::unique_ptr<QPicture> Enregistrement;
  std::unique_ptr<QPainter> PeintreEnregistrement;
  std::unique_ptr<TCanvas> CanvasFenetre;
  std::unique_ptr<QPicture> AMontrer;
  // The window scroll bars: allowed by the style, their values and whether they show.
  struct TBarre {
    bool Permise = false;
    bool Montree = false;
    TScrollInfo Info;
  };
  TBarre Barres[2];
  // The bar whose thumb is being dragged (-1: none), the grip offset in the thumb, the last
  // position sent.
  int SuiviBarre = -1;
  int SuiviDecalage = 0;
  int SuiviPosition = 0;
  // The mouse capture: after a press in the client area, moves and releases go to the client
  // (at client coordinates, outside it too) until every button is up.
  bool CaptureClient = false;
};

// The Qt cursor of a number of the screen's cursor table (the arrow for an unknown one).
QCursor QCursorDe(TCursor ACurseur);

// Dispatches one Qt event of AWidget (the frame or the client of AControle) as messages; true when
// the event was handled.
bool TraiterEvenement(TWinControl* AControle, QWidget* AWidget, bool AClient, QEvent* AEvenement);
