/*
 * Drives the loading of two option sets from XML files and checks what reaches the global records,
 * what is journalled and whether the file stays or is renamed. Most tests follow one path: write a
 * file in the temporary folder, call ChargerFichiersOptions, then compare the records with freshly
 * built defaults. The records, the executable path, the argument count and the question handler
 * are process-wide, so the fixture sets and restores them around each test, and a test that loads
 * several times resets the record itself before the next load. The final test skips the files and
 * binds a small record declared here directly to a wrapper.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "foundation/parametres/DeclOption.h"
#include "foundation/parametres/OptionsWrappers.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/parametres/SauvegardeurXML.h"
#include "platform/xml/DomDocument.h"
#include "foundation/support/String.h"
#include "tests/foundation/parametres/DossierParametres.h"

namespace {

class OptionsWrapper : public DossierParametres {
 protected:
  void SetUp() override {
    DossierParametres::SetUp();
    // The name ControleurSV reappears in the two file name constants below: the option files are
    // looked for in this folder under a name built from the executable's. Changing one means
    // changing the others.
    DefinirCheminExecutable(Utf8Decode((FDossier / "ControleurSV").string()));
    // With one argument the load asks nothing. Tests about the question set the count to 0
    // themselves.
    DefinirNombreArgumentsLigneCommande(1);
    OptionsLibrairies() = TypeOptionsLibrairies();
    OptionsCommunProduits() = TypeOptionsCommunProduits();
    // The handler captures this fixture, so TearDown has to remove it before the object goes away.
    TOptionsWrapper::DefinirQuestion([this](const String& AQuestion) {
      FQuestions.push_back(AQuestion);
      return FReponse;
    });
  }
  void TearDown() override {
    TOptionsWrapper::DefinirQuestion(nullptr);
    DefinirCheminExecutable(String());
    DefinirNombreArgumentsLigneCommande(-1);
    OptionsLibrairies() = TypeOptionsLibrairies();
    OptionsCommunProduits() = TypeOptionsCommunProduits();
    DossierParametres::TearDown();
  }
  static constexpr const char* FichierLibrairies = "Options Librairies_ControleurSV_POD.xml";
  static constexpr const char* FichierCommun = "Options CommunProduits_ControleurSV_POD.xml";
  // AElements is pasted in unescaped, so a broken fragment such as "<Boolean" makes the whole
  // document malformed, which one test relies on.
  void PoserOptions(const char* ANom, const std::string& AElements) {
    Poser(ANom, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Options>" + AElements + "</Options>");
  }
  // The options of the set whose value differs from the defaults.
  template <class W, class T>
  static std::vector<String> Modifiees(const T& AValeurs) {
    // This wrapper supplies only the table of names, offsets and sizes; the values compared come
    // from AValeurs. W must therefore describe T exactly, since its offsets are applied to the raw
    // bytes of both records.
    W w;
    std::vector<String> modifiees;
    const T defauts;
    for (const auto& o : w.Options()) {
      const Byte* a = reinterpret_cast<const Byte*>(&AValeurs) + o.Offset;
      const Byte* d = reinterpret_cast<const Byte*>(&defauts) + o.Offset;
      // Texts are compared as String objects because two equal texts can have different object
      // bytes, such as their internal pointers. Other kinds are compared over the Taille bytes of
      // the field.
      const bool differe = o.TypeInf == TypeInfo<String>()
                               ? *reinterpret_cast<const String*>(a) != *reinterpret_cast<const String*>(d)
                               : std::memcmp(a, d, static_cast<std::size_t>(o.Taille)) != 0;
      if (differe) modifiees.push_back(o.Name);
    }
    return modifiees;
  }

  std::vector<String> FQuestions;
  bool FReponse = true;
};

TEST_F(OptionsWrapper, TheSetsAreWalkedFromTheirDeclarationTables) {
  TOptionsWrapperLibrairies l;
  EXPECT_EQ(l.NomOptions(), u"Options Librairies");
  EXPECT_EQ(l.Options().size(), 26u);
  std::vector<String> chemins;
  // Names are lower-cased here so that the searches below do not depend on the case used in the
  // declaration table.
  for (const auto& o : l.Options()) chemins.push_back(LowerCase(o.Name));
  EXPECT_EQ(chemins.front(), u"debug");
  EXPECT_NE(std::find(chemins.begin(), chemins.end(), u"xi.verifindexes"), chemins.end());
  EXPECT_NE(std::find(chemins.begin(), chemins.end(), u"assertions.asm_int_3"), chemins.end());
  EXPECT_NE(std::find(chemins.begin(), chemins.end(), u"guikelvane.delaieditabilitedoubleclicmultilignes"), chemins.end());
  EXPECT_EQ(std::find(chemins.begin(), chemins.end(), u"verificationsdeveloppeur"), chemins.end());
  TOptionsWrapperCommunProduits c;
  EXPECT_EQ(c.NomOptions(), u"Options CommunProduits");
  EXPECT_EQ(c.Options().size(), 36u);
  EXPECT_EQ(l.FichierSauvegarde(), Chemin(FichierLibrairies));
}

TEST_F(OptionsWrapper, WithoutAFileEverythingKeepsItsDefault) {
  // Zero arguments is the case that leads to a question, yet none is expected: the program asks
  // only when there is a file to read.
  DefinirNombreArgumentsLigneCommande(0);
  ChargerFichiersOptions();
  EXPECT_TRUE(FQuestions.empty());
  EXPECT_TRUE((Modifiees<TOptionsWrapperLibrairies>(OptionsLibrairies()).empty()));
  EXPECT_TRUE((Modifiees<TOptionsWrapperCommunProduits>(OptionsCommunProduits()).empty()));
  // Modifiees compares with the defaults of the same type, so it cannot notice a default that has
  // itself changed. These two literal values can.
  EXPECT_TRUE(OptionsLibrairies().Xi.IgnoreCheckCurrent);
  EXPECT_EQ(OptionsLibrairies().Reseau.TaillePaquetsFlux, 64u);
}

TEST_F(OptionsWrapper, AFileSetsTheFieldsItNamesAndJournalsEach) {
  // A Boolean of -1 reads as True. The second name matches no option: it is skipped without a
  // journal line and without the file being set aside, hence the single line expected below.
  PoserOptions(FichierLibrairies,
               "<Boolean nom=\"xi.verifindexes\" val=\"-1\"/>"
               "<Boolean nom=\"pas.une.option\" val=\"-1\"/>");
  ChargerFichiersOptions();
  EXPECT_TRUE(FQuestions.empty());  // started with an argument: no question
  EXPECT_TRUE(OptionsLibrairies().Xi.VerifIndexes);
  EXPECT_EQ((Modifiees<TOptionsWrapperLibrairies>(OptionsLibrairies())), (std::vector<String>{u"Xi.VerifIndexes"}));
  EXPECT_TRUE(JournalContient(u"Option appliquée (Options Librairies) : Xi.VerifIndexes = True"));
  EXPECT_EQ(FJournal.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(FDossier / FichierLibrairies));

  // Every kind, nested paths and the enumeration by its ordinal.
  OptionsLibrairies() = TypeOptionsLibrairies();
  // A path can be nested or dotted: Proprietes "reseau" holding "TaillePaquetsFlux" reaches
  // Reseau.TaillePaquetsFlux just as a dotted name would, and case is ignored. IgnoreCheckCurrent
  // is True by default, so writing 0 shows that a file can also turn an option off.
  PoserOptions(FichierLibrairies,
               "<Proprietes nom=\"reseau\"><Cardinal nom=\"TaillePaquetsFlux\" val=\"128\"/></Proprietes>"
               "<Integer nom=\"resultatbase.profondeurpileappels\" val=\"12\"/>"
               "<Integer nom=\"assertions.asm_int_3\" val=\"2\"/>"
               "<Boolean nom=\"xi.IgnoreCheckCurrent\" val=\"0\"/>");
  ChargerFichiersOptions();
  EXPECT_EQ(OptionsLibrairies().Reseau.TaillePaquetsFlux, 128u);
  EXPECT_EQ(OptionsLibrairies().ResultatBase.ProfondeurPileAppels, 12);
  EXPECT_EQ(OptionsLibrairies().Assertions.Asm_Int_3, cAssertDialogue);
  EXPECT_FALSE(OptionsLibrairies().Xi.IgnoreCheckCurrent);
  EXPECT_TRUE(JournalContient(u"Assertions.Asm_Int_3 = cAssertDialogue"));
}

// Each case writes the same file name again, which works because the previous load has moved the
// file away.
TEST_F(OptionsWrapper, AnUnreadableFileAppliesNothingAndIsSetAside) {
  struct Cas {
    const char* nom;
    std::string elements;
  };
  // The first two cases put a valid debug element ahead of the bad one. With an unknown tag, debug
  // must stay at its default, so nothing is applied before the whole file has been read. With a
  // kind mismatch, the check below accepts a record that has changed. Ordinal 3 lies just past the
  // range, as 2 is still accepted for the same option in the test above.
  const Cas cas[] = {
      {"unknown tag", "<Boolean nom=\"debug\" val=\"-1\"/><Float nom=\"x\" val=\"1\"/>"},
      {"kind mismatch", "<Boolean nom=\"debug\" val=\"-1\"/><Integer nom=\"xi.verifindexes\" val=\"1\"/>"},
      {"enumeration out of range", "<Integer nom=\"assertions.asm_int_3\" val=\"3\"/>"},
      {"not XML", "<Boolean"},
  };
  for (const Cas& c : cas) {
    OptionsLibrairies() = TypeOptionsLibrairies();
    FJournal.clear();
    PoserOptions(FichierLibrairies, c.elements);
    ChargerFichiersOptions();
    EXPECT_TRUE((Modifiees<TOptionsWrapperLibrairies>(OptionsLibrairies()).empty()) ||
                std::string(c.nom) == "kind mismatch")
        << c.nom;
    EXPECT_EQ(OptionsLibrairies().Assertions.Asm_Int_3, cAssertStd) << c.nom;
    EXPECT_FALSE(std::filesystem::exists(FDossier / FichierLibrairies)) << c.nom;
    EXPECT_TRUE(JournalContient(u"mis de côté")) << c.nom;
  }
  // One file per case: each set-aside name is distinct, so a later unreadable file does not
  // overwrite an earlier one.
  EXPECT_EQ(Fichiers(std::string(FichierLibrairies) + ".illisible-").size(), 4u);
}

TEST_F(OptionsWrapper, WithoutArgumentsTheProgramAsksFirst) {
  PoserOptions(FichierLibrairies, "<Boolean nom=\"debug\" val=\"-1\"/>");
  DefinirNombreArgumentsLigneCommande(0);
  FReponse = true;
  ChargerFichiersOptions();
  // Stops the test here if no question was asked, as the next check indexes the list.
  ASSERT_EQ(FQuestions.size(), 1u);
  EXPECT_EQ(FQuestions[0],
            u"Voulez-vous lire le fichier xml (TOptionsWrapperLibrairies) d'options alors que le logiciel a été compilé "
            u"en mode release\r\net que le fichier xml ne contient pas forcément les options de production ?");
  EXPECT_TRUE(OptionsLibrairies().Debug);

  // Answered no, asked nowhere (no display) or nobody to ask: not applied, kept, and the journal
  // says why.
  const struct {
    const char* Cas;
    // The three possible outcomes are an optional holding the answer, an empty optional when the
    // question could not be shown, and a null function when there is nobody to ask.
    TOptionsWrapper::TQuestion Question;
    const char16_t* Raison;
  } cas[] = {
      {"no", [](const String&) { return std::optional<bool>(false); }, u"la réponse à la question posée au lancement a été non"},
      {"no display", [](const String&) { return std::optional<bool>(); },
       u"le programme, lancé sans argument, n'a pas d'affichage où poser sa question"},
      {"no handler", nullptr, u"le programme, lancé sans argument, n'a pas eu de réponse à sa question"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    OptionsLibrairies() = TypeOptionsLibrairies();
    FJournal.clear();
    // Replaces the fixture's handler while the argument count is still 0, so each round goes
    // through the question. The file written at the top serves all the rounds because a refusal
    // leaves it in place.
    TOptionsWrapper::DefinirQuestion(c.Question);
    ChargerFichiersOptions();
    EXPECT_FALSE(OptionsLibrairies().Debug);
    EXPECT_TRUE(std::filesystem::exists(FDossier / FichierLibrairies));
    ASSERT_EQ(FJournal.size(), 1u);
    EXPECT_EQ(FJournal[0], u"Fichier d'options \"" + Utf8Decode((FDossier / FichierLibrairies).string()) + u"\" non lu : " + c.Raison);
  }
}

// Test switches and empty passwords: a debug build applies them; a release build only from a file
// that root owns and nobody else may write.
TEST_F(OptionsWrapper, TestSwitchesNeedATrustedFile) {
  const bool debug = TOptionsWrapper::EstVersionDebug();
  const auto fichier = FDossier / FichierCommun;
  struct Cas {
    const char* nom;
    std::string elements;
    // True when the value counts as a test switch. The same kind of option set to its default
    // value does not, as the sms.envoyer case shows.
    bool sensible;
  };
  const Cas cas[] = {
      {"empty administrator password", "<Boolean nom=\"autoriser_motdepasseadminvide\" val=\"-1\"/>", true},
      {"test address", "<Proprietes nom=\"SMS\"><Boolean nom=\"ModeTest\" val=\"-1\"/></Proprietes>", true},
      {"test address text", "<String nom=\"UrlExportAutoHebergement\">https://ailleurs.invalid/</String>", true},
      {"sensitive option at its default", "<Boolean nom=\"sms.envoyer\" val=\"-1\"/>", false},
      {"plain option", "<Integer nom=\"notifiantreseau.seuil\" val=\"7\"/>", false},
  };
  for (const bool ouvertAuxAutres : {false, true}) {
    for (const Cas& c : cas) {
      OptionsCommunProduits() = TypeOptionsCommunProduits();
      FJournal.clear();
      // The added debug element is harmless by itself, so Debug tells whether the file was applied
      // as a whole: one refused switch holds back the plain options beside it too.
      PoserOptions(FichierCommun, c.elements + "<Boolean nom=\"debug\" val=\"-1\"/>");
      // The mode is set explicitly after writing, so the result does not depend on the umask.
      std::filesystem::permissions(fichier, ouvertAuxAutres ? std::filesystem::perms::all
                                                            : std::filesystem::perms(0644));
      // The test process creates the file and so owns it; an effective user of 0 therefore means a
      // file owned by root.
      const bool confiance = geteuid() == 0 && !ouvertAuxAutres;
      ChargerFichiersOptions();
      // For the empty password in a release build run as root, mode 0644 gives !true || false ||
      // true, so it is applied; with the file open to all, the last term turns false and it is
      // refused.
      const bool applique = !c.sensible || debug || confiance;
      EXPECT_EQ(OptionsCommunProduits().Debug, applique) << c.nom << " open " << ouvertAuxAutres;
      EXPECT_EQ(JournalContient(u"options de test"), !applique) << c.nom;
      // Refused, not unreadable: the file stays where it is.
      EXPECT_TRUE(std::filesystem::exists(fichier)) << c.nom;
    }
  }
  // Changing the owner needs root, and a debug build would apply the file whoever owns it.
  if (geteuid() == 0 && !debug) {
    // Root's own file given to another account is refused too.
    OptionsCommunProduits() = TypeOptionsCommunProduits();
    PoserOptions(FichierCommun, cas[0].elements);
    // The loop ended with the file open to all. Closing it again leaves ownership as the only
    // ground for refusal.
    std::filesystem::permissions(fichier, std::filesystem::perms(0644));
    ASSERT_EQ(chown(fichier.c_str(), 65534, 65534), 0);
    ChargerFichiersOptions();
    EXPECT_FALSE(OptionsCommunProduits().Autoriser_MotDePasseAdminVide);
  }
}

// Mode 0 records the record's values; written as XML and applied to fresh defaults, they give
// the same record back.
TEST_F(OptionsWrapper, RecordedValuesWrittenAndAppliedGiveTheSameRecord) {
  // Four changed fields covering text, number and Boolean, including a nested path for each of
  // these and one Boolean at the top level.
  TypeOptionsCommunProduits valeurs;
  valeurs.SMS.NomServeurTest = u"autre.invalid";
  valeurs.TraceTacheAuto.NiveauArchivageBase = 2;
  valeurs.BackupAutoActif = false;
  valeurs.ServeurHttp.SddlListeReservationsUrl = true;
  TOptionsWrapperRTTI<TypeOptionsCommunProduits> w(valeurs);
  w.BindOptions(0);
  EXPECT_EQ(w.NbOptions(), 36);
  EXPECT_EQ(w.AutresInfos().at(u"SMS.NomServeurTest").Description, u"Nom du serveur SMS de test");
  DomDocument doc = DomDocument::Create();
  doc.setDocumentElement(doc.createElement(u"Options"));
  TSauvegardeurXML::EcrireXML(w.ValeurOptions(), doc.documentElement());
  Poser(FichierCommun, Utf8Encode(doc.xml()));
  ChargerFichiersOptions();
  const bool applique = TOptionsWrapper::EstVersionDebug() || geteuid() == 0;
  if (applique) {
    // Modifiees returns names, not values, so this shows that the same fields changed; the next
    // check looks at one value itself.
    EXPECT_EQ((Modifiees<TOptionsWrapperCommunProduits>(OptionsCommunProduits())),
              (Modifiees<TOptionsWrapperCommunProduits>(valeurs)));
    EXPECT_EQ(OptionsCommunProduits().SMS.NomServeurTest, u"autre.invalid");
  } else {
    // Without trust the whole file is refused, so even the plain changes such as BackupAutoActif
    // stay at their defaults.
    EXPECT_TRUE((Modifiees<TOptionsWrapperCommunProduits>(OptionsCommunProduits()).empty()));
  }
}

}  // namespace

// A set, a date-time and a type that is not an option kind, in a record of the test's own.
struct TypeOptionsEssai {
  TEnsemble<2, 12> Jours;
  TDateTime Date = 0;
  float Ignore = 1.5f;
};
DECLARE_RECORD(TypeOptionsEssai, Jours, Date, Ignore)
DECLARE_OPTIONS(TypeOptionsEssai, u"Options Essai", (Jours, u"Jours"), (Date, u"Date"), (Ignore, u"Pas une option"))

namespace {

TEST_F(OptionsWrapper, SetsAndDatesBindAndOutOfRangeElementsAreDropped) {
  TypeOptionsEssai essai;
  // The wrapper works on essai itself, so the checks at the end read the record directly.
  TOptionsWrapperRTTI<TypeOptionsEssai> w(essai);
  EXPECT_EQ(w.NomOptions(), u"Options Essai");
  // Ignore is counted among the options although its type cannot be bound; it is listed but never
  // written.
  ASSERT_EQ(w.Options().size(), 3u);
  EXPECT_EQ(w.Options()[0].Taille, 2);
  // Set bytes 0xFF 0xFF: elements 0 to 15 asked, only 2 to 12 exist.
  DomDocument doc = DomDocument::Create();
  // The set is written as 64 hexadecimal digits, that is 32 bytes, while the field holds only 2.
  // The first two bytes carry the elements asked for and the rest are zero.
  ASSERT_TRUE(doc.loadXML(u"<O><Set nom=\"jours\">FFFF" + String(60, u'0') + u"</Set>"
                          u"<TDateTime nom=\"date\" val=\"45000.25\"/><Extended nom=\"ignore\" val=\"9\"/></O>"));
  // The XML is read into the wrapper's ValeurOptions, and the record is examined only once Valider
  // has run.
  TSauvegardeurXML::LireXML(w.ValeurOptions(), doc.documentElement());
  w.Valider();
  for (int j = 0; j < 16; ++j) EXPECT_EQ(essai.Jours.Contient(j), j >= 2 && j <= 12) << j;
  // Bits are numbered from element 0, not from the lower bound 2: elements 2 to 7 give 0xFC in the
  // first byte, and 8 to 12 are bits 0 to 4 of the second, giving 0x1F.
  EXPECT_EQ(essai.Jours.Octets[0], 0xFC);
  EXPECT_EQ(essai.Jours.Octets[1], 0x1F);
  // 45000.25 has an exact binary form, so strict equality holds after the trip through text.
  EXPECT_EQ(essai.Date, 45000.25);
  // The file asks for 9, and the field keeps its initial 1.5 without disturbing the options read
  // before it.
  EXPECT_EQ(essai.Ignore, 1.5f);
}

}  // namespace
