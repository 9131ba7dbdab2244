// The text import window of the built controller under an X server of the test's own: a file
// written in UTF-8 without byte-order mark, as the system's tools write it, is chosen in Qt's file
// dialog (in French), split on the separator its first line shows, read as UTF-8 in the preview,
// mapped column by column with the fields' menu and imported; the report names the lines it refused
// and why, a missing field by the label the window gives it, and the run goes to the administration
// journal. A file of thousands of users, imported with the users list shown, leaves the
// controller in service: a peer logs in during the import, the last user with his password after
// it, and a stop during it ends the program with the base holding whole lines only.
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/BaseOuverteEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"
#include "tests/e2e/ImportTexteFenetreEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseImport = "Secret62";
// What an import's step may take under the sanitizers on two loaded cores: only a hang passes it.
constexpr std::chrono::seconds KFinImport{300};

class ImportTexteFenetre : public FenetreControleur {
 protected:
  // The import window's part of the screen below the file's name (a folder of the test's own).
  static TBitmap FenetreImport(const TBitmap& AEcran) { return Decouper(AEcran, Rect(114, 190, 912, 670)); }
  void Associer(const essai::TXvfb& AXvfb, int AColonne, int AItemY) { AssocierColonne(AXvfb, AColonne, AItemY); }
  // A file of ANombre users (ImportUtilisateursFenetre) chosen in the import window opened from the
  // users list, its four columns mapped: the screen then.
  std::optional<TBitmap> OuvrirImportUtilisateurs(const essai::TXvfb& AXvfb, int ANombre) {
    FImport.Ecrire(ANombre);
    const std::optional<TBitmap> active = LancerDeverrouille(AXvfb, KMotDePasseImport);
    if (!active) return std::nullopt;
    return FImport.Ouvrir(AXvfb, *active);
  }
  std::string Fichier() const { return FImport.Fichier; }
  static std::string Login(int i) { return ImportUtilisateursFenetre::Login(i); }
  static std::string MotDePasse(int i) { return ImportUtilisateursFenetre::MotDePasse(i); }
  bool Authentifie(const std::string& ALogin, const std::string& AMotDePasse) { return e2e::Authentifie(FPort, ALogin, AMotDePasse); }
  // The import's line of the administration journal, once written.
  bool ImportJournalise() const { return JournalAdmin().find(FImport.LigneJournal()) != std::string::npos; }

  void SetUp() override {
    FenetreControleur::SetUp();
    FImport.Fichier = FRacine + "/utilisateurs.csv";
  }
  ImportUtilisateursFenetre FImport;
};

TEST_F(ImportTexteFenetre, UnFichierUtf8SansMarqueEstLuEnUtf8EtLeRapportNommeLaLigneRefusee) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::string fichier = FRacine + "/utilisateurs.csv";
  std::ofstream(fichier, std::ios::binary) << "Nom;Login;Prenom\nMartin;mmartin;Mélanie\n;sanslogin;Luc\nÉtienne;edupont;Zoé\n;;Anne\n";
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasseImport);
  ASSERT_TRUE(active.has_value());
  Cliquer(xvfb, KOngletImportX, KOngletImportY);
  const std::optional<TBitmap> liste = EcranSuivant(xvfb.Affichage(), {&*active});
  ASSERT_TRUE(liste.has_value());

  // Qt's file dialog, its name field focused; its bottom: "Nom de fichier :", "Fichiers de type :",
  // "Ouvrir" and "Annuler" in French.
  Cliquer(xvfb, KBoutonImportTexteX, KBoutonImportTexteY);
  const std::optional<TBitmap> dialogue = AttendreEcran(xvfb, {&*liste}, "ImportTexteDialogueFichier.png",
                                                        ZoneEcran(Rect(76, 385, 705, 445)));
  ASSERT_TRUE(dialogue.has_value());
  ASSERT_TRUE(ChoisirFichier(xvfb, KTitreChoixFichier, fichier));
  const std::optional<TBitmap> fenetre = EcranSuivant(xvfb.Affichage(), {&*dialogue});
  ASSERT_TRUE(fenetre.has_value());

  // The separator ";" that the file's first line shows is the one checked (the saved format says
  // tab): the three columns mapped at once, the preview shows the accents as they were written.
  Associer(xvfb, 0, KMenuNomY);
  Associer(xvfb, 1, KMenuLoginY);
  Associer(xvfb, 2, KMenuPrenomY);
  const std::optional<TBitmap> apercu = AttendreEcran(xvfb, {&*fenetre}, "ImportTexteApercuUtf8.png", FenetreImport);
  ASSERT_TRUE(apercu.has_value());

  Cliquer(xvfb, KImporterX, KImporterY);
  const std::string journal = AttendreJournalAdmin("Import des utilisateurs depuis " + fichier);
  EXPECT_NE(journal.find("Import des utilisateurs depuis " + fichier +
                         " : - 2 utilisateurs ont été ajoutés 2 lignes n'ont pas étés traitées correctement Lignes rejetées : "
                         "- Ligne 3 : ni identifiant CAS, ni nom d'utilisateur et identifiant de connexion renseignés "
                         "- Ligne 5 : valeur obligatoire manquante (Identifiant CAS ou Identifiant de connexion et Nom "
                         "d'utilisateur) (compte SPR, adresse locale)"),
            std::string::npos)
      << journal;
  ASSERT_TRUE(AttendreEcran(xvfb, {&*apercu}, "ImportTexteRapport.png", FenetreImport).has_value());
  AuDialogue(xvfb, {"key", "Return"});
  Arreter();
}

// Thousands of users imported with the users list shown: the peers' logins made meanwhile are
// answered before the import ends, the report shows, and the last user of the file logs in with
// the password the file gave him.
TEST_F(ImportTexteFenetre, UnImportDeMilliersDUtilisateursLaisseLesPairsSeLoguerPendantLImport) {
  constexpr int KNombre = 4000;
  const essai::TXvfb& xvfb = *FXvfb;
  DeclarerOrdresLogin();
  const std::optional<TBitmap> prete = OuvrirImportUtilisateurs(xvfb, KNombre);
  ASSERT_TRUE(prete.has_value());
  const std::string journalAvant = JournalAdmin();
  // Clicked with no pause after it (an optimised build imports these lines in half a second).
  Xdo(xvfb, {"mousemove", std::to_string(KImporterX), std::to_string(KImporterY), "sleep", "0.3", "click", "1"});
  const auto debutImport = std::chrono::steady_clock::now();
  // A few logins one after the other while the import runs (each costs the controller's loop what
  // the import then waits): at least one is answered before its end.
  int pendant = 0;
  while (pendant < 3 && !ImportJournalise()) {
    const auto debut = std::chrono::steady_clock::now();
    ASSERT_TRUE(Authentifie("SPR", KMotDePasseImport)) << Erreurs();
    const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
    if (ImportJournalise()) break;
    ++pendant;
    std::printf("login during the import: %.3f s\n", duree.count());
  }
  EXPECT_GE(pendant, 1) << "the import ended before a login was answered";
  // Its end: seconds on a quiet machine, minutes under the sanitizers on two loaded cores.
  const std::string journal = AttendreJournalAdmin("utilisateurs ont été ajoutés", KFinImport);
  if (journal.find("utilisateurs ont été ajoutés") == std::string::npos) ADD_FAILURE() << "no end of the import" << EcranSauve(xvfb.Affichage(), "ImportTexteFin.png");
  std::printf("import of %d lines: %.3f s\n", KNombre, std::chrono::duration<double>(std::chrono::steady_clock::now() - debutImport).count());
  EXPECT_NE(journal.find(FImport.LigneJournalAjoutes(KNombre)), std::string::npos)
      << journal;
  EXPECT_EQ(journal.find("Import interrompu"), std::string::npos);
  ASSERT_TRUE(AttendreFenetre(xvfb, "^Information - ")) << Erreurs();
  AuDialogue(xvfb, {"key", "Return"});
  ASSERT_TRUE(AttendreFenetreFermee(xvfb, "^Information - "));
  EXPECT_TRUE(Authentifie(Login(KNombre), MotDePasse(KNombre))) << Erreurs();
  EXPECT_FALSE(Authentifie(Login(KNombre), MotDePasse(KNombre - 1)));
  Arreter();
}

// A stop asked during an import ends the program with status 0: the import stops after the batch
// it was in, says up to which line the base holds the file, and the base holds exactly those lines'
// users, each whole.
TEST_F(ImportTexteFenetre, UnArretPendantLImportFinitLeProgrammeEtLaBaseGardeDesLignesEntieres) {
  constexpr int KNombre = 40000;
  const essai::TXvfb& xvfb = *FXvfb;
  ASSERT_TRUE(OuvrirImportUtilisateurs(xvfb, KNombre).has_value());
  const fs::path base = FichierBaseSous(FRacine);
  ASSERT_FALSE(base.empty());
  const fs::path journalBase = base.string() + ".journal";
  std::error_code erreur;
  const auto tailleJournal = [&] {
    const auto taille = fs::file_size(journalBase, erreur);
    return erreur ? std::uintmax_t(0) : taille;
  };
  const std::uintmax_t avant = tailleJournal();
  Cliquer(xvfb, KImporterX, KImporterY);
  // The first batches committed: their users are on the disk.
  const auto limite = std::chrono::steady_clock::now() + KFinImport;
  while (tailleJournal() < avant + 20000 && std::chrono::steady_clock::now() < limite) ::poll(nullptr, 0, 20);
  ASSERT_GE(tailleJournal(), avant + 20000) << EcranSauve(xvfb.Affichage(), "ImportTexteArret.png") << Erreurs();
  const auto debut = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(FControleur, SIGTERM), 0);
  int statut = 0;
  pid_t fini = 0;
  while ((fini = ::waitpid(FControleur, &statut, WNOHANG)) == 0 && std::chrono::steady_clock::now() - debut < std::chrono::seconds(30))
    ::poll(nullptr, 0, 5);
  ASSERT_EQ(fini, FControleur) << "still running 30 s after SIGTERM\n" << Erreurs();
  std::erase(FProcessus, FControleur);
  std::printf("stop during the import: ended after %.3f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count());
  ASSERT_TRUE(WIFEXITED(statut));
  EXPECT_EQ(WEXITSTATUS(statut), 0) << Erreurs();
  const std::string journal = JournalAdmin();
  const std::string interrompu = "Import interrompu par l'arrêt de l'application : les lignes jusqu'à la ligne ";
  const std::size_t p = journal.find(interrompu);
  ASSERT_NE(p, std::string::npos) << journal;
  const int derniereLigne = std::atoi(journal.c_str() + p + interrompu.size());
  ASSERT_GT(derniereLigne, 1);
  ASSERT_LT(derniereLigne, KNombre + 1);
  TBaseOuverte ouverte(base);
  ASSERT_EQ(ouverte.Charge, RCB_Charge);
  // Line i + 1 holds user i: those of the lines up to derniereLigne are there, no other one, and
  // the last of them has every field his line gave.
  int presents = 0, absents = 0;
  for (int i = 1; i <= KNombre; ++i) (ouverte.ConnaitLogin(Utf8Decode(Login(i))) == (i < derniereLigne) ? presents : absents) += 1;
  EXPECT_EQ(presents, KNombre) << absents << " users out of place (import stopped after line " << derniereLigne << ")";
  TypeUtilisateur dernier{};
  ASSERT_TRUE(ouverte.LireUtilisateur(Utf8Decode(Login(derniereLigne - 1)), dernier));
  EXPECT_EQ(dernier.Nom, Utf8Decode("Nom" + std::to_string(derniereLigne - 1)));
  EXPECT_EQ(dernier.Prenom, Utf8Decode("Prénom" + std::to_string(derniereLigne - 1)));
  EXPECT_EQ(dernier.MotDePasse.GetValeur(), Utf8Decode(MotDePasse(derniereLigne - 1)));
}

}  // namespace
