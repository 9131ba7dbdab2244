#pragma once
// What the tests of the message boxes share: an application whose loop runs the idle services and
// moves a test clock by 100 ms at each idle pass, and answers given to the boxes by keys that
// timers of that clock fire.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

#include "application/boucle/BouclePrincipale.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/Form.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/dialogues/KvBoiteDeDialogue.h"

class MessagesEssai : public ::testing::Test {
 protected:
  MessagesEssai() {
    InstallerModuleRessources();
    Application.SetOnIdle([this](bool& ADone) {
      Horloge.Avancer(100);
      ADone = false;
    });
    Boucle = std::make_unique<TBouclePrincipale>(Application);
  }
  ~MessagesEssai() override {
    Minuteries.clear();
    Boucle.reset();
  }

  // The visible modal box shown last, or none.
  static TKvCustomBoiteDeDialogue* BoiteAffichee() {
    TKvCustomBoiteDeDialogue* resultat = nullptr;
    for (TCustomForm* forme : TCustomForm::Formes())
      if (auto* boite = dynamic_cast<TKvCustomBoiteDeDialogue*>(forme); boite != nullptr && boite->Visible() && boite->Modal())
        resultat = boite;
    return resultat;
  }

  // Sends AToucheCle to the box shown then.
  static void Touche(TKvCustomBoiteDeDialogue& ABoite, Qt::Key ACle) {
    (void)QTest::qWaitForWindowExposed(ABoite.Handle());
    QApplication::setActiveWindow(ABoite.Handle());
    (void)QTest::qWaitForWindowActive(ABoite.Handle(), 500);
    QCoreApplication::processEvents();
    QTest::keyClick(ABoite.Handle()->windowHandle(), ACle);
  }

  // At AInstant (ms of the test clock), runs AAction on the box shown then (the test fails when
  // none is).
  void A(int64_t AInstant, std::function<void(TKvCustomBoiteDeDialogue&)> AAction) {
    auto minuterie = std::make_unique<TTimer>();
    TTimer* m = minuterie.get();
    m->SetInterval(int(AInstant - Horloge.Maintenant()));
    m->SetOnTimer([m, AAction] {
      m->SetEnabled(false);
      TKvCustomBoiteDeDialogue* boite = BoiteAffichee();
      if (boite == nullptr) {
        ADD_FAILURE() << "no box shown";
        return;
      }
      AAction(*boite);
    });
    m->SetEnabled(true);
    Minuteries.push_back(std::move(minuterie));
  }
  // Escape at AInstant on the box shown then.
  void EchapA(int64_t AInstant) {
    A(AInstant, [](TKvCustomBoiteDeDialogue& ABoite) { Touche(ABoite, Qt::Key_Escape); });
  }
  // Runs the loop until ACondition holds or the test clock reaches ALimite ms.
  void TournerJusqua(const std::function<bool()>& ACondition, int64_t ALimite = 60000) {
    while (!ACondition() && Horloge.Maintenant() < ALimite) Application.HandleMessage();
  }

  TApplication Application;
  THorlogeTest Horloge;
  std::unique_ptr<TBouclePrincipale> Boucle;
  std::vector<std::unique_ptr<TTimer>> Minuteries;
};
