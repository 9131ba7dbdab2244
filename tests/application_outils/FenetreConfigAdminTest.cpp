// The administration tool's window, under the offscreen platform.
#include "application/outils/FenetreConfigAdmin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "application/information/InformationApplication.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "platform/vcl/controles/Interface.h"
#include "tests/application_outils/OutilsFixture.h"
#include "tests/commun/PolicesHorsFuites.h"

// Fontconfig keeps a cache that it never frees: not a leak of ours (read by LeakSanitizer).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

class FenetreConfigAdmin : public OutilsFixture {
 protected:
  void SetUp() override {
    OutilsFixture::SetUp();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The platform variable comes first because Qt reads it when its application object is
    // created. With overwrite 0, a value already in the environment wins.
    ASSERT_TRUE(InitialiserInterface());
    essai::ChargerPolicesHorsFuites();
    FExecutable = FDossier / "ControleurSV";
    std::ofstream(FExecutable) << "#!/bin/sh\n";
    DefinirCheminExecutable(Utf8Decode(FExecutable.string()));
  }
  void TearDown() override {
    DefinirCheminExecutable(String());
    OutilsFixture::TearDown();
  }
  std::filesystem::path FExecutable;
};

template <class T>
T* Trouver(QDialog* AFenetre) {
  // A null dialog gives null, so a caller looking for a window that never opened skips its checks
  // instead of crashing.
  return AFenetre != nullptr ? AFenetre->findChild<T*>() : nullptr;
}

}  // namespace

TEST_F(FenetreConfigAdmin, ShowsTheRequestedPagesAndTheServicesList) {
  Ref<IParametresServicesNT> parametres = CreerParametresServicesNT(CreerInformationApplication());
  std::vector<String> messages;
  TConfigAdminWindows config([&](const TMessageConfigAdmin& M) { messages.push_back(M.Texte); },
                             [](const String&) { return true; });
  TypeParamConfigAdminWindows p = RequeteServiceControleur(GASW_Creation, parametres);
  // The two bits replace whatever pages the request held, which is why the window must show
  // exactly two tabs.
  p.Affichages = BitAffichage(cawServices) | BitAffichage(cawProxyWinhttp);
  ASSERT_TRUE(config.AppliquerParametres(p));
  ASSERT_EQ(config.Services().size(), 1u);

  // Each start value is one the expectations reject, so a window or widget that is not found fails
  // the test.
  int onglets = -1, lignes = -1;
  QString nom, etat;
  bool lancerActif = false, arreterActif = true;
  // Queued before the window opens, since the call below blocks in its modal loop; the zero timer
  // fires once that loop runs.
  QTimer::singleShot(0, [&] {
    QDialog* fenetre = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (auto* t = Trouver<QTabWidget>(fenetre)) onglets = t->count();
    if (auto* liste = Trouver<QTableWidget>(fenetre)) {
      lignes = liste->rowCount();
      nom = liste->item(0, 0)->text();
      etat = liste->item(0, 1)->text();
      liste->selectRow(0);
      for (QPushButton* b : fenetre->findChildren<QPushButton*>()) {
        if (b->text() == QString::fromUtf8("Lancer le service")) lancerActif = b->isEnabled();
        if (b->text() == QString::fromUtf8("Arrêter le service")) arreterActif = b->isEnabled();
      }
    }
    // Nothing else here closes the dialog, so without this the modal loop would keep the test
    // waiting.
    if (fenetre != nullptr) fenetre->reject();
  });
  ExecuterFenetreConfigAdmin(config, parametres);
  EXPECT_EQ(onglets, 2);
  EXPECT_EQ(lignes, 1);
  EXPECT_EQ(nom, QString::fromUtf8("Kelvane - Ctrl SV 120"));
  EXPECT_EQ(etat, QString::fromUtf8("Arrêté"));
  EXPECT_TRUE(lancerActif);
  EXPECT_FALSE(arreterActif);
}
