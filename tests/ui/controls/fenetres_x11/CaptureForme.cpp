// Shows the reference rounded form on the X server of DISPLAY (platform xcb), grabs it from the
// screen and writes the grab to the PNG file named by the first argument. Exit code 0 when done.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <cstdlib>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Interface.h"
#include "tests/ui/controls/fenetres/FormeEssai.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/GestionSkin.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: capture_forme_x11 <fichier.png>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("QT_FONT_DPI", "96", 1);
  if (!InitialiserInterface()) return 3;
  TApplication application;
  InstallerModuleRessources();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  auto fiche = FormeDeReference(*gestion, u"Souris");
  fiche->Show();
  if (!QTest::qWaitForWindowExposed(fiche->Handle(), 20000)) return 4;
  // Let the window system map and paint it.
  QTest::qWait(500);
  application.ProcessMessages();
  fiche->Repaint();
  QTest::qWait(200);
  QScreen* ecran = QGuiApplication::primaryScreen();
  const QImage image = ecran->grabWindow(0, fiche->Left(), fiche->Top(), fiche->Width(), fiche->Height()).toImage();
  if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[1]), "PNG")) return 5;
  return 0;
}
