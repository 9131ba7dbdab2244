#pragma once
// The screen of an X server of a test, grabbed from its root window (24 or 32 bits a pixel), for
// the whole-program tests that compare what the built controller shows with a reference PNG.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"
#include "tests/commun/ComparaisonImages.h"

namespace e2e {

// The root window of AAffichage's first screen; none when the server cannot be reached.
inline std::optional<TBitmap> CapturerEcran(const std::string& AAffichage) {
  xcb_connection_t* connexion = xcb_connect(AAffichage.c_str(), nullptr);
  struct TFin {
    xcb_connection_t* C;
    ~TFin() { xcb_disconnect(C); }
  } fin{connexion};
  if (xcb_connection_has_error(connexion) != 0) return std::nullopt;
  const xcb_screen_t* ecran = xcb_setup_roots_iterator(xcb_get_setup(connexion)).data;
  if (ecran == nullptr) return std::nullopt;
  const int largeur = ecran->width_in_pixels, hauteur = ecran->height_in_pixels;
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      connexion,
      xcb_get_image(connexion, XCB_IMAGE_FORMAT_Z_PIXMAP, ecran->root, 0, 0, uint16_t(largeur), uint16_t(hauteur), ~0u), nullptr);
  if (image == nullptr) return std::nullopt;
  const uint8_t* donnees = xcb_get_image_data(image);
  const int longueur = xcb_get_image_data_length(image);
  std::optional<TBitmap> resultat;
  // Depth 24 arrives as 32-bit pixels, blue first.
  if (longueur >= largeur * hauteur * 4) {
    resultat.emplace(largeur, hauteur);
    for (int y = 0; y < hauteur; ++y) {
      TypeCouleurRGB* ligne = resultat->ScanLine(y);
      std::memcpy(ligne, donnees + size_t(y) * size_t(largeur) * 4, size_t(largeur) * 4);
      for (int x = 0; x < largeur; ++x) ligne[x].Reserved = 0xFF;
    }
  }
  std::free(image);
  return resultat;
}

// Same size and same bytes.
inline bool Identiques(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
  for (int y = 0; y < A.Height(); ++y)
    if (std::memcmp(A.ScanLine(y), B.ScanLine(y), size_t(A.Width()) * sizeof(TypeCouleurRGB)) != 0) return false;
  return true;
}

// Grabs until two grabs in a row, AIntervalle apart, are the same and differ from each of
// AExclues (what the screen showed before), within ALimite; the last grab.
inline std::optional<TBitmap> CapturerEcranStable(const std::string& AAffichage, std::vector<const TBitmap*> AExclues,
                                                  std::chrono::milliseconds ALimite,
                                                  std::chrono::milliseconds AIntervalle = std::chrono::milliseconds(500)) {
  const auto fin = std::chrono::steady_clock::now() + ALimite;
  std::optional<TBitmap> precedente;
  while (std::chrono::steady_clock::now() < fin) {
    std::optional<TBitmap> capture = CapturerEcran(AAffichage);
    if (capture && precedente && Identiques(*capture, *precedente) &&
        std::none_of(AExclues.begin(), AExclues.end(), [&](const TBitmap* AExclue) { return Identiques(*capture, *AExclue); }))
      return capture;
    precedente = std::move(capture);
    std::this_thread::sleep_for(AIntervalle);
  }
  return precedente;
}

// Empty when AEcran matches the reference picture ANom of the end-to-end tests, else what differs.
inline std::string ComparerAuxReferences(const TBitmap& AEcran, const std::string& ANom) {
  return ComparerAReferenceDans(std::filesystem::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references", AEcran, ANom);
}

// The part AZone of a screen.
inline TBitmap Decouper(const TBitmap& AEcran, const TRect& AZone) {
  TBitmap partie(AZone.Right - AZone.Left, AZone.Bottom - AZone.Top);
  for (int y = AZone.Top; y < AZone.Bottom; ++y)
    for (int x = AZone.Left; x < AZone.Right; ++x) partie.ScanLine(y - AZone.Top)[x - AZone.Left] = AEcran.ScanLine(y)[x];
  return partie;
}

// The screen once it settled, within a minute, on something else than AExclues.
inline std::optional<TBitmap> EcranSuivant(const std::string& AAffichage, std::vector<const TBitmap*> AExclues) {
  return CapturerEcranStable(AAffichage, std::move(AExclues), std::chrono::seconds(60), std::chrono::milliseconds(1500));
}

}  // namespace e2e
