#pragma once
// The built controller's main window on an X server: started by hand, locked under the
// supervisor's identification dialog, then unlocked with the password typed in it. Free of the
// test framework: the benchmarks use it too (the tests through the fixture FenetreControleur).
#include <chrono>
#include <optional>
#include <string>

#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"

namespace e2e {

// AControleur started by hand on AXvfb with AMotDePasse as the supervisor's password read on its
// standard input (ASections: more sections of its settings), its process in AProcessus; the screen
// once the identification dialog shows over the locked window.
inline std::optional<TBitmap> LancerVerrouille(ControleurLance& AControleur, const essai::TXvfb& AXvfb, const std::string& AMotDePasse,
                                               const std::string& ASections, pid_t& AProcessus) {
  const std::optional<TBitmap> vide = CapturerEcran(AXvfb.Affichage());
  if (!vide) return std::nullopt;
  Afficher(AControleur, AXvfb, false);
  AControleur.PoserParametres(false, ASections);
  AProcessus = AControleur.Lancer({"-MotDePasseSuperviseurEntreeStandard"}, AControleur.FRacine + "/erreurs", AMotDePasse + "\n");
  // The locked window may hold still before its dialog shows: the password typed then would be
  // lost. The screen is the one once the dialog's window is on it.
  const auto dialogueMontre = [&](const TBitmap&) {
    return Xdotool(AXvfb, {"search", "--onlyvisible", "--name", "^Confirmation du mot de passe$"}).Reussi();
  };
  return CapturerEcranStable(AXvfb.Affichage(), {&*vide}, std::chrono::seconds(120), std::chrono::milliseconds(1500),
                             dialogueMontre);
}

// AMotDePasse typed in the dialog and validated (Enter in the password field passes to "Valider",
// a second one validates): the controller AProcessus activates. The screen of the unlocked window;
// none when the controller did not answer (AErreur then says so) or the screen did not change from
// AVerrouillee.
inline std::optional<TBitmap> Deverrouiller(ControleurLance& AControleur, const essai::TXvfb& AXvfb, pid_t AProcessus,
                                            const std::string& AMotDePasse, const TBitmap& AVerrouillee, std::string& AErreur) {
  AuDialogue(AXvfb, {"type", "--delay", "50", AMotDePasse});
  AuDialogue(AXvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  if (!AControleur.AttendreReponse(AProcessus)) {
    AErreur = "the controller does not answer";
    return std::nullopt;
  }
  return EcranSuivant(AXvfb.Affichage(), {&AVerrouillee});
}

// Both: the screen of the unlocked window; none, AErreur saying why when it knows.
inline std::optional<TBitmap> LancerDeverrouille(ControleurLance& AControleur, const essai::TXvfb& AXvfb, const std::string& AMotDePasse,
                                                 const std::string& ASections, pid_t& AProcessus, std::string& AErreur) {
  const std::optional<TBitmap> verrouillee = LancerVerrouille(AControleur, AXvfb, AMotDePasse, ASections, AProcessus);
  if (!verrouillee) {
    AErreur = "no identification dialog";
    return std::nullopt;
  }
  return Deverrouiller(AControleur, AXvfb, AProcessus, AMotDePasse, *verrouillee, AErreur);
}

}  // namespace e2e
