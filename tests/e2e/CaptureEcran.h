#pragma once
// The screen of an X server of a test, grabbed from its root window (24 or 32 bits a pixel), for
// the whole-program tests that compare what the built controller shows with a reference PNG. Free
// of the test framework: the benchmarks use it too (a reference awaited: AttenteReference.h).
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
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

// What a wait expects of a screen (true: the one awaited).
using TEcranAttendu = std::function<bool(const TBitmap&)>;

// For a failure's message: the screen as it stands, saved in the temporary folder as "obtenue-"
// ANom (beside the pictures a failed comparison leaves), and where.
inline std::string EcranSauve(const std::string& AAffichage, const std::string& ANom) {
  const std::optional<TBitmap> ecran = CapturerEcran(AAffichage);
  if (!ecran) return " (no screen)";
  const std::filesystem::path chemin = std::filesystem::temp_directory_path() / ("obtenue-" + ANom);
  ecran->SaveToFile(chemin.string());
  return " (screen: " + chemin.string() + ")";
}

// Grabs until two grabs in a row, about AIntervalle apart, are the same, differ from each of
// AExclues (what the screen showed before) and, when AAttendu is given, are what it awaits, within
// ALimite; the last grab. A text entry's caret blinks (on for half a second, off for half a second
// by default): grabs kept an odd number of half-seconds apart would never see it twice the same, so
// the pauses between grabs grow by steps of an eighth of a second and start again.
inline std::optional<TBitmap> CapturerEcranStable(const std::string& AAffichage, std::vector<const TBitmap*> AExclues,
                                                  std::chrono::milliseconds ALimite,
                                                  std::chrono::milliseconds AIntervalle = std::chrono::milliseconds(500),
                                                  const TEcranAttendu& AAttendu = {}) {
  const auto fin = std::chrono::steady_clock::now() + ALimite;
  std::optional<TBitmap> precedente;
  for (int pas = 0; std::chrono::steady_clock::now() < fin; pas = (pas + 1) % 4) {
    std::optional<TBitmap> capture = CapturerEcran(AAffichage);
    if (capture && precedente && Identiques(*capture, *precedente) &&
        std::none_of(AExclues.begin(), AExclues.end(), [&](const TBitmap* AExclue) { return Identiques(*capture, *AExclue); }) &&
        (!AAttendu || AAttendu(*capture)))
      return capture;
    precedente = std::move(capture);
    std::this_thread::sleep_for(AIntervalle + pas * std::chrono::milliseconds(125));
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

// The screen once it settled, within a minute, on something else than AExclues (and, when AAttendu
// is given, on what it awaits: a screen that holds still for a while may still be on its way, as
// the window below a dialog not shown yet).
inline std::optional<TBitmap> EcranSuivant(const std::string& AAffichage, std::vector<const TBitmap*> AExclues,
                                           const TEcranAttendu& AAttendu = {}) {
  return CapturerEcranStable(AAffichage, std::move(AExclues), std::chrono::seconds(60), std::chrono::milliseconds(1500), AAttendu);
}

// The part of a screen a reference picture holds (an empty one: the whole screen).
using TPartieEcran = std::function<TBitmap(const TBitmap&)>;

// The part AZone of the screens.
inline TPartieEcran ZoneEcran(const TRect& AZone) {
  return [AZone](const TBitmap& AEcran) { return Decouper(AEcran, AZone); };
}

// Awaits a screen whose part APartie matches the reference picture ANom as ComparerAuxReferences
// judges it. Any screen does in golden mode (the reference is then written from it) and when the
// reference cannot be read (its comparison then says so).
inline TEcranAttendu MontreLaReference(const std::string& ANom, TPartieEcran APartie = {}) {
  if (ModeGolden()) return [](const TBitmap&) { return true; };
  auto reference = std::make_shared<TBitmap>();
  try {
    reference->LoadFromFile((std::filesystem::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references" / ANom).string());
  } catch (const std::exception&) {
    return [](const TBitmap&) { return true; };
  }
  return [reference, APartie = std::move(APartie)](const TBitmap& AEcran) {
    return ComparerImages(APartie ? APartie(AEcran) : AEcran, *reference).empty();
  };
}

}  // namespace e2e
