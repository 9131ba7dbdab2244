/*
 * These tests drive a security settings object through its text form, its two mode switches and
 * its section of a settings file, then look at the effects on the blacklist, the presence limiter
 * and the connection log. The fixture links real objects on one test clock, so a change made
 * through the settings is seen directly in the attached blacklist and limiter. Attachment already
 * applies the defaults; after that a text is parsed, applied and saved, or refused as a whole. To
 * check what was saved, the tests reopen the file with a new object instead of asking the one that
 * wrote it.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "comm/securite/MethodesConversionChaine.h"
#include "comm/securite/ParametreSecuriteClientServeur.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "foundation/xml/RoutinesXml.h"
#include "tests/comm/HorlogeEssai.h"
#include "tests/comm/JournalEssai.h"
#include "tests/foundation/parametres/DossierParametres.h"

using essai::THorlogeEssai;

namespace {

// The text starts with its version, and each entry ends with a semicolon. Tests compare it
// verbatim with GetParametres and with the saved section, so the order of the entries and the last
// semicolon count.
const String kTexteInitial =
    u"version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;";

// Security settings over a real settings file, attached to a fresh blacklist and limiter.
class ParametreSecurite : public DossierParametres {
 protected:
  void SetUp() override {
    DossierParametres::SetUp();
    Fichier = TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr);
    Parametres = Nouveaux(Fichier);
  }
  // Every object made here is attached to the same Blacklist and Limitation, and attaching applies
  // its settings at once. A second call within a test therefore overwrites the rules that the
  // first object had set there.
  Ref<TParametreSecuriteClientServeur> Nouveaux(Ref<IPersistanceParametresApplicatif> AFichier) {
    Ref<TParametreSecuriteClientServeur> p(Creer<TParametreSecuriteClientServeur>(AFichier, true, h.Horloge()));
    p->AttacherBlacklist(&Blacklist);
    p->AttacherLimitation(&Limitation);
    p->DefinirDossiers(Utf8Decode(FDossier.string()), u"Journaux", u"connexions_controleur");
    return p;
  }
  // What must not move when a text is refused.
  struct Etat {
    String Texte;
    Integer Niveau;
    std::size_t Plages;
    Integer Limite;
    // The defaulted comparison covers every member, so a field added to Etat joins the refusal
    // check as soon as Photo fills it.
    bool operator==(const Etat&) const = default;
  };
  // Takes two values from the settings object and two from the blacklist, so a refused text that
  // had reached only one of them would still show. The values are listed in the order of Etat's
  // members.
  Etat Photo() {
    return {Parametres->GetParametres(), Parametres->GetNiveauSecurite(),
            Blacklist.NombrePlages(ParametreSecuriteClientServeur_AdresseControlee), Blacklist.LimiteBlackListage[EntiteIP]};
  }

  // Declaration order matters: Blacklist and Limitation take h.Horloge() in their initialisers, so
  // h must be built before them. Parametres comes last and is thus released first, while the two
  // objects whose addresses it was given still exist.
  THorlogeEssai h;
  TClassBlackListageClientServeur Blacklist{h.Horloge()};
  TClassLimitationDemandeDePresence Limitation{h.Horloge()};
  Ref<IPersistanceParametresApplicatif> Fichier;
  Ref<TParametreSecuriteClientServeur> Parametres;
};

TEST(MethodesConversionChaine, DecodeTexteCutsAtTheFirstSeparator) {
  // DecodeTexte returns the part before the separator and leaves the rest in its argument. Without
  // a separator in the text, the whole is returned and the rest is empty. An empty separator
  // returns the whole but leaves the text as it was, so a loop waiting for an empty rest would not
  // end with one.
  const struct {
    const char16_t *Texte, *Separateur, *Debut, *Reste;
  } cas[] = {
      {u"IP:10.0.0.1:10.0.0.2", u":", u"IP", u"10.0.0.1:10.0.0.2"},
      {u"sans", u":", u"sans", u""},
      {u"a;;b", u";", u"a", u";b"},
      {u";a", u";", u"", u"a"},
      {u"a::b", u"::", u"a", u"b"},
      {u"tout", u"", u"tout", u"tout"},
      {u"", u";", u"", u""},
  };
  for (const auto& c : cas) {
    // A fresh copy for each case, because DecodeTexte changes the string it is given.
    String reste = c.Texte;
    EXPECT_EQ(TMethodesConversionChaine::DecodeTexte(reste, c.Separateur), c.Debut) << Utf8Encode(c.Texte);
    EXPECT_EQ(reste, c.Reste) << Utf8Encode(c.Texte);
  }
}

TEST_F(ParametreSecurite, TheCreationTextGivesLevelThreeByAddress) {
  EXPECT_EQ(Parametres->GetParametres(), kTexteInitial);
  EXPECT_EQ(Limitation.NombreSignalerPresenceParSecondeMaximum, 100u) << "level 3 as soon as attached";
  EXPECT_EQ(Limitation.DelaiLimitationPourLesDemandesDePresenceEnSecondes, 20u);
  // Setting the text already in force must give the same rules as the attachment did.
  Parametres->SetParametres(kTexteInitial);
  EXPECT_TRUE(Blacklist.GererParInterdiction);
  EXPECT_FALSE(Blacklist.FiltrageDesApplications);
  EXPECT_TRUE(Blacklist.BLackListageUniquementParIP);
  EXPECT_FALSE(Blacklist.DesactiverLaBlackliste);
  EXPECT_EQ(Blacklist.LimiteBlackListage[EntiteIP], 300);
  EXPECT_EQ(Blacklist.LimiteBlackListage[EntiteMachine], 300);
  EXPECT_EQ(DureeEnMillisecondes(Blacklist.DelaiSortieBlackList[EntiteIP]), 59000);
  EXPECT_EQ(Blacklist.ValeurSortieBlacklistage[EntiteIP], 200);
  // 31 minutes, that is 1,860,000 ms.
  EXPECT_EQ(DureeEnMillisecondes(Blacklist.DelaiDePermanenceDansLaBlackListe), 31 * 60000);
  EXPECT_EQ(Blacklist.LimiteNombreEnregistrementBlackList, 1000);
  EXPECT_EQ(Blacklist.Evenement(u"Connexion")->Malus, 1u) << "light connection penalty";
  EXPECT_EQ(Blacklist.Evenement(u"Authentification")->Bonus, 20u);
  EXPECT_EQ(Blacklist.Evenement(u"EchangeDonnées")->Malus, 500u);
  EXPECT_TRUE(Parametres->TimerLogActif());
  EXPECT_EQ(Parametres->IntervalleTimerLog(), 1800000);

  // Machine mode multiplies the address limit by 10, from 300 to 3000, and lengthens the exit
  // delay from 59 to 119 seconds.
  Parametres->SetModeBlacklistageMachine(true);
  EXPECT_EQ(Blacklist.LimiteBlackListage[EntiteIP], 3000);
  EXPECT_EQ(DureeEnMillisecondes(Blacklist.DelaiSortieBlackList[EntiteIP]), 119000);
  // This mode multiplies limits by 1000, on top of machine mode: 300 x 10 x 1000 = 3,000,000 for
  // addresses. The machine limit does not get the factor 10, hence 300 x 1000 = 300,000.
  Parametres->SetModePasDeBlacklistage(true);
  EXPECT_EQ(Blacklist.LimiteBlackListage[EntiteIP], 3000000);
  EXPECT_EQ(Blacklist.LimiteBlackListage[EntiteMachine], 300000);
  Parametres->SetModePasDeBlacklistage(true);
  EXPECT_EQ(Blacklist.LimiteBlackListage[EntiteIP], 3000000) << "applying again does not multiply again";
}

// A fresh install has no section: the defaults are in force from the attachment on, the settings
// read change nothing to that and arm the log, and the next save of the file writes the section.
TEST_F(ParametreSecurite, WithoutASectionTheDefaultsActAndAreWrittenAtTheNextSave) {
  // An absent section gives nullopt, which stays distinct from a section whose element is empty.
  const auto section = [](Ref<IPersistanceParametresApplicatif> AFichier, const char16_t* AElement) {
    DomNode n;
    bool modele = false;
    Integer version = 0;
    return AFichier->ChercherSection(TParametreSecuriteClientServeur::kNomSection, n, modele, version)
               ? std::optional<String>(LireTexteNoeud(n, AElement, String()))
               : std::nullopt;
  };
  // Opens the file anew at each call, so the checks see what reached the disk and not what Fichier
  // holds in memory.
  const auto relu = [this] { return TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr); };
  // The first pass runs before LireParametres and the second after it; both must find the same
  // rules.
  for (int etape = 0; etape < 2; ++etape) {
    SCOPED_TRACE(etape == 0 ? "attached" : "settings read");
    if (etape == 1) Parametres->LireParametres();
    EXPECT_EQ(Blacklist.LimiteBlackListage[EntiteIP], 300);
    // Stops the test here if the event is unknown, since the next lines dereference the result.
    ASSERT_NE(Blacklist.Evenement(u"Authentification"), nullptr);
    EXPECT_EQ(Blacklist.Evenement(u"Authentification")->Malus, 100u);
    EXPECT_EQ(Blacklist.Evenement(u"Connexion")->Malus, 1u);
  }
  EXPECT_EQ(Parametres->GetParametres(), kTexteInitial);
  EXPECT_TRUE(Parametres->TimerLogActif());
  // Level 3 by address: the third wrong password (100 points each) reaches the limit of 300.
  const String adresse = u"10.0.0.9";
  // Two failures make 200 points, below the limit of 300, so the address is still allowed. The
  // clock does not move between the calls.
  for (int i = 0; i < 2; ++i) Blacklist.EnregistrerResultatEvenement(u"Authentification", adresse, u"", true, u"x");
  TDateTime delai = 0;
  EXPECT_TRUE(Blacklist.AutoriserEvenement(adresse, u"", delai));
  Blacklist.EnregistrerResultatEvenement(u"Authentification", adresse, u"", true, u"x");
  EXPECT_FALSE(Blacklist.AutoriserEvenement(adresse, u"", delai));

  EXPECT_FALSE(section(relu(), u"TOUSPARAMETRES")) << "reading writes nothing";
  ASSERT_TRUE(Fichier->Sauvegarder());
  // The optional is compared directly with the text, so a section still missing fails the check
  // instead of passing for an empty one.
  EXPECT_EQ(section(relu(), u"TOUSPARAMETRES"), kTexteInitial);
  EXPECT_EQ(section(relu(), u"MODEPASDEBLACKLISTAGE"), u"false");
  EXPECT_EQ(section(relu(), u"MODEMACHINE"), u"false");
}

TEST_F(ParametreSecurite, LevelsSetTheBlacklistTheLimiterAndTheLogTimer) {
  Parametres->SetParametres(u"version 1.0;NiveauSecurite:1;");
  EXPECT_TRUE(Blacklist.DesactiverLaBlackliste);
  EXPECT_FALSE(Parametres->TimerLogActif());
  EXPECT_EQ(Limitation.NombreSignalerPresenceParSecondeMaximum, 1000u);
  EXPECT_EQ(Limitation.DelaiLimitationPourLesDemandesDePresenceEnSecondes, 0u);
  // Called twice to show that the factor starts from the level's limit each time: 300 x 1000 =
  // 300,000, where a repeated factor would give 300,000,000.
  Parametres->SetModePasDeBlacklistage(true);
  Parametres->SetModePasDeBlacklistage(true);
  EXPECT_EQ(Blacklist.LimiteBlackListage[EntiteIP], 300000) << "level 1 keeps the machine limit it had (level 3's)";

  // This object has no settings file and its own blacklist, so nothing here touches the fixture's.
  // Its second argument is false where Nouveaux passes true; level 4 then gives a connection
  // penalty of 20, against 1 at level 3 in the fixture.
  Ref<TParametreSecuriteClientServeur> lourd(Creer<TParametreSecuriteClientServeur>(nullptr, false, h.Horloge()));
  TClassBlackListageClientServeur b(h.Horloge());
  lourd->AttacherBlacklist(&b);
  lourd->SetParametres(u"version 1.0;NiveauSecurite:4;");
  EXPECT_EQ(b.Evenement(u"connexion")->Malus, 20u);
  EXPECT_EQ(DureeEnMillisecondes(b.DelaiSortieBlackList[EntiteIP]), 5 * 60000);
  EXPECT_EQ(b.LimiteNombreEnregistrementBlackList, 500);
  EXPECT_EQ(lourd->IntervalleTimerLog(), 600000);
  lourd->SetParametres(u"version 1.0;NiveauSecurite:2;");
  EXPECT_EQ(b.LimiteBlackListage[EntiteIP], 500);
  EXPECT_EQ(b.Evenement(u"Authentification")->Bonus, 5u);

  // SetNiveauSecurite only records the level. The limit stays at level 2's 500 until something
  // applies the settings again.
  lourd->SetNiveauSecurite(4);
  EXPECT_EQ(b.LimiteBlackListage[EntiteIP], 500) << "the level alone changes nothing";
  // The mode was already false, yet its setter applies the settings again, and the pending level 4
  // brings the limit to 300.
  lourd->SetModeBlacklistageMachine(false);
  EXPECT_EQ(b.LimiteBlackListage[EntiteIP], 300);
}

TEST_F(ParametreSecurite, RangesInterdictionsAndAnEmptyEntry) {
  // An IP entry holds two bounds, then two kinds, of which the second may be empty. The second
  // range has its bounds reversed and must still cover 10.0.0.5. The third has no addresses at all
  // and must be accepted without an error.
  Parametres->SetParametres(
      u"version 1.0;NiveauSecurite:3;BOOLEAN:FiltrageDesApplications:1;"
      u"IP:10.1.0.0:10.1.0.255:ParametreSecuriteClientServeur_AdresseServeur:ParametreSecuriteClientServeur_Aucune;"
      u"IP:10.0.0.9:10.0.0.1:ParametreSecuriteClientServeur_AdresseInderdite:;"
      u"IP:::ParametreSecuriteClientServeur_AdresseServeur:ParametreSecuriteClientServeur_AdresseClient;");
  EXPECT_TRUE(Blacklist.FiltrageDesApplications);
  EXPECT_FALSE(Blacklist.EstUneIPClientAutorise(u"10.1.0.4"));
  EXPECT_TRUE(Blacklist.EstUneIPClientAutorise(u"10.2.0.4"));
  EXPECT_TRUE(Blacklist.EstIPInterdite(u"10.0.0.5"));
  TDateTime delai;
  EXPECT_FALSE(Blacklist.AutoriserEvenement(u"10.0.0.5", String(), delai));

  // Parsing stops at the empty entry made by the double semicolon: the level stays 2 instead of
  // becoming 4, and the forbidden range after it is not read. The ranges of the previous text are
  // gone as well, since a new text replaces them.
  Parametres->SetParametres(u"version 1.0;NiveauSecurite:2;;NiveauSecurite:4;IP:10.0.0.0:10.0.0.1:ParametreSecuriteClientServeur_AdresseInderdite:;");
  EXPECT_EQ(Parametres->GetNiveauSecurite(), 2);
  EXPECT_EQ(Blacklist.NombrePlages(ParametreSecuriteClientServeur_AdresseInderdite), 0u);
  EXPECT_EQ(Blacklist.NombreInterdictions(), 0u);

  Parametres->SetParametres(String());
  EXPECT_EQ(Parametres->GetNiveauSecurite(), 2) << "an empty text is ignored";
}

// New settings tell the copy of the addresses shut out (the TCP intake's) at once: an address shut
// out, then made privileged, is lifted there.
TEST_F(ParametreSecurite, NewSettingsLiftAnAddressMadePrivilegedWhereItsCopyIsKept) {
  std::map<Cardinal, TDateTime> copie;
  Blacklist.SurExclusionAdresse = [&](Cardinal AAdresse, TDateTime ADelai) {
    // A positive delay records the address as shut out; zero or less lifts it.
    if (ADelai > 0)
      copie[AAdresse] = ADelai;
    else
      copie.erase(AAdresse);
  };
  // One event is enough: its penalty of 500 points exceeds the address limit of 300.
  Blacklist.EnregistrerResultatEvenement(u"EchangeDonnées", u"10.6.0.1", u"", true, u"Version 0 non supportée");
  ASSERT_EQ(copie.count(10u << 24 | 6u << 16 | 1), 1u);
  Parametres->SetParametres(kTexteInitial + u"IP:10.6.0.0:10.6.0.255:ParametreSecuriteClientServeur_AdressePrivilegiee:;");
  EXPECT_TRUE(copie.empty());
  TDateTime delai;
  EXPECT_TRUE(Blacklist.AutoriserEvenement(u"10.6.0.1", u"", delai));
}

TEST_F(ParametreSecurite, AFailingTextIsRefusedWholeAndChangesNothing) {
  Parametres->SetParametres(
      u"version 1.0;NiveauSecurite:4;IP:10.0.0.0:10.0.0.255:ParametreSecuriteClientServeur_AdresseControlee:;");
  const Etat avant = Photo();
  // The starting state must hold one range, otherwise a refused text that wiped the ranges would
  // go unnoticed.
  ASSERT_EQ(avant.Plages, 1u);
  // Several texts begin with a valid level 1 and fail only later. Since the level in force is 4, a
  // parser applying entries as it reads them would leave a visible change. The last text shows
  // that the kinds are checked even when both addresses are empty.
  const char16_t* refuses[] = {
      u"version 2.0;NiveauSecurite:1;",
      u"NiveauSecurite:1;",
      u"version 1.0;NiveauSecurite:deux;",
      u"version 1.0;NiveauSecurite:$1;",
      u"version 1.0;NiveauSecurite:9;",
      u"version 1.0;NiveauSecurite: 1;",
      u"version 1.0;NiveauSecurite:1;BOOLEAN:GererParInterdiction:oui;",
      u"version 1.0;NiveauSecurite:1;IP:10.0.0.1:10.0.0.300:ParametreSecuriteClientServeur_AdresseControlee:;",
      u"version 1.0;NiveauSecurite:1;IP:10.0.0.1:10.0.0.3:AdresseControlee:;",
      u"version 1.0;NiveauSecurite:1;IP:::ParametreSecuriteClientServeur_AdresseServeur:client;",
  };
  for (const char16_t* t : refuses) {
    EXPECT_THROW(Parametres->SetParametres(t), EConvertError) << Utf8Encode(t);
    EXPECT_TRUE(Photo() == avant) << Utf8Encode(t);
  }
  try {
    Parametres->SetParametres(u"version 1.0;NiveauSecurite:quatre;");
  } catch (const EConvertError& e) {
    EXPECT_NE(e.Message().find(u"quatre"), String::npos);
  }
  // The file still holds the last good text.
  Ref<TParametreSecuriteClientServeur> relu = Nouveaux(TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr));
  // Nouveaux attaches to the shared Blacklist, so this comes after the last comparison with Photo.
  // Sauvegarder is not called in this test: SetParametres itself must have written the file.
  relu->LireParametres();
  EXPECT_EQ(relu->GetParametres(), avant.Texte);
}

TEST_F(ParametreSecurite, TheSectionKeepsTheTextAndTheModes) {
  const String texte = u"version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:0;"
                       u"IP:192.168.0.1:192.168.0.20:ParametreSecuriteClientServeur_AdresseControlee:;";
  // The mode is set before the text to show that applying a text, whose entries do not mention the
  // modes, leaves them as they were.
  Parametres->SetModeBlacklistageMachine(true);
  Parametres->SetParametres(texte);
  DomNode section;
  bool modele = false;
  Integer version = 0;
  ASSERT_TRUE(Fichier->ChercherSection(u"PARAMETRESSECURITECLIENTSERVEUR", section, modele, version));
  EXPECT_EQ(version, 1);
  EXPECT_EQ(LireTexteNoeud(section, u"TOUSPARAMETRES", String()), texte);
  EXPECT_EQ(LireTexteNoeud(section, u"MODEMACHINE", String()), u"true");
  EXPECT_EQ(LireTexteNoeud(section, u"MODEPASDEBLACKLISTAGE", String()), u"false");

  // A separate blacklist, so the values checked below can only come from the file and not from
  // what Parametres applied earlier. No limiter is attached to the object that reads it.
  TClassBlackListageClientServeur autre(h.Horloge());
  Ref<TParametreSecuriteClientServeur> relu(
      Creer<TParametreSecuriteClientServeur>(TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr), true, h.Horloge()));
  relu->AttacherBlacklist(&autre);
  relu->LireParametres();
  EXPECT_EQ(relu->GetParametres(), texte);
  EXPECT_TRUE(relu->GetModeBlacklistageMachine());
  EXPECT_EQ(relu->GetNiveauSecurite(), 4);
  EXPECT_FALSE(autre.GererParInterdiction);
  EXPECT_TRUE(autre.EstIPControlee(u"192.168.0.7"));
  // Level 4's address limit of 300, times 10 for the machine mode read back from the file.
  EXPECT_EQ(autre.LimiteBlackListage[EntiteIP], 3000);
}

// A model source that lends a document holding the security section.
class TModeleSecurite : public TObjetInterfacable, public IRecuperateurConfiguration {
  INTERFACES(TModeleSecurite, TObjetInterfacable, IRecuperateurConfiguration)

 public:
  TModeleSecurite() : TObjetInterfacable(true) {}
  // Ignores what it is given: this source only lends a model.
  void EnregistrerModele(const DomDocument&) override {}
  // Builds a new document at each call, so a caller changing the one it received does not alter
  // the next.
  DomDocument ChargerModele() override {
    DomDocument doc = DomDocument::Create();
    doc.loadXML(u"<ROOT><PARAMETRESSECURITECLIENTSERVEUR VERSION=\"1\"><TOUSPARAMETRES>version 1.0;NiveauSecurite:2;"
                u"</TOUSPARAMETRES><MODEPASDEBLACKLISTAGE>true</MODEPASDEBLACKLISTAGE><MODEMACHINE>false</MODEMACHINE>"
                u"</PARAMETRESSECURITECLIENTSERVEUR></ROOT>");
    return doc;
  }
};

TEST_F(ParametreSecurite, ASectionFoundInTheModelIsWrittenIntoTheFile) {
  Ref<TModeleSecurite> modele(Creer<TModeleSecurite>());
  // Another file than the fixture's, so the section can only come from the model.
  Ref<IPersistanceParametresApplicatif> fichier =
      TPersistanceParametresApplicatif::Creer(Chemin("Modele.xcfg"), Ref<IRecuperateurConfiguration>(modele.get()));
  Ref<TParametreSecuriteClientServeur> p = Nouveaux(fichier);
  p->LireParametres();
  EXPECT_EQ(p->GetNiveauSecurite(), 2);
  EXPECT_TRUE(p->GetModePasDeBlacklistage());
  // Level 2's limit of 500, times 1000 for the mode the model turns on.
  EXPECT_EQ(Blacklist.LimiteBlackListage[EntiteIP], 500000);
  Ref<IPersistanceParametresApplicatif> relu = TPersistanceParametresApplicatif::Creer(Chemin("Modele.xcfg"), nullptr);
  DomNode section;
  // Starts at true so that the check below proves ChercherSection set it to false.
  bool depuisModele = true;
  Integer version = 0;
  // The file is reopened without a model source, so a section found now was really copied into it
  // by LireParametres.
  ASSERT_TRUE(relu->ChercherSection(u"PARAMETRESSECURITECLIENTSERVEUR", section, depuisModele, version));
  EXPECT_FALSE(depuisModele);
  EXPECT_EQ(LireTexteNoeud(section, u"TOUSPARAMETRES", String()), u"version 1.0;NiveauSecurite:2;");
  EXPECT_EQ(LireTexteNoeud(section, u"MODEPASDEBLACKLISTAGE", String()), u"true");
}

TEST_F(ParametreSecurite, MonitoringTextAndTheDailyConnectionLog) {
  Parametres->SetModeBlacklistageMachine(true);
  // The machine name contains markup, to show below that the log escapes it.
  Blacklist.EnregistrerResultatEvenement(u"IdentificationMachine", u"10.0.0.1", u"<b>x</b>", true, u"x");
  EXPECT_EQ(Parametres->GetInfosSurveillance(),
            u"IPPosteConnecte?" + Blacklist.ProduireChainePourAffichageBlackListIP() + u"?PosteConnecteIdentifie??DateHeureSaturation??");

  // Two writes one minute apart, at 10:00:00 and 10:01:00, must go to the same daily file.
  Parametres->EcrireLogConnexions();
  h.AvancerS(60);
  Parametres->EcrireLogConnexions();
  // The path depends on the date passed in, so it is taken before the clock moves to the next day.
  const String chemin = Parametres->CheminLog(h.Maintenant());
  EXPECT_EQ(Utf8Encode(chemin), (FDossier / "Journaux" / "connexions_controleur" / "2026-03-02.log").string());
  // 86,400 seconds make one day, so the file just written becomes the one FichierVeille must
  // return.
  h.AvancerS(86400);
  // Through the interface its GUID gives, as the statistics consumers reach it.
  Ref<IFournisseurLogStatistiques> fournisseur = Supports<IFournisseurLogStatistiques>(Parametres->AsIInterface());
  ASSERT_TRUE(fournisseur);
  EXPECT_EQ(fournisseur->FichierVeille(), chemin);
  EXPECT_EQ(fournisseur->NomStatistiques(), u"ConnexionsTCP");
  const std::string octets = Octets("Journaux/connexions_controleur/2026-03-02.log");
  // Eleven bytes: three for the UTF-8 byte order mark, six for the tag and two for the line end.
  ASSERT_EQ(octets.substr(0, 11), "\xEF\xBB\xBF<HTML>\r\n");
  auto compter = [&](const std::string& m) {
    std::size_t n = 0;
    // Resumes one byte after each match, so overlapping matches would count too.
    for (std::size_t p = octets.find(m); p != std::string::npos; p = octets.find(m, p + 1)) ++n;
    return n;
  };
  // The page header appears once although the log was written twice; the time lines and tables
  // below appear once for each write.
  EXPECT_EQ(compter("<BODY class=body>\r\nSuivi des connexions du <BR><BR>\r\n"), 1u);
  EXPECT_EQ(compter("<br><hr align=\"left\" width=\"800px\">10:00:00<br>\r\n"), 1u);
  EXPECT_EQ(compter("<br><hr align=\"left\" width=\"800px\">10:01:00<br>\r\n"), 1u);
  // The literal is split after the escape because the following e is a hexadecimal digit and would
  // be read as part of it.
  EXPECT_EQ(compter("Adresses IP connect\xC3\xA9" "es\r\n<TABLE"), 2u);
  EXPECT_EQ(compter("&lt;b&gt;x&lt;/b&gt;"), 2u);
  // With the closing bracket included, this pattern does not match the br tags, so zero means that
  // no raw markup from the machine name got through.
  EXPECT_EQ(compter("<b>"), 0u);
  EXPECT_EQ(compter("</td><td class=body valign=\"top\">\r\nPostes connect\xC3\xA9s identifi\xC3\xA9s\r\n</td></tr></table>\r\n"), 2u);
}

}  // namespace
