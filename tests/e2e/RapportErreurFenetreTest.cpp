// The error report as an administrator sends it from the built program: an unexpected error shows
// the box "Une erreur est survenue", its button "Envoyer le rapport" opens the comment window, and
// the report reaches the endpoint of the option file's test address (a local HTTPS server whose
// authority the program trusts through SSL_CERT_FILE), with the comment typed when confirmed and
// an empty one when cancelled. Started without an argument, the program reads that option file
// only once the question asked about it is answered yes; without a display it cannot ask, and
// says so. Without an endpoint, the administrator who pressed the button is told that nothing was
// sent, and the event journal says it. A click on the comment window's background leaves the
// keyboard in its memo.
#include <xcb/xcb.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/support/String.h"
#include "platform/xml/DomDocument.h"
#include "tests/application_rapports/ServeurHttpsTest.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseRapport = "Rapport#77";

struct TTaille {
  int Largeur = 0, Hauteur = 0;
  bool operator==(const TTaille&) const = default;
};
std::ostream& operator<<(std::ostream& AFlux, const TTaille& ATaille) { return AFlux << ATaille.Largeur << " x " << ATaille.Hauteur; }

// The least size a window gives the window system (WM_NORMAL_HINTS, its minimum size when given).
std::optional<TTaille> TailleMinimaleDonnee(const std::string& AAffichage, xcb_window_t AFenetre) {
  xcb_connection_t* connexion = xcb_connect(AAffichage.c_str(), nullptr);
  std::optional<TTaille> taille;
  if (xcb_connection_has_error(connexion) == 0) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        connexion, xcb_get_property(connexion, 0, AFenetre, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
    // Flags, x, y, width, height, then the minimum width and height (flag 16, PMinSize).
    uint32_t champs[7] = {};
    if (r != nullptr && xcb_get_property_value_length(r) >= int(sizeof champs)) {
      std::memcpy(champs, xcb_get_property_value(r), sizeof champs);
      if ((champs[0] & 16) != 0) taille = TTaille{int(champs[5]), int(champs[6])};
    }
    free(r);
  }
  xcb_disconnect(connexion);
  return taille;
}

class RapportErreurFenetre : public FenetreControleur {
 protected:
  // The program in a folder of the test's own (a hard link, so that the program's folder is that
  // one; a copy where links cannot be made) with the build's language files and pictures, and the
  // option file that activates the test address of the error reports: root owns it and only root
  // may write it, as a test address asks.
  void InstallerAvecAdresseDeTest(const std::string& AUrl) {
    const fs::path dossier = fs::path(FRacine) / "programme";
    fs::create_directories(dossier);
    const fs::path construit(CONTROLEUR_SV);
    const fs::path programme = dossier / construit.filename();
    for (const std::string suffixe : {"", ".lng", ".fr.ressources"}) {
      std::error_code erreur;
      fs::create_hard_link(construit.string() + suffixe, programme.string() + suffixe, erreur);
      if (erreur) fs::copy_file(construit.string() + suffixe, programme.string() + suffixe);
    }
    fs::create_directory_symlink(construit.string() + ".images", programme.string() + ".images");
    const fs::path options = dossier / ("Options CommunProduits_" + construit.stem().string() + "_POD.xml");
    std::ofstream(options) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Options><Proprietes nom=\"RapportErreurTest\">"
                              "<Boolean nom=\"UrlActive\" val=\"-1\"/><String nom=\"Url\">"
                           << AUrl << "</String></Proprietes></Options>";
    fs::permissions(options, fs::perms(0644));
    FProgramme = programme.string();
  }
  // Started and stopped without a display (AArguments: its arguments); what it wrote on its
  // standard error.
  std::string LancerSansAffichage(const std::vector<std::string>& AArguments, const std::string& AEntree = std::string()) {
    const std::string erreurs = FRacine + "/erreurs-sans-affichage";
    const pid_t controleur = Lancer(AArguments, erreurs, AEntree);
    EXPECT_TRUE(AttendreReponse(controleur)) << Lire(erreurs);
    EXPECT_EQ(::kill(controleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(controleur), 0) << Lire(erreurs);
    return Lire(erreurs);
  }
  // The error provoked through the program's test trigger, then the report's button pressed from
  // the keyboard in the box; true when the comment window shows.
  bool ProvoquerErreurEtDemanderRapport() {
    std::ofstream(FDeclencheur) << "erreur";
    if (!AttendreFenetre(*FXvfb, "^Information - ")) {
      ADD_FAILURE() << "no error box\n" << Erreurs();
      return false;
    }
    FBoiteErreur = FenetreNommee("^Information - ");
    // From "Fermer", which has the focus, Tab to "Envoyer le rapport" and Space.
    AuFenetre("^Information - ", {"key", "Tab", "sleep", "0.3", "key", "space"});
    if (!AttendreFenetre(*FXvfb, "^Envoi du rapport d.erreur$")) {
      ADD_FAILURE() << "no comment window\n" << Erreurs();
      return false;
    }
    // The keys typed next go to the window under the pointer.
    AuFenetre("^Envoi du rapport d.erreur$", {});
    return true;
  }
  // The box that tells that the report was not sent: shown once the error box closed (an
  // information box too, another window), then closed with its "Fermer"; false when it did not
  // show.
  bool FermerAvisNonEnvoye() {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      std::istringstream fenetres(Xdotool(*FXvfb, {"search", "--onlyvisible", "--name", "^Information - "}).Sortie);
      for (std::string ligne; std::getline(fenetres, ligne);) {
        if (ligne.empty() || xcb_window_t(std::stoul(ligne)) == FBoiteErreur) continue;
        Xdo(*FXvfb, {"mousemove", "--window", ligne, "40", "40", "sleep", "0.5", "key", "space"});
        return true;
      }
      if (std::chrono::steady_clock::now() > limite) {
        ADD_FAILURE() << "no box told that the report was not sent" << EcranSauve(FXvfb->Affichage(), "AvisNonEnvoye.png");
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  // Keys to the visible window whose title matches ANom, the pointer resting over its upper part
  // (the comment window's memo).
  void AuFenetre(const std::string& ANom, std::vector<std::string> ATouches) {
    std::vector<std::string> arguments{"search", "--onlyvisible", "--name", ANom, "mousemove", "--window", "%1", "150", "60",
                                       "sleep", "0.5"};
    arguments.insert(arguments.end(), ATouches.begin(), ATouches.end());
    Xdo(*FXvfb, std::move(arguments));
  }
  // The comment window (its X window) and its size.
  xcb_window_t FenetreCommentaire() { return FenetreNommee("^Envoi du rapport d.erreur$"); }
  // The visible window whose title matches ANom; 0 when none.
  xcb_window_t FenetreNommee(const std::string& ANom) {
    const essai::TResultatProgramme r = Xdotool(*FXvfb, {"search", "--onlyvisible", "--name", ANom});
    return r.Reussi() ? xcb_window_t(std::stoul(r.Sortie)) : 0;
  }
  TRect Geometrie(xcb_window_t AFenetre) {
    const std::string sortie = Xdotool(*FXvfb, {"getwindowgeometry", "--shell", std::to_string(AFenetre)}).Sortie;
    const auto valeur = [&](const std::string& ANom) {
      const std::size_t p = sortie.find(ANom + "=");
      return p == std::string::npos ? -1 : std::atoi(sortie.c_str() + p + ANom.size() + 1);
    };
    return TRect{valeur("X"), valeur("Y"), valeur("X") + valeur("WIDTH"), valeur("Y") + valeur("HEIGHT")};
  }
  TTaille Taille(xcb_window_t AFenetre) {
    const TRect r = Geometrie(AFenetre);
    return {r.Right - r.Left, r.Bottom - r.Top};
  }
  // The window's part of the screens.
  TPartieEcran Zone(xcb_window_t AFenetre) { return ZoneEcran(Geometrie(AFenetre)); }
  // The window resized to AVoulue by the window system (as a user's drag ends), then its size once
  // it is AAttendue, within a minute (the last one seen otherwise).
  TTaille Retailler(xcb_window_t AFenetre, TTaille AVoulue, TTaille AAttendue) {
    Xdo(*FXvfb, {"windowsize", std::to_string(AFenetre), std::to_string(AVoulue.Largeur), std::to_string(AVoulue.Hauteur)});
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    TTaille taille = Taille(AFenetre);
    while (!(taille == AAttendue) && std::chrono::steady_clock::now() < limite) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      taille = Taille(AFenetre);
    }
    return taille;
  }
  // The text of an element of the report in a request the server received.
  static std::string Element(const std::string& ARequete, const char16_t* ANom) {
    const size_t corps = ARequete.find("\r\n\r\n");
    if (corps == std::string::npos) return "<no body>";
    const DomDocument document = DomDocument::Create();
    if (!document.loadBytes(ARequete.substr(corps + 4))) return "<not XML>";
    const DomNode noeud = document.selectSingleNode(String(u"/RapportErreur/") + ANom);
    return noeud ? Utf8Encode(noeud.text()) : "<no element>";
  }
  TServeurHttpsTest FServeur;
  std::string FDeclencheur;
  // The error box of the last error provoked.
  xcb_window_t FBoiteErreur = 0;
};

}  // namespace

// Confirmed with Enter, the comment typed (a line broken with Shift+Enter, "<", ">" and "'" made
// spaces) goes with the report; cancelled with Escape, the report goes with an empty comment.
TEST_F(RapportErreurFenetre, LeRapportPartAvecLeCommentaireValideOuUnCommentaireVide) {
  InstallerAvecAdresseDeTest(FServeur.Url("/rapports/erreur"));
  FDeclencheur = FRacine + "/erreur-essai";
  FEnvironnement.push_back("SOLVARA_ESSAI_ERREUR=" + FDeclencheur);
  FEnvironnement.push_back("SSL_CERT_FILE=" + FServeur.Certificat());
  ASSERT_TRUE(LancerDeverrouille(*FXvfb, KMotDePasseRapport).has_value()) << Erreurs();

  ASSERT_TRUE(ProvoquerErreurEtDemanderRapport());
  // In pieces: a character the keyboard map lacks is mapped for it, which takes the X server a
  // moment.
  for (const char* morceau : {"Clic sur ", "<", "Valider", ">", " puis l", "'", "erreur"}) {
    Saisir(*FXvfb, morceau);
    Xdo(*FXvfb, {"sleep", "0.3"});
  }
  Xdo(*FXvfb, {"key", "shift+Return", "sleep", "0.3"});
  Saisir(*FXvfb, "seconde ligne");
  Xdo(*FXvfb, {"key", "Return"});
  const std::string confirme = FServeur.AttendreRequete(1, std::chrono::seconds(60));
  ASSERT_FALSE(confirme.empty()) << "no report received\n" << Erreurs();
  EXPECT_EQ(confirme.rfind("POST /rapports/erreur HTTP/1.1\r\n", 0), 0u) << confirme;
  // The line break as the memo gives it (CR LF), whichever form the XML keeps of it.
  std::string commentaire = Element(confirme, u"Commentaire");
  std::erase(commentaire, '\r');
  EXPECT_EQ(commentaire, "Clic sur  Valider  puis l erreur\nseconde ligne");
  EXPECT_EQ(Element(confirme, u"CauseTechnique"), "Erreur provoquée pour l'essai du rapport d'erreur");
  ASSERT_TRUE(AttendreFenetreFermee(*FXvfb, "^Information - ")) << "the box closes with the report's button";

  ASSERT_TRUE(ProvoquerErreurEtDemanderRapport());
  Saisir(*FXvfb, "abandonne");
  Xdo(*FXvfb, {"key", "Escape"});
  const std::string annule = FServeur.AttendreRequete(2, std::chrono::seconds(60));
  ASSERT_FALSE(annule.empty()) << "no report received after the cancelled comment\n" << Erreurs();
  EXPECT_EQ(Element(annule, u"Commentaire"), "");
  EXPECT_TRUE(AttendreFenetreFermee(*FXvfb, "^Information - "));
  Arreter();
}

// Started without an argument, the program asks before reading the option file: without a display
// it cannot, and the file is not read; on a display the question shows first, and answered yes
// the file's endpoint receives the report.
TEST_F(RapportErreurFenetre, SansArgumentLaQuestionDuFichierDOptionsEstPoseeEtOuiLeLit) {
  InstallerAvecAdresseDeTest(FServeur.Url("/rapports/sans-argument"));
  const std::string options = FProgramme.substr(0, FProgramme.rfind('/')) + "/Options CommunProduits_ControleurSV_POD.xml";
  PoserParametres(false);
  const std::string sansQuestion = LancerSansAffichage({});
  EXPECT_NE(sansQuestion.find("Fichier d'options \"" + options +
                              "\" non lu : le programme, lancé sans argument, n'a pas d'affichage où poser sa question"),
            std::string::npos)
      << sansQuestion;
  // With an argument it is read at once; the supervisor gets his password.
  const std::string avecArgument = LancerSansAffichage({"-MotDePasseSuperviseurEntreeStandard"}, std::string(KMotDePasseRapport) + "\n");
  EXPECT_EQ(avecArgument.find("non lu"), std::string::npos) << avecArgument;

  FDeclencheur = FRacine + "/erreur-essai";
  FEnvironnement.push_back("SOLVARA_ESSAI_ERREUR=" + FDeclencheur);
  FEnvironnement.push_back("SSL_CERT_FILE=" + FServeur.Certificat());
  FMotDePasse = KMotDePasseRapport;
  Afficher(*this, *FXvfb, false);
  FControleur = Lancer({}, FRacine + "/erreurs");
  // The question, "Oui" focused, before any other window, its band titled as the window is.
  ASSERT_TRUE(AttendreFenetre(*FXvfb, "^Erreur$")) << "no question\n" << Erreurs();
  EXPECT_TRUE(AttendreEcran(*FXvfb, {}, "QuestionFichierOptions.png", Zone(FenetreNommee("^Erreur$"))).has_value());
  EXPECT_FALSE(Xdotool(*FXvfb, {"search", "--onlyvisible", "--name", "^Confirmation du mot de passe$"}).Reussi());
  AuFenetre("^Erreur$", {"key", "space"});
  ASSERT_TRUE(AttendreFenetre(*FXvfb, "^Confirmation du mot de passe$")) << Erreurs();
  const std::optional<TBitmap> verrouillee = CapturerEcran(FXvfb->Affichage());
  ASSERT_TRUE(verrouillee.has_value());
  ASSERT_TRUE(Deverrouiller(*FXvfb, *verrouillee).has_value()) << Erreurs();

  ASSERT_TRUE(ProvoquerErreurEtDemanderRapport());
  Xdo(*FXvfb, {"key", "Return"});
  const std::string rapport = FServeur.AttendreRequete(1, std::chrono::seconds(60));
  ASSERT_FALSE(rapport.empty()) << "no report received\n" << Erreurs();
  EXPECT_EQ(rapport.rfind("POST /rapports/sans-argument HTTP/1.1\r\n", 0), 0u) << rapport;
  EXPECT_EQ(Erreurs().find("non lu"), std::string::npos) << Erreurs();
  Arreter();
}

// The comment window: first shown 539 wide and as tall as its help text needs to show whole (155
// at least); the user may resize it (it
// gives the window system its least size: the label, 40 pixels of memo and the buttons' row),
// never below that least size even when the window system ignores it, the memo drawn whole at
// every size; the size it was left with is the next showing's.
TEST_F(RapportErreurFenetre, LaFenetreDuCommentaireSeRetailleEnGardantSonMemoEntier) {
  FDeclencheur = FRacine + "/erreur-essai";
  FEnvironnement.push_back("SOLVARA_ESSAI_ERREUR=" + FDeclencheur);
  ASSERT_TRUE(LancerDeverrouille(*FXvfb, KMotDePasseRapport).has_value()) << Erreurs();
  ASSERT_TRUE(ProvoquerErreurEtDemanderRapport());
  const xcb_window_t fenetre = FenetreCommentaire();
  ASSERT_NE(fenetre, 0u);
  // 539 × 155 does not hold the label, 40 pixels of memo, the help text's three lines and the
  // buttons: the window grows by what the help text needs, no more.
  const TTaille initiale{539, 183};
  EXPECT_EQ(Taille(fenetre), initiale);
  const TTaille minimale{182, 140};
  EXPECT_EQ(TailleMinimaleDonnee(FXvfb->Affichage(), fenetre), minimale);
  EXPECT_TRUE(AttendreEcran(*FXvfb, {}, "SaisieMemoInitiale.png", Zone(fenetre)).has_value());

  const TTaille grande{700, 300};
  EXPECT_EQ(Retailler(fenetre, grande, grande), grande);
  EXPECT_TRUE(AttendreEcran(*FXvfb, {}, "SaisieMemoAgrandie.png", Zone(fenetre)).has_value());
  // Smaller than its least size: back to it, the help text left out rather than the memo.
  EXPECT_EQ(Retailler(fenetre, {100, 60}, minimale), minimale);
  EXPECT_TRUE(AttendreEcran(*FXvfb, {}, "SaisieMemoMinimale.png", Zone(fenetre)).has_value());

  // Cancelled (without an endpoint the box says nothing was sent), then asked again: the size it
  // was left with.
  Xdo(*FXvfb, {"key", "Escape"});
  ASSERT_TRUE(FermerAvisNonEnvoye()) << Erreurs();
  ASSERT_TRUE(AttendreFenetreFermee(*FXvfb, "^Information - ")) << Erreurs();
  ASSERT_TRUE(ProvoquerErreurEtDemanderRapport());
  EXPECT_EQ(Taille(FenetreCommentaire()), minimale);
  Xdo(*FXvfb, {"key", "Escape"});
  ASSERT_TRUE(FermerAvisNonEnvoye()) << Erreurs();
  Arreter();
}

// Without an endpoint, a comment typed and Enter: the comment window and the error's box close,
// and a box says that the report was not sent. The standard error and the event journal say it
// too, the latter naming the option file that sets an endpoint.
TEST_F(RapportErreurFenetre, SansAdresseLeRapportNonEnvoyeEstDitDansUneBoiteEtLeJournal) {
  FDeclencheur = FRacine + "/erreur-essai";
  FEnvironnement.push_back("SOLVARA_ESSAI_ERREUR=" + FDeclencheur);
  ASSERT_TRUE(LancerDeverrouille(*FXvfb, KMotDePasseRapport).has_value()) << Erreurs();
  ASSERT_TRUE(ProvoquerErreurEtDemanderRapport());
  Saisir(*FXvfb, "sans adresse");
  Xdo(*FXvfb, {"key", "Return"});
  ASSERT_TRUE(AttendreFenetreFermee(*FXvfb, "^Envoi du rapport d.erreur$")) << Erreurs();
  ASSERT_TRUE(FermerAvisNonEnvoye()) << "nothing told that the report was not sent\n" << Erreurs();
  ASSERT_TRUE(AttendreFenetreFermee(*FXvfb, "^Information - ")) << Erreurs();
  EXPECT_NE(Erreurs().find("Rapport d'erreur non envoyé : aucune adresse de service de rapports d'erreur n'est définie"),
            std::string::npos)
      << Erreurs();
  Arreter();
  const std::string journal = Lire(DossierApplication(false) / "JournalEvenements/Journal.log");
  const std::size_t evenement = journal.find("erreur non envoyé\"");
  ASSERT_NE(evenement, std::string::npos) << journal;
  const std::string suite = journal.substr(evenement, journal.find('\n', evenement) - evenement);
  EXPECT_NE(suite.find("aucune adresse de service de rapports d"), std::string::npos) << suite;
  EXPECT_NE(suite.find("option RapportErreurTest du fichier d"), std::string::npos) << suite;
  EXPECT_NE(suite.find("Options CommunProduits_ControleurSV_POD.xml"), std::string::npos) << suite;
}

// A click on the comment window's background (beside its buttons) leaves the keyboard in the
// memo: what is typed next is the comment, and Enter sends it.
TEST_F(RapportErreurFenetre, UnClicSurLeFondDeLaFenetreLaisseLaSaisieAuMemo) {
  InstallerAvecAdresseDeTest(FServeur.Url("/rapports/clic"));
  FDeclencheur = FRacine + "/erreur-essai";
  FEnvironnement.push_back("SOLVARA_ESSAI_ERREUR=" + FDeclencheur);
  FEnvironnement.push_back("SSL_CERT_FILE=" + FServeur.Certificat());
  ASSERT_TRUE(LancerDeverrouille(*FXvfb, KMotDePasseRapport).has_value()) << Erreurs();
  ASSERT_TRUE(ProvoquerErreurEtDemanderRapport());
  Saisir(*FXvfb, "avant ");
  // The background left of the buttons' row, then beside the label above the memo.
  const TRect fenetre = Geometrie(FenetreCommentaire());
  for (const TPoint& p : {TPoint{12, fenetre.Bottom - fenetre.Top - 14}, TPoint{fenetre.Right - fenetre.Left - 30, 45}}) {
    Xdo(*FXvfb, {"mousemove", std::to_string(fenetre.Left + p.X), std::to_string(fenetre.Top + p.Y), "sleep", "0.3", "click",
                 "1", "sleep", "0.5"});
    Saisir(*FXvfb, p.X == 12 ? "puis " : "apres");
    Xdo(*FXvfb, {"sleep", "0.3"});
  }
  Xdo(*FXvfb, {"key", "Return"});
  const std::string rapport = FServeur.AttendreRequete(1, std::chrono::seconds(60));
  ASSERT_FALSE(rapport.empty()) << "no report received\n" << Erreurs();
  EXPECT_EQ(Element(rapport, u"Commentaire"), "avant puis apres");
  EXPECT_TRUE(AttendreFenetreFermee(*FXvfb, "^Information - "));
  Arreter();
}
