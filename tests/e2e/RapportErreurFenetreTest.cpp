// The error report as an administrator sends it from the built program: an unexpected error shows
// the box "Une erreur est survenue", its button "Envoyer le rapport" opens the comment window, and
// the report reaches the endpoint of the option file's test address (a local HTTPS server whose
// authority the program trusts through SSL_CERT_FILE), with the comment typed when confirmed and
// an empty one when cancelled.
#include <filesystem>
#include <fstream>

#include "foundation/support/String.h"
#include "platform/xml/DomDocument.h"
#include "tests/application_rapports/ServeurHttpsTest.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseRapport = "Rapport#77";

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
  // The error provoked through the program's test trigger, then the report's button pressed from
  // the keyboard in the box; true when the comment window shows.
  bool ProvoquerErreurEtDemanderRapport() {
    std::ofstream(FDeclencheur) << "erreur";
    if (!AttendreFenetre(*FXvfb, "^Information - ")) {
      ADD_FAILURE() << "no error box\n" << Erreurs();
      return false;
    }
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
  // Keys to the visible window whose title matches ANom, the pointer resting over its upper part
  // (the comment window's memo).
  void AuFenetre(const std::string& ANom, std::vector<std::string> ATouches) {
    std::vector<std::string> arguments{"search", "--onlyvisible", "--name", ANom, "mousemove", "--window", "%1", "150", "60",
                                       "sleep", "0.5"};
    arguments.insert(arguments.end(), ATouches.begin(), ATouches.end());
    Xdo(*FXvfb, std::move(arguments));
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
