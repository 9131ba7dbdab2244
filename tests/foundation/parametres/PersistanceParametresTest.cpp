#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/chiffrement/Hachage.h"
#include "foundation/parametres/FichierAtomique.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/String.h"
#include "foundation/xml/RoutinesXml.h"
#include "tests/commun/LimiteTailleFichiers.h"
#include "tests/foundation/parametres/DossierParametres.h"

namespace {

using Persistance = Ref<IPersistanceParametresApplicatif>;

class PersistanceParametres : public DossierParametres {
 protected:
  Persistance Ouvrir(const char* ANom, Ref<IRecuperateurConfiguration> ASource = nullptr) {
    return TPersistanceParametresApplicatif::Creer(Chemin(ANom), ASource);
  }
  static String Xml(const DomNode& ANoeud) { return ANoeud.xml(); }
};

// A model source that lends a fixed document and keeps what it is given.
class TModeleTest : public TObjetInterfacable, public IRecuperateurConfiguration {
  DECLARE_CLASS(TModeleTest, TObjetInterfacable)
  INTERFACES(TModeleTest, TObjetInterfacable, IRecuperateurConfiguration)
 public:
  TModeleTest() : TObjetInterfacable(true) {}
  void EnregistrerModele(const DomDocument& ADocument) override {
    ++FEnregistrements;
    FDernier = ADocument.xml();
    if (FEchouer) throw Exception(u"modèle refusé");
  }
  DomDocument ChargerModele() override {
    ++FChargements;
    DomDocument doc = DomDocument::Create();
    doc.loadXML(u"<ROOT><DuModele VERSION=\"4\"><X>1</X></DuModele></ROOT>");
    return doc;
  }
  int FEnregistrements = 0;
  int FChargements = 0;
  bool FEchouer = false;
  String FDernier;
};

TEST_F(PersistanceParametres, RootIsCheckedIgnoringCaseAndForeignFilesAreSetAside) {
  Poser("minuscule.xcfg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root><A VERSION=\"2\"/></root>");
  Persistance p = Ouvrir("minuscule.xcfg");
  DomNode a;
  bool modele = true;
  Integer version = 0;
  EXPECT_TRUE(p->ChercherSection(u"A", a, modele, version));
  EXPECT_FALSE(modele);
  EXPECT_EQ(version, 2);

  struct Cas {
    const char* nom;
    std::string contenu;
  };
  for (const Cas& c : {Cas{"config.xcfg", "<CONFIG><A/></CONFIG>"}, Cas{"pasxml.xcfg", "ceci n'est pas du XML <"},
                       Cas{"vide.xcfg", ""}}) {
    FJournal.clear();
    Poser(c.nom, c.contenu);
    Persistance q = Ouvrir(c.nom);
    EXPECT_EQ(q->GetRacine().nodeName(), u"ROOT") << c.nom;
    EXPECT_FALSE(q->GetRacine().hasChildNodes()) << c.nom;
    EXPECT_FALSE(std::filesystem::exists(FDossier / c.nom)) << c.nom;
    // Kept aside with its bytes, and said so.
    std::vector<std::string> deCote = Fichiers(std::string(c.nom) + ".illisible-");
    ASSERT_EQ(deCote.size(), 1u) << c.nom;
    EXPECT_EQ(Octets(deCote[0].c_str()), c.contenu);
    EXPECT_TRUE(JournalContient(u"mis de côté")) << c.nom;
    // An error, naming the file kept aside and the defaults in force.
    ASSERT_FALSE(FErreurs.empty()) << c.nom;
    EXPECT_NE(FErreurs.back().find(Utf8Decode(deCote[0]) + u"\", les valeurs par défaut s'appliquent"), String::npos)
        << Utf8Encode(FErreurs.back());
    // The empty document is written only by a save.
    EXPECT_TRUE(q->Sauvegarder());
    EXPECT_EQ(Octets(c.nom), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT/>\r\n");
  }
  // A second foreign file of the same name does not replace the one set aside first.
  Poser("config.xcfg", "<AUTRE/>");
  Ouvrir("config.xcfg");
  EXPECT_EQ(Fichiers("config.xcfg.illisible-").size(), 2u);
}

TEST_F(PersistanceParametres, SectionsAreAddedIndentedAndResetAtTheEnd) {
  Persistance p = Ouvrir("sections.xcfg");
  DomNode a = p->ObtenirSection(u"A", 3, false);
  AjouterElementTexte(a, u"Valeur", u"1");
  p->ObtenirSection(u"B", 0, false);
  EXPECT_EQ(Xml(p->GetRacine()), u"<ROOT>\r\n\t<A VERSION=\"3\"><Valeur>1</Valeur></A>\r\n\t<B/>\r\n</ROOT>");

  // Version 0 leaves the existing VERSION alone.
  EXPECT_EQ(p->ObtenirSection(u"A", 0, false).getAttribute(u"VERSION"), u"3");
  // Reset: the old element and its leading whitespace go, a new empty one ends the root.
  DomNode nouveau = p->ObtenirSection(u"A", 0, true);
  EXPECT_FALSE(nouveau.hasChildNodes());
  EXPECT_EQ(Xml(p->GetRacine()), u"<ROOT>\r\n\t<B/>\r\n\t<A/>\r\n</ROOT>");
  EXPECT_TRUE(p->Sauvegarder());

  EXPECT_EQ(Octets("sections.xcfg"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT>\r\n\t<B/>\r\n\t<A/>\r\n</ROOT>\r\n");
  // The parser gives line breaks as LF.
  Persistance relu = Ouvrir("sections.xcfg");
  EXPECT_EQ(Xml(relu->GetRacine()), u"<ROOT>\n\t<B/>\n\t<A/>\n</ROOT>");
  DomNode b;
  bool modele;
  Integer version = 0;
  EXPECT_TRUE(relu->ChercherSection(u"B", b, modele, version));
  EXPECT_EQ(version, 1);  // absent
}

TEST_F(PersistanceParametres, ModelSectionsVersionsAndFolders) {
  Ref<TModeleTest> modele(Creer<TModeleTest>());
  Persistance p = TPersistanceParametresApplicatif::Creer(Chemin("sous/dossier/neuf.xcfg"), Ref<IRecuperateurConfiguration>(modele.get()));
  DomNode s;
  bool depuisModele = false;
  Integer version = 0;
  EXPECT_TRUE(p->ChercherSection(u"DuModele", s, depuisModele, version));
  EXPECT_TRUE(depuisModele);
  EXPECT_EQ(version, 4);
  EXPECT_FALSE(p->ChercherSection(u"Nulle", s, depuisModele, version));
  EXPECT_EQ(modele->FChargements, 1);  // asked once
  // Taking the section in the file creates it empty there.
  EXPECT_FALSE(p->ObtenirSection(u"DuModele", 0, false).hasChildNodes());

  TPersistanceParametresApplicatif::DefinirSourceVersion([] { return std::optional<TypeVersion>(TypeVersion{12, 0, 2}); });
  modele->FEchouer = true;  // a failing model does not fail the save
  EXPECT_TRUE(p->Sauvegarder());
  TPersistanceParametresApplicatif::DefinirSourceVersion(nullptr);
  EXPECT_EQ(modele->FEnregistrements, 1);
  EXPECT_NE(modele->FDernier.find(u"VERSION=\"12.0.2\""), String::npos);
  EXPECT_TRUE(std::filesystem::exists(FDossier / "sous/dossier/neuf.xcfg"));
  EXPECT_EQ(Ouvrir("sous/dossier/neuf.xcfg")->GetVersionFichier(), (TypeVersion{12, 0, 2}));

  Poser("version.xcfg", "<ROOT VERSION=\"12.x\"/>");
  EXPECT_THROW(Ouvrir("version.xcfg")->GetVersionFichier(), EConvertError);
  Poser("sansversion.xcfg", "<ROOT/>");
  EXPECT_TRUE(Ouvrir("sansversion.xcfg")->GetVersionFichier().Numeros.empty());

  // Reinitialiser saves an empty document at once.
  p->Reinitialiser();
  EXPECT_EQ(Octets("sous/dossier/neuf.xcfg"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT/>\r\n");
}

TEST_F(PersistanceParametres, AFolderInThePlaceOfTheFileIsLeftAlone) {
  std::filesystem::create_directory(FDossier / "dossier.xcfg");
  Persistance p = Ouvrir("dossier.xcfg");
  EXPECT_EQ(p->GetRacine().nodeName(), u"ROOT");
  EXPECT_TRUE(std::filesystem::is_directory(FDossier / "dossier.xcfg"));
  EXPECT_TRUE(JournalContient(u"n'a pas pu être mis de côté"));
  EXPECT_FALSE(p->Sauvegarder());
}

TEST_F(PersistanceParametres, AFailedSaveReportsFalseAndKeepsTheDocument) {
  Persistance p = Ouvrir("bloque/fichier.xcfg");
  p->ObtenirSection(u"A", 1, false);
  Poser("bloque", "un fichier où il faudrait un dossier");
  EXPECT_FALSE(p->Sauvegarder());
  EXPECT_TRUE(JournalContient(u"Échec de la sauvegarde"));
  // An error the user must know: it reaches the error journal (the program's event journal) too.
  ASSERT_EQ(FErreurs.size(), 1u);
  EXPECT_NE(FErreurs[0].find(u"Échec de la sauvegarde"), String::npos);
  EXPECT_EQ(Xml(p->GetRacine()), u"<ROOT>\r\n\t<A VERSION=\"1\"/>\r\n</ROOT>");
}

// A caller that must know: the failure raises with the file and the reason, and what memory holds
// is what the file holds again.
TEST_F(PersistanceParametres, AFailedEnregistrerRaisesAndReadsTheFileAgain) {
  Persistance p = Ouvrir("plein.xcfg");
  p->ObtenirSection(u"A", 1, false).setText(u"sur le disque");
  p->Enregistrer();
  const std::string avant = Octets("plein.xcfg");
  p->ObtenirSection(u"A", 2, true).setText(u"en mémoire seulement");
  p->ObtenirSection(u"B", 1, false);
  {
    const essai::TLimiteTailleFichiers disquePlein(16);
    ASSERT_TRUE(disquePlein.Active());
    try {
      p->Enregistrer();
      ADD_FAILURE() << "saved";
    } catch (const EWriteError& e) {
      EXPECT_NE(e.Message().find(Chemin("plein.xcfg")), String::npos) << Utf8Encode(e.Message());
    }
  }
  EXPECT_TRUE(JournalContient(u"Échec de la sauvegarde"));
  EXPECT_EQ(Octets("plein.xcfg"), avant);
  EXPECT_EQ(Fichiers("plein.xcfg"), std::vector<std::string>{"plein.xcfg"});
  // As read back (the parser makes line ends plain).
  EXPECT_EQ(Xml(p->GetRacine()), u"<ROOT>\n\t<A VERSION=\"1\">sur le disque</A>\n</ROOT>");
  p->Enregistrer();
}

TEST_F(PersistanceParametres, TheLockIsNamedAfterTheLowerCasedPath) {
  const String nom = TVerrouFichier::NomVerrou(u"/Data/App.xcfg");
  EXPECT_EQ(nom, TVerrouFichier::NomVerrou(u"/data/app.xcfg"));
  EXPECT_EQ(nom, EmpreinteMD5EnHexa(CalculerMD5Chaine(u"/data/app.xcfg")));
  EXPECT_EQ(nom.size(), 32u);
  EXPECT_NE(nom, TVerrouFichier::NomVerrou(u"/data/app2.xcfg"));

  // Two spellings, two descriptors: one lock.
  TVerrouFichier v1(Chemin("App.xcfg"));
  TVerrouFichier v2(Chemin("app.XCFG"));
  v1.Acquerir();
  struct stat st {};
  ASSERT_EQ(stat(Utf8Encode(v1.CheminVerrou()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_THROW(v2.Acquerir(), EVerrouFichier);
  v1.Liberer();
  v2.Acquerir();
  EXPECT_TRUE(v2.Acquis());
}

TEST_F(PersistanceParametres, TheRunFolderMustBeClosedToOtherAccounts) {
  std::filesystem::create_directory(FDossier / "ouvert");
  std::filesystem::permissions(FDossier / "ouvert", std::filesystem::perms::all);
  DefinirDossierExecution(Utf8Decode((FDossier / "ouvert").string()));
  TVerrouFichier v(Chemin("a.xcfg"));
  EXPECT_THROW(v.Acquerir(), EVerrouFichier);
}

// Another process holds the lock: the wait ends after its bound with a clear error, and once the
// holder is gone the file opens.
TEST_F(PersistanceParametres, ALockHeldByAnotherProcessEndsTheWaitWithAClearError) {
  Poser("partage.xcfg", "<ROOT><A/></ROOT>");
  Persistance deja = Ouvrir("partage.xcfg");
  int pret[2], fin[2];
  ASSERT_EQ(pipe(pret), 0);
  ASSERT_EQ(pipe(fin), 0);
  const String chemin = Chemin("PARTAGE.xcfg");
  pid_t enfant = LancerEnfant([&] {
    close(pret[0]);
    close(fin[1]);
    TVerrouFichier v(chemin);
    v.Acquerir();
    char c = 1;
    if (write(pret[1], &c, 1) != 1) _exit(4);
    read(fin[0], &c, 1);  // until the parent closes its end
  });
  ASSERT_GT(enfant, 0);
  close(pret[1]);
  close(fin[0]);
  char c;
  ASSERT_EQ(read(pret[0], &c, 1), 1);

  try {
    Ouvrir("partage.xcfg");
    ADD_FAILURE() << "the load did not wait for the lock";
  } catch (const EVerrouFichier& e) {
    EXPECT_NE(e.Message().find(u"verrouillé par un autre processus"), String::npos) << Utf8Encode(e.Message());
    EXPECT_NE(e.Message().find(u"150 ms"), String::npos) << Utf8Encode(e.Message());
  }
  EXPECT_TRUE(JournalContient(u"attente abandonnée"));
  // A save under the held lock fails without touching the file; a reload keeps the document.
  deja->ObtenirSection(u"B", 0, false);
  EXPECT_FALSE(deja->Sauvegarder());
  EXPECT_THROW(deja->Charger(), EVerrouFichier);
  EXPECT_NE(Xml(deja->GetRacine()).find(u"<B/>"), String::npos);
  EXPECT_EQ(Octets("partage.xcfg"), "<ROOT><A/></ROOT>");

  close(fin[1]);
  close(pret[0]);
  int statut = AttendreEnfant(enfant);
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
  EXPECT_TRUE(deja->Sauvegarder());
  EXPECT_NE(Xml(Ouvrir("partage.xcfg")->GetRacine()).find(u"<B/>"), String::npos);
}

// The writer is killed at each step of a save, then at arbitrary points of a run of saves: the
// file always loads, with the old content or the new one.
class EcrivainTue : public PersistanceParametres {
 protected:
  // Two distinct documents, big enough for a save to take several writes.
  static String Contenu(char ALettre) { return String(200000, static_cast<char16_t>(ALettre)); }
  static void Remplir(const Persistance& AP, char ALettre) {
    DomNode s = AP->ObtenirSection(u"S", 0, true);
    s.setText(Contenu(ALettre));
  }
  static String TexteDe(const Persistance& AP) {
    DomNode s;
    bool m;
    Integer v;
    return AP->ChercherSection(u"S", s, m, v) ? s.text() : String();
  }
};

TEST_F(EcrivainTue, AWriterKilledAtAnyStepLeavesTheOldOrTheNewFile) {
  for (Integer etape = 1; etape <= 3; ++etape) {
    {
      Persistance p = Ouvrir("tue.xcfg");
      Remplir(p, 'a');
      ASSERT_TRUE(p->Sauvegarder());
    }
    int signal[2];
    ASSERT_EQ(pipe(signal), 0);
    const String chemin = Chemin("tue.xcfg");
    pid_t enfant = LancerEnfant([&] {
      close(signal[0]);
      DefinirCrochetEcritureAtomique([&](Integer AEtape) {
        if (AEtape != etape) return;
        char c = 1;
        if (write(signal[1], &c, 1) != 1) _exit(4);
        for (;;) pause();
      });
      Persistance p = TPersistanceParametresApplicatif::Creer(chemin, nullptr);
      Remplir(p, 'b');
      p->Sauvegarder();
      _exit(5);  // never reached: the parent kills the writer at the step
    });
    ASSERT_GT(enfant, 0);
    close(signal[1]);
    char c;
    ASSERT_EQ(read(signal[0], &c, 1), 1);
    kill(enfant, SIGKILL);
    int statut = AttendreEnfant(enfant);
    close(signal[0]);
    EXPECT_TRUE(WIFSIGNALED(statut));

    FJournal.clear();
    Persistance relu = Ouvrir("tue.xcfg");
    EXPECT_TRUE(FJournal.empty()) << "step " << etape;  // loaded, nothing set aside
    EXPECT_EQ(TexteDe(relu), Contenu(etape < 3 ? 'a' : 'b')) << "step " << etape;
  }
}

TEST_F(EcrivainTue, AWriterKilledDuringARunOfSaves) {
  {
    Persistance p = Ouvrir("serie.xcfg");
    Remplir(p, 'a');
    ASSERT_TRUE(p->Sauvegarder());
  }
  for (int essai = 0; essai < 5; ++essai) {
    int progres[2];
    ASSERT_EQ(pipe(progres), 0);
    const String chemin = Chemin("serie.xcfg");
    pid_t enfant = LancerEnfant([&] {
      close(progres[0]);
      Persistance p = TPersistanceParametresApplicatif::Creer(chemin, nullptr);
      for (int i = 0;; ++i) {
        Remplir(p, i % 2 == 0 ? 'b' : 'a');
        p->Sauvegarder();
        char c = 1;
        if (write(progres[1], &c, 1) != 1) _exit(4);
      }
    });
    ASSERT_GT(enfant, 0);
    close(progres[1]);
    char c;
    // Killed after a varying number of saves, wherever it then is.
    for (int i = 0; i <= essai; ++i) ASSERT_EQ(read(progres[0], &c, 1), 1);
    kill(enfant, SIGKILL);
    AttendreEnfant(enfant);
    close(progres[0]);

    FJournal.clear();
    Persistance relu = Ouvrir("serie.xcfg");
    EXPECT_TRUE(FJournal.empty());
    String texte = TexteDe(relu);
    EXPECT_TRUE(texte == Contenu('a') || texte == Contenu('b')) << "try " << essai;
  }
}

}  // namespace
