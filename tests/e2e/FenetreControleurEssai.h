#pragma once
// The built controller's main window on an X server of the test's own (1024 × 768, started before
// each test, which fails in CI without Xvfb or xdotool and is skipped elsewhere): started by hand, unlocked with the
// supervisor's password typed in its dialog, its screens compared with the reference pictures.
#include <signal.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "comm/login/OrdresLogin.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/AdressesDuPoste.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/AttenteReference.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/FenetreDeverrouillee.h"
#include "tests/e2e/PairSuperviseurEssai.h"

namespace e2e {

// On a screen of 1024 × 768, the main window's plannings tab "PLANGS" and its close button; a point
// of the main window (the keys go to the window under the pointer).
constexpr int KOngletX = 150, KOngletY = 222;
constexpr int KFermerX = 913, KFermerY = 69;
constexpr int KFenetreX = 600, KFenetreY = 160;

class FenetreControleur : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    EXIGER(essai::ProgrammePresent("/usr/bin/xdotool"), "xdotool (/usr/bin/xdotool)");
    FXvfb = std::make_unique<essai::TXvfb>("1024x768x24");
    EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
    ASSERT_FALSE(FXvfb->Affichage().empty()) << "Xvfb did not start";
  }
  // Started by hand with AMotDePasse as the supervisor's password read on its standard input
  // (ASections: more sections of its settings); the screen once the identification dialog shows
  // over the locked window (FenetreDeverrouillee.h).
  std::optional<TBitmap> LancerVerrouille(const essai::TXvfb& AXvfb, const std::string& AMotDePasse,
                                          const std::string& ASections = std::string()) {
    FMotDePasse = AMotDePasse;
    return e2e::LancerVerrouille(*this, AXvfb, AMotDePasse, ASections, FControleur);
  }
  // The password typed in the dialog and validated: the screen of the unlocked window; none when
  // the controller did not answer (the test fails) or the screen did not change from AVerrouillee.
  std::optional<TBitmap> Deverrouiller(const essai::TXvfb& AXvfb, const TBitmap& AVerrouillee) {
    std::string erreur;
    std::optional<TBitmap> ecran = e2e::Deverrouiller(*this, AXvfb, FControleur, FMotDePasse, AVerrouillee, erreur);
    if (!erreur.empty()) ADD_FAILURE() << erreur << "\n" << Erreurs();
    return ecran;
  }
  // Both: the screen of the unlocked window.
  std::optional<TBitmap> LancerDeverrouille(const essai::TXvfb& AXvfb, const std::string& AMotDePasse,
                                            const std::string& ASections = std::string()) {
    FMotDePasse = AMotDePasse;
    std::string erreur;
    std::optional<TBitmap> ecran = e2e::LancerDeverrouille(*this, AXvfb, AMotDePasse, ASections, FControleur, erreur);
    if (!erreur.empty()) ADD_FAILURE() << erreur << "\n" << Erreurs();
    return ecran;
  }
  // The window unlocked, then a client logged in as the supervisor (AClient), which takes the
  // replication's orders; the screen of the unlocked window.
  std::optional<TBitmap> LancerAvecClientConnecte(const essai::TXvfb& AXvfb, const std::string& AMotDePasse,
                                                   std::unique_ptr<essai::ClientBloquant>& AClient) {
    DeclarerOrdresLogin();
    AccepterOrdresReplication();
    std::optional<TBitmap> active = LancerDeverrouille(AXvfb, AMotDePasse);
    if (active) AClient = ConnecterSuperviseur(GP_Client);
    return active;
  }
  // A peer logged in as the supervisor over the loopback (AIdent: its connection's identifier).
  std::unique_ptr<essai::ClientBloquant> ConnecterSuperviseur(TypeGenreProcess AGenre, Integer* AIdent = nullptr) {
    return e2e::ConnecterSuperviseur(FPort, AGenre, Utf8Decode(FMotDePasse), AIdent);
  }
  // A user typed on the users list's creation row, whose cell at (X, Y) is clicked first: login,
  // Tab, name, Tab, first name, Enter; the chained entry then opens the next creation's first cell.
  void SaisirUtilisateur(const essai::TXvfb& AXvfb, int X, int Y, const char* ALogin, const char* ANom, const char* APrenom) {
    Cliquer(AXvfb, X, Y);
    for (const char* texte : {ALogin, ANom, APrenom}) {
      Saisir(AXvfb, texte);
      Xdo(AXvfb, {"sleep", "0.3", "key", texte == APrenom ? "Return" : "Tab", "sleep", "0.5"});
    }
  }
  // Keys to the window under (X, Y), the pointer resting there.
  void Touches(const essai::TXvfb& AXvfb, const std::vector<std::string>& ATouches, int X = KFenetreX, int Y = KFenetreY) {
    std::vector<std::string> arguments{"mousemove", std::to_string(X), std::to_string(Y), "sleep", "0.3"};
    for (const std::string& touche : ATouches) arguments.insert(arguments.end(), {"key", touche, "sleep", "0.3"});
    Xdo(AXvfb, std::move(arguments));
  }
  // A press of the left button at (X, Y) of the screen, the pointer arriving there from beside it
  // (so that the control under it sees it come in).
  void Presser(const essai::TXvfb& AXvfb, int X, int Y) {
    Xdo(AXvfb, {"mousemove", std::to_string(X - 6), std::to_string(Y), "sleep", "0.3", "mousemove", std::to_string(X),
                std::to_string(Y), "sleep", "0.3", "mousedown", "1", "sleep", "0.2", "mouseup", "1", "sleep", "0.3"});
  }
  // AEcran against its reference picture.
  void ComparerEcran(const TBitmap& AEcran, const std::string& AReference) {
    EXPECT_EQ(ComparerAuxReferences(AEcran, AReference), "") << Erreurs();
  }
  // The screen once it settled, other than AExclues, on one whose part APartie (all of it by
  // default) shows the reference picture AReference; the test fails when it does not within a
  // minute (AttendreReference).
  std::optional<TBitmap> AttendreEcran(const essai::TXvfb& AXvfb, std::vector<const TBitmap*> AExclues,
                                       const std::string& AReference, const TPartieEcran& APartie = {}) {
    return AttendreReference(AXvfb.Affichage(), std::move(AExclues), AReference, APartie, [this] { return Erreurs(); });
  }
  // The same for what the main window shows (EcranPrincipalComparable).
  std::optional<TBitmap> AttendreEcranPrincipal(const essai::TXvfb& AXvfb, std::vector<const TBitmap*> AExclues,
                                                const std::string& AReference) {
    return AttendreEcran(AXvfb, std::move(AExclues), AReference, EcranPrincipalComparable);
  }
  bool AttendreFenetreFermee(const essai::TXvfb& AXvfb, const std::string& ANom) { return AttendreFenetre(AXvfb, ANom, false); }
  // The screen rectangle of the visible window whose name matches ANom (empty when none).
  static TRect GeometrieFenetre(const essai::TXvfb& AXvfb, const std::string& ANom) {
    const std::string sortie = Xdotool(AXvfb, {"search", "--onlyvisible", "--name", ANom, "getwindowgeometry", "--shell", "%1"}).Sortie;
    const auto valeur = [&](const std::string& ACle) {
      const std::size_t p = sortie.find(ACle + "=");
      return p == std::string::npos ? 0 : std::atoi(sortie.c_str() + p + ACle.size() + 1);
    };
    return Bounds(valeur("X"), valeur("Y"), valeur("WIDTH"), valeur("HEIGHT"));
  }
  // The normal stop, through SIGTERM.
  void Arreter() {
    ASSERT_EQ(::kill(FControleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(FControleur), 0) << Erreurs();
  }
  // What the controller wrote on its standard error.
  std::string Erreurs() const { return Lire(FRacine + "/erreurs"); }

  std::unique_ptr<essai::TXvfb> FXvfb;
  pid_t FControleur = 0;
  std::string FMotDePasse;
};

}  // namespace e2e
