// Shows a running endless gauge on the X server of DISPLAY (platform xcb), then, while the main
// thread sleeps and handles nothing, grabs the gauge's band from the screen twice 300 ms apart
// through a connection of its own. Exit code 0 when the two grabs differ and show the squares' red.
#include <xcb/xcb.h>

#include <QTest>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Interface.h"
#include "ui/controls/patience/KvGaugeInfinie.h"

namespace {

// The band's pixels (x 2 to width - 2 of the gauge, its middle row), read from the screen.
std::vector<uint32_t> Saisir(xcb_connection_t* AConnexion, uint32_t AFenetre, int X, int Y, int ALargeur) {
  std::vector<uint32_t> pixels;
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      AConnexion,
      xcb_get_image(AConnexion, XCB_IMAGE_FORMAT_Z_PIXMAP, AFenetre, static_cast<int16_t>(X), static_cast<int16_t>(Y),
                    static_cast<uint16_t>(ALargeur), 1, ~0u),
      nullptr);
  if (image == nullptr) return pixels;
  const uint32_t* donnees = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
  if (xcb_get_image_data_length(image) >= ALargeur * 4)
    for (int i = 0; i < ALargeur; ++i) pixels.push_back(donnees[i] & 0xFFFFFF);
  free(image);
  return pixels;
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (!InitialiserInterface()) return 3;
  TApplication application;
  TCustomForm fiche;
  fiche.SetBounds(50, 50, 200, 40);
  TKvGaugeInfinie jauge(&fiche);
  jauge.SetBounds(10, 10, 150, 16);
  fiche.Show();
  if (!QTest::qWaitForWindowExposed(fiche.Handle(), 20000)) return 4;
  QTest::qWait(300);
  jauge.Demarrer();
  xcb_connection_t* connexion = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connexion) != 0) return 5;
  const uint32_t fenetre = static_cast<uint32_t>(fiche.Handle()->window()->winId());
  const QPoint place = jauge.Handle()->mapTo(fiche.Handle()->window(), QPoint(2, 8));
  // The main thread only sleeps from now on.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::vector<uint32_t> avant = Saisir(connexion, fenetre, place.x(), place.y(), 146);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::vector<uint32_t> apres = Saisir(connexion, fenetre, place.x(), place.y(), 146);
  xcb_disconnect(connexion);
  bool rouge = false;
  for (uint32_t p : apres) rouge = rouge || p == 0xFF0000;
  std::printf("%zu pixels, %s, %s\n", apres.size(), avant == apres ? "unchanged" : "moved", rouge ? "red" : "no red");
  return !avant.empty() && avant != apres && rouge ? 0 : 1;
}
