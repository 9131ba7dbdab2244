// The built controller stopped by SIGTERM, without a display and with its window unlocked on an X
// server of the test's own (alone, then with a client logged in): the whole stop sequence runs (exit status 0, the journal's stop line,
// the mark of a run in progress removed, the user base whole) within a bound that only a hang
// passes, and the time each stop took is printed (its speed is the benchmark ArretControleurSV's).
// A cell of the users list being edited does not hold the stop: the entry is abandoned, as when
// the window closes, and what was typed in it is not kept. Nor does the question the close button
// asks with a data server connected: SIGTERM while it is open stops the program, and "Oui" to it
// stops the program as SIGTERM does (the time from the answer to the end printed). Nor does any
// dialog the window opens: the text import's file chooser, the box it opens over itself for a file
// that is not there, the import window, the padlock's password dialog.
#include <poll.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "tests/e2e/BaseOuverteEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"
#include "tests/e2e/ImportTexteFenetreEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseArret = "Secret64";
// On a screen of 1024 × 768: the tab "Utilisateurs du réseau", a cell of the list's creation row.
constexpr int KArretOngletX = 240, KArretOngletY = 222;
constexpr int KArretCreationX = 160, KArretCreationY = 306;
// The users tab's "Import texte" button, the lock button at the right of the tab bar.
constexpr int KArretImportTexteX = 864, KArretImportTexteY = 675;
constexpr int KArretVerrouX = 907, KArretVerrouY = 221;
// Titles of the dialogs (xdotool matches bytes: no accented letter).
constexpr const char* KArretImport = "^Import de donn";
constexpr const char* KArretIdentification = "^Confirmation du mot de passe$";
// A stop takes well under a second on a quiet machine: only a hang passes this.
constexpr auto KBorneArret = std::chrono::seconds(20);

class ArretParSignal : public FenetreControleur {
 protected:
  // SIGTERM to the controller, then its end awaited (AttendreFin).
  std::optional<int> ArreterParSigterm(pid_t AProcessus, const char* ACas) {
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_EQ(::kill(AProcessus, SIGTERM), 0);
    return AttendreFin(AProcessus, debut, ACas);
  }
  // The end of the controller awaited, at most KBorneArret from ADebut: its exit status (-1 when
  // it did not exit; none when it still runs). The time it took from ADebut is printed under ACas.
  std::optional<int> AttendreFin(pid_t AProcessus, std::chrono::steady_clock::time_point ADebut, const char* ACas) {
    const auto debut = ADebut;
    for (;;) {
      int statut = 0;
      const pid_t fini = ::waitpid(AProcessus, &statut, WNOHANG);
      const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
      if (fini == AProcessus) {
        std::erase(FProcessus, AProcessus);
        std::printf("%s: ended after %.3f s\n", ACas, duree.count());
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
      }
      if (duree > KBorneArret) {
        ADD_FAILURE() << ACas << ": still running after " << KBorneArret.count() << " s\n" << Erreurs();
        return std::nullopt;
      }
      ::poll(nullptr, 0, 5);
    }
  }
  fs::path Temoin() const { return DossierDonnees() / "ExecutionEnCours"; }
  fs::path JournalEvenements() const { return DossierApplication(false) / "JournalEvenements/Journal.log"; }
  // What the normal stop leaves: exit status 0, its line in the event journal (past ADepuis), the
  // mark of a run in progress removed.
  void VerifierArretNormal(const std::optional<int>& AStatut, std::size_t ADepuis = 0) {
    ASSERT_TRUE(AStatut.has_value());
    EXPECT_EQ(*AStatut, 0) << Erreurs();
    EXPECT_NE(Lire(JournalEvenements()).find("\"Arrêt application\"", ADepuis), std::string::npos)
        << Lire(JournalEvenements());
    EXPECT_FALSE(fs::exists(Temoin()));
  }
};

TEST_F(ArretParSignal, SansAffichageEtFenetreDeverrouilleeLArretEstComplet) {
  // Without a display: the controller locks and activates itself.
  PoserParametres(false);
  const pid_t sansAffichage = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(KMotDePasseArret) + "\n");
  ASSERT_TRUE(AttendreReponse(sansAffichage)) << Erreurs();
  ASSERT_TRUE(fs::exists(Temoin()));
  VerifierArretNormal(ArreterParSigterm(sansAffichage, "without display"));

  // The window, unlocked by the supervisor.
  ASSERT_TRUE(LancerDeverrouille(*FXvfb, KMotDePasseArret).has_value());
  ASSERT_TRUE(fs::exists(Temoin()));
  VerifierArretNormal(ArreterParSigterm(FControleur, "unlocked window"));

  // The window unlocked, a client logged in as the supervisor still connected.
  std::unique_ptr<essai::ClientBloquant> client;
  ASSERT_TRUE(LancerAvecClientConnecte(*FXvfb, KMotDePasseArret, client).has_value());
  ASSERT_NE(client, nullptr);
  VerifierArretNormal(ArreterParSigterm(FControleur, "unlocked window, a client connected"));
}

TEST_F(ArretParSignal, UneCelluleEnCoursDeSaisieNeRetientPasLArret) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasseArret);
  ASSERT_TRUE(active.has_value());
  Cliquer(xvfb, KArretOngletX, KArretOngletY);
  const std::optional<TBitmap> liste = AttendreEcran(xvfb, {&*active}, "UtilisateursListe.png");
  ASSERT_TRUE(liste.has_value());
  // A user made on the creation row; in the next creation's first cell a login is being typed.
  SaisirUtilisateur(xvfb, KArretCreationX, KArretCreationY, "dupuis", "Dupuis", "Paul");
  ASSERT_NE(AttendreJournalAdmin("Création de l'utilisateur dupuis").find("Création de l'utilisateur dupuis"), std::string::npos)
      << Erreurs();
  Saisir(xvfb, "durand");
  ASSERT_TRUE(EcranSuivant(xvfb.Affichage(), {&*liste}).has_value());

  VerifierArretNormal(ArreterParSigterm(FControleur, "a cell being edited"));
  // The base holds the user made, not the login of the entry abandoned.
  TBaseOuverte base(FichierBaseSous(FRacine));
  ASSERT_EQ(base.Charge, RCB_Charge);
  EXPECT_TRUE(base.ConnaitLogin(u"dupuis"));
  EXPECT_FALSE(base.ConnaitLogin(u"durand"));
}

TEST_F(ArretParSignal, LaQuestionDArretNeRetientPasSigtermEtOuiArrete) {
  const essai::TXvfb& xvfb = *FXvfb;
  DeclarerOrdresLogin();
  // The window unlocked, a data server logged in: the close button asks whether to stop; the
  // question is on the screen when it returns true.
  std::unique_ptr<essai::ClientBloquant> serveur;
  const auto question = [&] {
    const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasseArret);
    if (!active) return false;
    serveur = ConnecterSuperviseur(GP_Serveur);
    if (serveur == nullptr) return false;
    Presser(xvfb, KFermerX, KFermerY);
    return AttendreEcranPrincipal(xvfb, {&*active}, "FenetrePrincipaleFermetureClientsConnectes.png").has_value();
  };
  ASSERT_TRUE(question()) << Erreurs();
  VerifierArretNormal(ArreterParSigterm(FControleur, "the stop question open"));

  ASSERT_TRUE(question()) << Erreurs();
  AuDialogue(xvfb, {"key", "Return"});
  VerifierArretNormal(AttendreFin(FControleur, std::chrono::steady_clock::now(), "\"Oui\" to the stop question"));
}

// Each kind of dialog the window opens, open when SIGTERM comes: the stop is acted on at once (the
// time printed), with its usual end.
TEST_F(ArretParSignal, AucunDialogueOuvertNeRetientLArret) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::string fichier = FRacine + "/utilisateurs.csv";
  std::ofstream(fichier, std::ios::binary) << "Nom;Login;Prenom\nMartin;mmartin;Anne\n";
  // The users tab's file chooser of "Import texte", its name field focused.
  const auto choixFichier = [&] {
    const std::optional<TBitmap> active = CapturerEcran(xvfb.Affichage());
    if (!active) return false;
    Cliquer(xvfb, KArretOngletX, KArretOngletY);
    if (!EcranSuivant(xvfb.Affichage(), {&*active})) return false;
    Cliquer(xvfb, KArretImportTexteX, KArretImportTexteY);
    return AttendreFenetre(xvfb, KTitreChoixFichier);
  };
  const struct {
    const char* Nom;
    std::function<bool()> Ouvrir;  // true once the dialog is on the screen
  } cas[] = {
      {"the import's file chooser", choixFichier},
      {"the file chooser's box for a file not there",
       [&] {
         // The box bears the chooser's title.
         return choixFichier() && ChoisirFichier(xvfb, KTitreChoixFichier, FRacine + "/absent.csv") &&
                NombreFenetres(xvfb, KTitreChoixFichier) == 2;
       }},
      {"the import window",
       [&] {
         return choixFichier() && ChoisirFichier(xvfb, KTitreChoixFichier, fichier) && AttendreFenetre(xvfb, KArretImport);
       }},
      {"the padlock's password dialog",
       [&] {
         Presser(xvfb, KArretVerrouX, KArretVerrouY);
         if (AttendreJournalAdmin("Verrouillage de l'administration").find("Verrouillage de l'administration") ==
             std::string::npos)
           return false;
         Presser(xvfb, KArretVerrouX, KArretVerrouY);
         return AttendreFenetre(xvfb, KArretIdentification);
       }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    ASSERT_TRUE(LancerDeverrouille(xvfb, KMotDePasseArret).has_value()) << Erreurs();
    ASSERT_TRUE(c.Ouvrir()) << "windows shown:\n" << FenetresVisibles(xvfb) << Erreurs();
    const std::size_t journal = Lire(JournalEvenements()).size();
    VerifierArretNormal(ArreterParSigterm(FControleur, c.Nom), journal);
  }
}

}  // namespace
