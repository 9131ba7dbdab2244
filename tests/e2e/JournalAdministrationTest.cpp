// The administration journal of the built controller as its main window is used under an X server
// of the test's own: a wrong password typed in the identification dialog, the unlock and the
// activation that follows, a user made on the creation row of the users tab and the deactivation
// by the window's button each leave a "HIST" event naming the account and the address "locale";
// neither password ever reaches the journal. A controller in service stopped by SIGTERM journals
// its stop too.
#include <thread>

#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseJournal = "Secret73";
constexpr const char* KMauvaisMotDePasseJournal = "Faux4321";
// On a screen of 1024 × 768: the tab "Utilisateurs du réseau", a cell of the list's creation row,
// the activation button.
constexpr int KOngletJournalX = 240, KOngletJournalY = 222;
constexpr int KCreationJournalX = 160, KCreationJournalY = 306;
constexpr int KXActivationJournal = 849, KYActivationJournal = 185;

// The events of AJournal in category "HIST" whose message holds ATexte.
bool EvenementHistJournal(const std::string& AJournal, const std::string& ATexte) {
  for (std::size_t debut = AJournal.find("<EVENT"); debut != std::string::npos; debut = AJournal.find("<EVENT", debut + 1)) {
    const std::size_t fin = AJournal.find("</EVENT>", debut);
    if (fin == std::string::npos) return false;
    const std::string evenement = AJournal.substr(debut, fin - debut);
    if (evenement.find("<CATEGORIE>HIST</CATEGORIE>") != std::string::npos && evenement.find(ATexte) != std::string::npos)
      return true;
  }
  return false;
}

class JournalAdministration : public FenetreControleur {};

TEST_F(JournalAdministration, LesActionsDeLaFenetreSontJournaliseesAvecLeCompteSansMotDePasse) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb, KMotDePasseJournal);
  ASSERT_TRUE(verrouillee.has_value()) << Erreurs();

  // A wrong password: refused, journaled with the login tried; the box that says so closed.
  AuDialogue(xvfb, {"type", "--delay", "50", KMauvaisMotDePasseJournal});
  AuDialogue(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  std::string journal = AttendreJournalAdmin("Identification refusée pour ");
  EXPECT_TRUE(EvenementHistJournal(journal, "Identification refusée pour ")) << journal;
  const std::optional<TBitmap> erreur = EcranSuivant(xvfb.Affichage(), {&*verrouillee});
  ASSERT_TRUE(erreur.has_value());
  AuDialogue(xvfb, {"key", "Return"});
  ASSERT_TRUE(EcranSuivant(xvfb.Affichage(), {&*erreur}).has_value());

  // The right one: unlocked and activated by the supervisor.
  const std::optional<TBitmap> active = Deverrouiller(xvfb, *verrouillee);
  ASSERT_TRUE(active.has_value());
  journal = AttendreJournalAdmin("Mise en service du contrôleur (compte SPR, adresse locale)");
  EXPECT_TRUE(EvenementHistJournal(journal, "Déverrouillage de l'administration (compte SPR, adresse locale)")) << journal;
  EXPECT_TRUE(EvenementHistJournal(journal, "Mise en service du contrôleur (compte SPR, adresse locale)")) << journal;

  // A user made in the users tab.
  Cliquer(xvfb, KOngletJournalX, KOngletJournalY);
  ASSERT_TRUE(EcranSuivant(xvfb.Affichage(), {&*active}).has_value());
  Cliquer(xvfb, KCreationJournalX, KCreationJournalY);
  for (const char* texte : {"martin", "Martin", "Lucie"}) {
    Saisir(xvfb, texte);
    Xdo(xvfb, {"sleep", "0.3", "key", std::string(texte) == "Lucie" ? "Return" : "Tab", "sleep", "0.5"});
  }
  Xdo(xvfb, {"key", "Escape"});
  journal = AttendreJournalAdmin("Création de l'utilisateur martin");
  EXPECT_TRUE(EvenementHistJournal(journal, "Création de l'utilisateur martin (compte SPR, adresse locale)")) << journal;

  // The controller deactivated by the window's button (no client connected: nothing asked).
  Cliquer(xvfb, KXActivationJournal, KYActivationJournal);
  journal = AttendreJournalAdmin("Arrêt de la mise en service (compte SPR, adresse locale)");
  EXPECT_TRUE(EvenementHistJournal(journal, "Arrêt de la mise en service (compte SPR, adresse locale)")) << journal;

  EXPECT_EQ(journal.find(KMotDePasseJournal), std::string::npos) << journal;
  EXPECT_EQ(journal.find(KMauvaisMotDePasseJournal), std::string::npos) << journal;
  Arreter();
}

// Stopped by the system while in service, the controller journals the end of its service once.
TEST_F(JournalAdministration, UnArretParLeSystemeEnServiceJournaliseLArretDeLaMiseEnService) {
  const essai::TXvfb& xvfb = *FXvfb;
  ASSERT_TRUE(LancerDeverrouille(xvfb, KMotDePasseJournal).has_value());
  AttendreJournalAdmin("Mise en service du contrôleur (compte SPR, adresse locale)");
  EXPECT_EQ(JournalAdmin().find("Arrêt de la mise en service"), std::string::npos) << JournalAdmin();
  Arreter();
  const std::string journal = JournalAdmin();
  EXPECT_TRUE(EvenementHistJournal(journal, "Arrêt de la mise en service")) << journal;
  const std::size_t premier = journal.find("Arrêt de la mise en service");
  EXPECT_EQ(journal.find("Arrêt de la mise en service", premier + 1), std::string::npos) << journal;
}

}  // namespace
