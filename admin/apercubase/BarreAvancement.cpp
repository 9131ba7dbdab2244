#include "admin/apercubase/BarreAvancement.h"

#include <QLabel>
#include <QProgressBar>

#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

constexpr std::chrono::milliseconds KIntervallePeinture(50);

}  // namespace

TBarreAvancement::TBarreAvancement() : FStatut(new QLabel), FBarre(new QProgressBar) {
  FBarre->setTextVisible(false);
  FBarre->setMaximumWidth(200);
  // As tall as the status line, and its place kept while hidden: the window's layout is the same
  // whether the bar shows or not, so it is painted where it stands at once.
  FBarre->setFixedHeight(FStatut->fontMetrics().height());
  QSizePolicy politique = FBarre->sizePolicy();
  politique.setRetainSizeWhenHidden(true);
  FBarre->setSizePolicy(politique);
  FBarre->hide();
}

void TBarreAvancement::Statut(const String& ATexte) {
  FStatut->setText(VersQString(ATexte));
  Peindre();
}

void TBarreAvancement::MontrerProgression(int AMaximum) {
  FBarre->setRange(0, AMaximum > 0 ? AMaximum : 1);
  FBarre->setValue(0);
  FBarre->show();
}

void TBarreAvancement::Progression(int APosition) {
  FBarre->setValue(APosition);
  if (std::chrono::steady_clock::now() - FDernierePeinture >= KIntervallePeinture) Peindre();
}

void TBarreAvancement::CacherProgression() noexcept {
  FBarre->hide();
  FStatut->clear();
}

void TBarreAvancement::Peindre() {
  FStatut->repaint();
  if (FBarre->isVisible()) FBarre->repaint();
  FDernierePeinture = std::chrono::steady_clock::now();
}
