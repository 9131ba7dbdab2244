#include "admin/apercubase/BarreAvancement.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

constexpr std::chrono::milliseconds KIntervallePeinture(50);

}  // namespace

TBarreAvancement::TBarreAvancement() : FStatut(new QLabel), FBarre(new QProgressBar) {
  FBarre->setTextVisible(false);
  FBarre->setMaximumWidth(200);
  // As tall as the status line: the status bar keeps its height when the bar shows.
  FBarre->setFixedHeight(FStatut->fontMetrics().height());
  FBarre->hide();
}

void TBarreAvancement::Statut(const String& ATexte) {
  FStatut->setText(VersQString(ATexte));
  Peindre();
}

void TBarreAvancement::MontrerProgression(int AMaximum) {
  FEnCours = true;
  FBarre->setRange(0, AMaximum > 0 ? AMaximum : 1);
  FBarre->setValue(0);
  FBarre->show();
}

void TBarreAvancement::Progression(int APosition) {
  FBarre->setValue(APosition);
  if (std::chrono::steady_clock::now() - FDernierePeinture >= KIntervallePeinture) Peindre();
}

void TBarreAvancement::CacherProgression() noexcept {
  FEnCours = false;
  FBarre->hide();
  FStatut->clear();
}

void TBarreAvancement::Peindre() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  FDernierePeinture = std::chrono::steady_clock::now();
}
