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

using namespace e2e;

namespace {

constexpr const char* KMotDePasseImport = "Secret62";
// On a screen of 1024 × 768: the users tab and its "Import texte" button; in the import window,
// the first column's title, and "Importer".
constexpr int KOngletImportX = 240, KOngletImportY = 222;
constexpr int KBoutonImportTexteX = 864, KBoutonImportTexteY = 675;
constexpr int KColonneX = 224, KColonneLargeur = 129, KTitreY = 311;
constexpr int KImporterX = 773, KImporterY = 647;
// In the fields' menu under a column title: the items' height from its first field.
constexpr int KMenuNomY = 418, KMenuPrenomY = 439, KMenuLoginY = 502, KMenuMotDePasseY = 523;

// The file chooser's title (xdotool matches bytes: no accented letter).
constexpr const char* KTitreChoixFichier = "^Choisissez le fichier";

class ImportTexteFenetre : public FenetreControleur {
 protected:
  // The import window's part of the screen below the file's name (a folder of the test's own).
  static TBitmap FenetreImport(const TBitmap& AEcran) { return Decouper(AEcran, Rect(114, 190, 912, 670)); }
  // The field at AItemY of the menu of the column AColonne (from 0).
  void Associer(const essai::TXvfb& AXvfb, int AColonne, int AItemY) {
    const int titreX = KColonneX + AColonne * KColonneLargeur;
    Cliquer(AXvfb, titreX, KTitreY);
    Cliquer(AXvfb, titreX - 44, AItemY);
  }
  // A file of ANombre users, one a line after its header "Nom;Login;Prenom;Passe" (line i + 1:
  // Nom<i>;u<i, 5 digits>;Prénom<i>;Passe#<i, 5 digits>), chosen in the import window opened from
  // the users list, its four columns mapped: the screen then.
  std::optional<TBitmap> OuvrirImportUtilisateurs(const essai::TXvfb& AXvfb, int ANombre) {
    std::ofstream sortie(Fichier(), std::ios::binary);
    sortie << "Nom;Login;Prenom;Passe\n";
    for (int i = 1; i <= ANombre; ++i) sortie << "Nom" << i << ";" << Login(i) << ";Prénom" << i << ";" << MotDePasse(i) << "\n";
    sortie.close();
    const std::optional<TBitmap> active = LancerDeverrouille(AXvfb, KMotDePasseImport);
    if (!active) return std::nullopt;
    Cliquer(AXvfb, KOngletImportX, KOngletImportY);
    const std::optional<TBitmap> liste = EcranSuivant(AXvfb.Affichage(), {&*active});
    if (!liste) return std::nullopt;
    Cliquer(AXvfb, KBoutonImportTexteX, KBoutonImportTexteY);
    if (!AttendreFenetre(AXvfb, KTitreChoixFichier)) return std::nullopt;
    const std::optional<TBitmap> dialogue = EcranSuivant(AXvfb.Affichage(), {&*liste});
    if (!dialogue) return std::nullopt;
    if (!ChoisirFichier(AXvfb, KTitreChoixFichier, Fichier())) return std::nullopt;
    const std::optional<TBitmap> fenetre = EcranSuivant(AXvfb.Affichage(), {&*dialogue});
    if (!fenetre) return std::nullopt;
    Associer(AXvfb, 0, KMenuNomY);
    Associer(AXvfb, 1, KMenuLoginY);
    Associer(AXvfb, 2, KMenuPrenomY);
    Associer(AXvfb, 3, KMenuMotDePasseY);
    return EcranSuivant(AXvfb.Affichage(), {&*fenetre});
  }
  std::string Fichier() const { return FRacine + "/utilisateurs.csv"; }
  static std::string Numero(int i) {
    char texte[8];
    std::snprintf(texte, sizeof texte, "%05d", i);
    return texte;
  }
  static std::string Login(int i) { return "u" + Numero(i); }
  static std::string MotDePasse(int i) { return "Passe#" + Numero(i); }
  // The identification and authentication of ALogin with that password over the loopback: whether
  // it is let in.
  bool Authentifie(const std::string& ALogin, const std::string& AMotDePasse) {
    essai::ClientBloquant client(static_cast<Word>(FPort));
    client.DelaiMs = 60'000;
    const auto ident = essai::AnnoncerClient(client);
    if (!ident) return false;
    essai::ClientLogin etat;
    etat.CleIdentifiants = essai::CleIdentifiants(Utf8Decode(ALogin), Utf8Decode(AMotDePasse), u"", u"");
    const auto a = essai::Authentifier(client, *ident, etat, Utf8Decode(ALogin));
    return a && a->Resultat == LoginOk && etat.PreuveValide(a->Preuve);
  }
  // The import's line of the administration journal, once written.
  bool ImportJournalise() const { return JournalAdmin().find("Import des utilisateurs depuis " + Fichier()) != std::string::npos; }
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
  Cliquer(xvfb, KImporterX, KImporterY);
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
  const std::string journal = AttendreJournalAdmin("utilisateurs ont été ajoutés");
  std::printf("import of %d lines: %.3f s\n", KNombre, std::chrono::duration<double>(std::chrono::steady_clock::now() - debutImport).count());
  EXPECT_NE(journal.find("Import des utilisateurs depuis " + Fichier() + " : - " + std::to_string(KNombre) + " utilisateurs ont été ajoutés"),
            std::string::npos)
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
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (tailleJournal() < avant + 20000 && std::chrono::steady_clock::now() < limite) ::poll(nullptr, 0, 20);
  ASSERT_GE(tailleJournal(), avant + 20000) << Erreurs();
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
