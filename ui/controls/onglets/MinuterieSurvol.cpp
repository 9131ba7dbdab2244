#include "ui/controls/onglets/MinuterieSurvol.h"

#include <chrono>
#include <memory>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/EntreeSynthetique.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "ui/controls/onglets/KvControleCollectionAffichage.h"

struct TUTabTimer::TImpl {
  std::unique_ptr<TTimer> Minuterie;
  // The number of the test clock the timer was made on (0: real time): another clock needs another
  // timer. A number, not the clock's address: a clock made where a freed one lay (the next test
  // case's, on the same stack) is another clock all the same.
  uint64_t Horloge = 0;
};

TUTabTimer* TUTabTimer::Instance(bool ACreer) {
  static std::unique_ptr<TUTabTimer> instance;
  if (instance == nullptr && ACreer) instance.reset(new TUTabTimer());
  return instance.get();
}

TUTabTimer::~TUTabTimer() { delete FImpl; }

int64_t TUTabTimer::Maintenant() {
  if (THorlogeTest* horloge = THorlogeTest::Active()) return horloge->Maintenant();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void TUTabTimer::AssurerMinuterie() {
  if (FImpl == nullptr) FImpl = new TImpl();
  const uint64_t horloge = THorlogeTest::NumeroActif();
  if (FImpl->Minuterie != nullptr && FImpl->Horloge == horloge) return;
  FImpl->Minuterie = std::make_unique<TTimer>();
  // Another clock: the closing time read on the previous one means nothing on it.
  if (FImpl->Horloge != horloge) FFermetureMenu.reset();
  FImpl->Horloge = horloge;
  FImpl->Minuterie->SetEnabled(false);
  FImpl->Minuterie->SetInterval(KIntervalle);
  FImpl->Minuterie->SetOnTimer([this] { Tick(); });
}

bool TUTabTimer::Actif() const { return FImpl != nullptr && FImpl->Minuterie != nullptr && FImpl->Minuterie->Enabled(); }

void TUTabTimer::Redemarrer(TGraphicTab* ATab) {
  AssurerMinuterie();
  FOnglet = ATab;
  FCompteur = 0;
  FImpl->Minuterie->SetEnabled(false);
  FImpl->Minuterie->SetEnabled(true);
}

void TUTabTimer::Arreter() {
  FOnglet = nullptr;
  FCompteur = 0;
  if (FImpl != nullptr && FImpl->Minuterie != nullptr) FImpl->Minuterie->SetEnabled(false);
}

void TUTabTimer::Oublier(const TGraphicTab* ATab) {
  if (ATab != nullptr && FOnglet == ATab) Arreter();
}

void TUTabTimer::NoterFermetureMenu() { FFermetureMenu = Maintenant(); }

void TUTabTimer::Tick() {
  TGraphicTab* onglet = FOnglet;
  if (onglet == nullptr || !ApplicationActive()) {
    Arreter();
    return;
  }
  if (onglet->Presse() || onglet->EnDestruction()) return;
  const TPoint curseur = PositionCurseur();
  if (MenuVisible()) {
    // A menu is open: it stays while the cursor is on its tab (or just under it) or on a menu;
    // elsewhere Escape closes it.
    TWinControl* sous = WindowFromPoint(curseur);
    const bool surBarre = sous != nullptr && (sous == onglet->Barre() || sous->Parent() == onglet->Barre());
    if (surBarre && (onglet->ContientPoint(curseur, false) || onglet->DansZoneSousOnglet(curseur))) return;
    if (dynamic_cast<TFenetreMenu*>(sous) == nullptr) FermerMenuOuvert();
    return;
  }
  if (!onglet->ContientPoint(curseur, false)) {
    onglet->Quitter();
    return;
  }
  if (FFermetureMenu && Maintenant() - *FFermetureMenu < KDelai) {
    OuvrirMenuApres(onglet);
  } else if (FCompteur != KDelai) {
    FCompteur += KIntervalle;
  } else {
    OuvrirMenuApres(onglet);
  }
}

void TUTabTimer::OuvrirMenuApres(TGraphicTab* ATab) {
  // The menu's loop is modal, and a timer does not fire again while its handler runs: opened from
  // here, the menu would never be closed by the ticks. It opens from the loop right after, for the
  // tab still hovered then.
  const bool poste = TApplication::PosterAppel([ATab] {
    TUTabTimer* minuterie = Instance(false);
    if (minuterie != nullptr && minuterie->Onglet() == ATab) ATab->Barre()->OuvrirMenu(ATab);
  });
  if (!poste) ATab->Barre()->OuvrirMenu(ATab);
}
