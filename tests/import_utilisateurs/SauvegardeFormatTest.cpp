// The saved import format of the text import of users: its file (root "IMPORT", written whole and
// readable by its owner only), the defaults of a missing or foreign file, the ranges of the options,
// and what no view writes kept across a save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "foundation/parametres/Proprietes.h"
#include "foundation/parametres/SauvegardeurXML.h"
#include "import/noyau/ChampImportExport.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/utilisateurs/ImportUtilisateurs.h"
#include "import/utilisateurs/SauvegardeFormat.h"
#include "import/utilisateurs/UtilitaireXML.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

// Moves import settings between format files and the views of a window, and checks values,
// messages and file contents. Lire loads a file through Format into the views and the mapping;
// EcrireLesParametresDImport goes the other way. Format keeps its property tree between calls, so
// a failed read leaves the former values and a save carries over parts that no view writes.
// NouvelleFenetre replaces the views but neither Format nor Correspondance, so a test that needs
// an empty mapping must clear it.
class SauvegardeFormat : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    NouvelleFenetre();
  }
  // The views of a window just opened.
  void NouvelleFenetre() {
    Base.reset(Creer<TViewImportBaseUtilisateurs>(nullptr));
    Base->SetTableActive(0);
    Vue = std::make_unique<TViewImportSimulationUtilisateurs>();
  }
  // A format file holding the tree as the saver writes it, under the root ARacine.
  void PoserFormat(const char* ANom, const TProprietes& AArbre, const String& ARacine = u"IMPORT") {
    DomDocument d;
    const DomNode racine = TUtilitaireXML::InitialiserEnteteFichierExport(d, ARacine, u"1.0", u"UTF-8");
    TSauvegardeurXML::EcrireXML(AArbre, racine);
    Poser(ANom, d.saveToBytes());
  }
  // The field comes from the table of the current Base, and mappings are compared by pointer, so
  // call this again after NouvelleFenetre instead of keeping an earlier result.
  TChampImport* Champ(const char16_t* ANom) { return dynamic_cast<TChampImport*>(Base->GetTable()->ChercherChampParNom(ANom)); }
  // AInitialisation set to true is the silent read of a window being opened: an absent file then
  // gives the defaults without a message, while false reports it.
  void Lire(const String& AFichier, bool AInitialisation) {
    Format.LireLesParametresDImport(AFichier, Base.get(), Vue.get(), &Correspondance, AInitialisation);
  }

  std::unique_ptr<TViewImportBaseUtilisateurs> Base;
  std::unique_ptr<TViewImportSimulationUtilisateurs> Vue;
  TCorrespondanceImport Correspondance{false};
  TImportExportSauvegardeFormat Format;
  // Received messages add up over a whole test, so the expected counts are running totals, not
  // counts per read.
  TPileMessagesEnregistres Messages;
};

TEST_F(SauvegardeFormat, UnFichierAbsentDonneLesValeursParDefautEnSilenceALInitialisation) {
  const String absent = Chemin("absent.xml");
  Lire(absent, true);
  EXPECT_TRUE(Messages.Gestion->Recus.empty());
  const TViewSourceImportTxt& txt = *Vue->ViewSourceTxt();
  EXPECT_EQ(txt.FSeparateurChamps, u'\t');
  EXPECT_TRUE(txt.FAvecEntete);
  EXPECT_EQ(txt.FNePasImporterXPremieresLignes, 1);
  EXPECT_EQ(txt.FNombreLignesASimuler, 10);
  EXPECT_FALSE(txt.FMasquerChampsIgnores);
  EXPECT_EQ(Vue->GetOptionsFormatSV().FSeparateurListe, u',');
  EXPECT_EQ(Correspondance.NbChampsSources(), 0);

  // Asked for explicitly, the same file is reported.
  Lire(absent, false);
  // The silent read added nothing, so this single message belongs to the explicit one.
  ASSERT_EQ(Messages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(Messages.Gestion->Recus[0].Message,
            u"Le fichier " + absent + u" n'existe pas ou ne se trouve pas dans ce répertoire.");
  DomDocument d;
  EXPECT_EQ(TUtilitaireXML::Statut(TUtilitaireXML::ChargerXML(absent, d)), KStatutFichierIllisible);
}

TEST_F(SauvegardeFormat, UnFichierIllisibleEstSignaleEtLaisseLeFormatPrecedent) {
  TProprietes arbre;
  auto general = std::make_unique<TProprietes>();
  // The separator is stored as its character code, 59 for a semicolon.
  general->Affecter(u"SEPARATEUR", Integer(';'));
  arbre.Affecter(u"GENERAL", std::move(general));
  PoserFormat("bon.xml", arbre);
  // The semicolon differs from the default tab, so the checks after a failed read can tell a kept
  // value from a reset one.
  Lire(Chemin("bon.xml"), true);
  ASSERT_EQ(Vue->ViewSourceTxt()->FSeparateurChamps, u';');

  Poser("casse.xml", "<IMPORT>\n<Proprietes nom=\"GENERAL\">\n</IMPORT>");
  Lire(Chemin("casse.xml"), false);
  ASSERT_EQ(Messages.Gestion->Recus.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the parser's own detail free.
  EXPECT_EQ(Messages.Gestion->Recus[0].Message.rfind(u"Erreur lors du chargement du fichier : ", 0), 0u)
      << Utf8Encode(Messages.Gestion->Recus[0].Message);
  EXPECT_NE(Messages.Gestion->Recus[0].Message.find(u" à la ligne 3"), String::npos);
  EXPECT_EQ(Vue->ViewSourceTxt()->FSeparateurChamps, u';');

  // A value the saver refuses: the same, the tree untouched.
  Poser("valeur.xml", "<IMPORT><Inconnu nom=\"x\"/></IMPORT>");
  Lire(Chemin("valeur.xml"), false);
  EXPECT_EQ(Messages.Gestion->Recus.size(), 2u);
  EXPECT_EQ(Vue->ViewSourceTxt()->FSeparateurChamps, u';');

  // Another root is an empty format, read silently: the defaults.
  PoserFormat("autre.xml", arbre, u"EXPORT");
  Lire(Chemin("autre.xml"), false);
  EXPECT_EQ(Messages.Gestion->Recus.size(), 2u);
  EXPECT_EQ(Vue->ViewSourceTxt()->FSeparateurChamps, u';');  // the tree kept from before
}

TEST_F(SauvegardeFormat, LesOptionsHorsDeLeurPlageDonnentLeurValeurParDefaut) {
  // One key is set per case, but all three options are checked, so the two absent keys must also
  // give their defaults.
  struct Cas {
    const char16_t* Cle;
    Integer Valeur;
    TypeModeCreationImport Mode;
    TypeFormatImportExport FormatCible;
    char16_t SeparateurListe;
  };
  // The values sit on both sides of each limit. Mode 2 is accepted, while 7 and -1 fall back to
  // mciAjout; target format 2 is accepted and 3 falls back to ieFormatString. Separator 59 is the
  // semicolon, and 0x110000, one past the last Unicode code point, falls back to the comma.
  for (const Cas& c : {Cas{u"MODECREATIONIMPORT", 7, mciAjout, ieFormatString, u','},
                       Cas{u"MODECREATIONIMPORT", 2, mciRemplacementTotal, ieFormatString, u','},
                       Cas{u"MODECREATIONIMPORT", -1, mciAjout, ieFormatString, u','},
                       Cas{u"FORMATCIBLE", 3, mciAjout, ieFormatString, u','},
                       Cas{u"FORMATCIBLE", 2, mciAjout, ieFormatXML, u','},
                       Cas{u"SEPARATEURLISTE", 59, mciAjout, ieFormatString, u';'},
                       Cas{u"SEPARATEURLISTE", 0x110000, mciAjout, ieFormatString, u','}}) {
    SCOPED_TRACE(Utf8Encode(c.Cle) + " " + std::to_string(c.Valeur));
    TProprietes general;
    general.Affecter(c.Cle, c.Valeur);
    TOptionsFormatImportSV options;
    options.LireOptions(general);
    EXPECT_EQ(options.FModeCreationImport, c.Mode);
    EXPECT_EQ(options.FTypeFormat, c.FormatCible);
    EXPECT_EQ(options.FSeparateurListe, c.SeparateurListe);
  }
}

TEST_F(SauvegardeFormat, UnFormatEcritSeRelitEtGardeCeQuAucuneVueNEcrit) {
  // A format that another window saved: another table's part, directory queries, a stale key of
  // the users' mapping and a key of another view under GENERAL.
  TProprietes arbre;
  auto general = std::make_unique<TProprietes>();
  general->Affecter(u"URL", String(u"LDAP://ailleurs/"));
  // Mode 1 is not the default, so finding mciRemplacementPartiel after the save proves that the
  // value travelled through the file.
  general->Affecter(u"MODECREATIONIMPORT", Integer(1));
  arbre.Affecter(u"GENERAL", std::move(general));
  auto groupes = std::make_unique<TProprietes>();
  groupes->Affecter(u"A", String(u"Nom"));
  arbre.Affecter(u"Groupes", std::move(groupes));
  auto requetes = std::make_unique<TProprietes>();
  requetes->Affecter(u"OBJET_Users_0", String(u"person"));
  arbre.Affecter(u"REQUETES", std::move(requetes));
  auto users = std::make_unique<TProprietes>();
  users->Affecter(u"9", String(u"Mail"));
  arbre.Affecter(u"Users", std::move(users));
  PoserFormat("format.xml", arbre);
  // This read puts the foreign parts into Format's tree; without it the later save would have
  // nothing to preserve.
  Lire(Chemin("format.xml"), false);
  EXPECT_TRUE(Messages.Gestion->Recus.empty());
  EXPECT_EQ(Vue->GetOptionsFormatSV().FModeCreationImport, mciRemplacementPartiel);
  EXPECT_EQ(Correspondance.GetAssocie(u"9"), Champ(u"Mail"));

  // The window's mapping and options as the administrator sets them, saved.
  Correspondance.Vider();
  // All three columns enter as ignored, then Associer maps the first two, which leaves "3" as a
  // known column without a field.
  Correspondance.AjouterChampsIgnores({u"1", u"2", u"3"});
  Correspondance.Associer(u"1", Champ(u"Nom"));
  Correspondance.Associer(u"2", Champ(u"Login"));
  Vue->ViewSourceTxt()->FSeparateurChamps = u';';
  Vue->ViewSourceTxt()->FNombreLignesASimuler = -1;
  const String fichier = Chemin("sortie.xml");
  ASSERT_TRUE(Format.EcrireLesParametresDImport(fichier, Base.get(), Vue.get(), &Correspondance));
  struct stat etat {};
  ASSERT_EQ(::stat(Utf8Encode(fichier).c_str(), &etat), 0);
  // The mask keeps the permission bits only: read and write for the owner, nothing for group or
  // others.
  EXPECT_EQ(etat.st_mode & 0777, 0600u);
  const std::string xml = Octets("sortie.xml");
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u) << xml;

  // Read again by a new window: the mapping, the options, and what no view wrote.
  NouvelleFenetre();
  // The mapping outlives the window, so without this the associations made before the save could
  // satisfy the checks below.
  Correspondance.Vider();
  Lire(fichier, false);
  EXPECT_EQ(Correspondance.GetAssocie(u"1"), Champ(u"Nom"));
  EXPECT_EQ(Correspondance.GetAssocie(u"2"), Champ(u"Login"));
  // An ignored column is saved too and keeps its place, index 2 counting from zero.
  EXPECT_EQ(Correspondance.IndexDe(u"3"), 2);
  EXPECT_EQ(Correspondance.IndexDe(u"9"), -1);  // the users' part replaced as a whole
  EXPECT_EQ(Vue->ViewSourceTxt()->FSeparateurChamps, u';');
  EXPECT_EQ(Vue->ViewSourceTxt()->FNombreLignesASimuler, -1);
  EXPECT_EQ(Vue->GetOptionsFormatSV().FModeCreationImport, mciRemplacementPartiel);
  const TProprietes& lu = Format.Proprietes();
  // A dotted name goes down the tree: this is key A inside the child Groupes.
  EXPECT_EQ(lu.Get(u"Groupes.A", String()), u"Nom");
  EXPECT_EQ(lu.Get(u"REQUETES.OBJET_Users_0", String()), u"person");
  // GENERAL holds the text window's keys only.
  EXPECT_FALSE(lu.ProprieteExiste(u"GENERAL.URL"));
  const TProprietes& g = lu.GetAvecException(u"GENERAL").AsProprietes();
  std::vector<String> cles;
  for (Integer i = 0; i < g.NbProprietes(); ++i) {
    String nom;
    const TProprietes::TypeValeurProp* v = nullptr;
    g.GetPropNumero(i, nom, v);
    cles.push_back(nom);
  }
  // Sorting makes the comparison independent of the order in which the tree lists its keys.
  std::sort(cles.begin(), cles.end());
  // The list is compared exactly, so an option that the views start or stop writing under GENERAL
  // must be changed here as well.
  EXPECT_EQ(cles, (std::vector<String>{u"AVECENTETE", u"DETRUIREAFFECTATIONETUDIANT", u"DUREEENDECIMAL",
                                       u"FERMERAPRESACTION", u"FORMATCIBLE", u"LIGNESENTETE", u"MASQUERIGNORE",
                                       u"MODECREATIONIMPORT", u"MODEDEPLOIEMENTLISTE", u"SEPARATEUR", u"SEPARATEURLISTE",
                                       u"TOUTVOIR"}));
}

TEST_F(SauvegardeFormat, UnFichierQuiNePeutEtreEcritEstSignale) {
  // The parent folders do not exist and the save does not create them, so it returns false and
  // leaves one message.
  EXPECT_FALSE(Format.EcrireLesParametresDImport(Chemin("pas/de/dossier.xml"), Base.get(), Vue.get(), &Correspondance));
  EXPECT_EQ(Messages.Gestion->Recus.size(), 1u);
}

}  // namespace
