/*
 * Drives the error report from an exception reaching the application to the XML received by a
 * local HTTPS server. The fixture publishes doubles for the error box and the comment dialog, so
 * handling an error shows the box, presses its report button, asks for the comment and starts a
 * post in a single call. The post then finishes in the idle passes, which the tests run themselves
 * before checking the result. Options, trusted authorities, published extensions and the time zone
 * are shared by the whole process, so what a test changes has to be put back. Other tests check
 * the date and system descriptions alone.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/objets/EcritureJournalEvenements.h"
#include "foundation/parametres/OptionsCommunProduits.h"
#include "foundation/parametres/OptionsWrappers.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"
#include "platform/winhttp/WinHttp.h"
#include "platform/xml/DomDocument.h"
#include "application/messages/PileGestionMessageSimple.h"
#include "application/rapports/DescriptionMachine.h"
#include "application/rapports/GestionRapportErreur.h"
#include "application/rapports/ParametresRapportErreur.h"
#include "application/rapports/SaisieMemo.h"
#include "application/services/JournalApplication.h"
#include "application/services/ServicesApplication.h"
#include "tests/application_rapports/ServeurHttpsTest.h"

// Every name this process asks the resolver for, whoever asks (the program's code, the HTTP
// library's threads): this definition comes before the C library's, which it then calls.
std::mutex gMutexNomsResolus;
// Filled by whichever thread resolves a name, so it is accessed under the mutex above.
std::vector<std::string> gNomsResolus;

extern "C" int getaddrinfo(const char* ANom, const char* AService, const addrinfo* AIndications, addrinfo** AResultat) {
  {
    // The inner block releases the lock before the real lookup, so a slow resolution in one thread
    // does not hold up the others.
    const std::lock_guard<std::mutex> verrou(gMutexNomsResolus);
    // getaddrinfo accepts a null node name when a service is given, and a std::string cannot be
    // built from a null pointer.
    gNomsResolus.push_back(ANom != nullptr ? ANom : "");
  }
  using TGetaddrinfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  // RTLD_NEXT looks for the symbol after this module, which gives the C library's function;
  // calling getaddrinfo by name here would recurse. The static is initialised once, even when
  // several threads arrive together.
  static const auto suivante = reinterpret_cast<TGetaddrinfo>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  return suivante(ANom, AService, AIndications, AResultat);
}

namespace {

// Returns a copy taken under the lock, so a test can keep a list from before an action and compare
// it later while other threads go on adding names.
std::vector<std::string> NomsResolus() {
  const std::lock_guard<std::mutex> verrou(gMutexNomsResolus);
  return gNomsResolus;
}

struct TMessageAffiche {
  String Message, Titre;
  Byte Genre;
};

// The error box: records what it shows and presses the report button when told to.
class TBoiteEssai : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES(TBoiteEssai, TObjetInterfacable, IGestionMessageSimple)

 public:
  TBoiteEssai() : TObjetInterfacable(true) {}
  Integer AfficherMessage(bool, const String& AMessage, const String& ATitre, Byte AGenre, TBoutonsMessage,
                          TObject* AControle, bool, bool, Byte) override {
    Recus.push_back({AMessage, ATitre, AGenre});
    // The press happens inside this call, while the box counts as shown, because the handler
    // forgets the error once the box closes. The cast gives null for a missing control or one of
    // another type, so a box without the report button is simply recorded.
    if (auto* bouton = dynamic_cast<TBoutonRapportErreur*>(AControle); bouton != nullptr && CliquerRapport)
      bouton->Cliquer();
    return mrCancel;
  }
  Integer AfficherMessageAvecDelai(const String&, const String&, Cardinal, Byte, TBoutonsMessage, bool, bool) override {
    return mrCancel;
  }
  bool EstAffiche() override { return false; }
  std::vector<TMessageAffiche> Recus;
  bool CliquerRapport = true;
};

// The comment dialog: answers a typed text, or cancels.
class TSaisieEssai : public TObjetInterfacable, public ISaisieMemo {
  INTERFACES(TSaisieEssai, TObjetInterfacable, ISaisieMemo)

 public:
  TSaisieEssai() : TObjetInterfacable(true) {}
  // Keeps the parameters of each request, so the size of Params tells how often the comment was
  // asked for.
  bool SaisirMemo(const TypeParamSaisieMemo& AParam, String& ATexte) override {
    Params.push_back(AParam);
    if (!Confirmer) {
      // Text is left in the output even though the answer is false, so a caller that ignores the
      // result would send it and be noticed.
      ATexte = u"tapé puis abandonné";
      return false;
    }
    ATexte = Texte;
    return true;
  }
  std::vector<TypeParamSaisieMemo> Params;
  bool Confirmer = true;
  String Texte;
};

// The controller's error handling installed in a living application, with the doubles published,
// the test endpoint active on a local HTTPS server whose authority is trusted for this test only.
class RapportErreur : public ::testing::Test {
 protected:
  // The doubles are published and the options set before the handler is created. The handler comes
  // last because it is the object under test and the others are what it works with.
  void SetUp() override {
    Boite = Ref<TBoiteEssai>(Creer<TBoiteEssai>());
    Pile = Ref<IPileGestionMessageSimple>(Creer<TPileGestionMessageSimple>(Boite.get()));
    TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::iid, Pile.get());
    Saisie = Ref<TSaisieEssai>(Creer<TSaisieEssai>());
    TSingletonDictionnaireExtensions::AjouterExtension(ISaisieMemo::iid, static_cast<ISaisieMemo*>(Saisie.get()));
    // A full copy taken before the first change, which TearDown assigns back.
    FAnciennesOptions = OptionsCommunProduits();
    OptionsCommunProduits().RapportErreurTest = {true, Utf8Decode(Serveur.Url("/rapports/erreur"))};
    WinHttpDefinirFichierAutorites(Serveur.Certificat());
    Gestion = Ref<TGestionRapportErreurAdminServeur>(
        Creer<TGestionRapportErreurAdminServeur>(CreerInformationApplication()));
  }
  // Undoes SetUp in reverse. The handler goes first, while the application and the published
  // doubles still exist, and the extensions are withdrawn before the fixture's members that
  // implement them are destroyed.
  void TearDown() override {
    Gestion = nullptr;
    WinHttpDefinirFichierAutorites(std::string());
    OptionsCommunProduits() = FAnciennesOptions;
    TSingletonDictionnaireExtensions::SupprimerExtension(ISaisieMemo::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::iid);
  }

  // The loop's idle passes until the report service has completed and left.
  void TerminerEnvois() {
    // The deadline ends the loop if a post never completes. Reaching it is not reported here, so a
    // test that depends on completion checks the number of idle services afterwards.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (TServicesApplication::Nombre(dsiIdle) > 0 && std::chrono::steady_clock::now() < limite) {
      TServicesApplication::Invoquer(dsiIdle);
      std::this_thread::yield();
    }
  }

  // Declared first, so it is built before the other members and destroyed after them; the handler
  // needs a living application.
  TApplication Application;
  TServeurHttpsTest Serveur;
  Ref<TBoiteEssai> Boite;
  Ref<IPileGestionMessageSimple> Pile;
  Ref<TSaisieEssai> Saisie;
  Ref<TGestionRapportErreurAdminServeur> Gestion;

 private:
  TypeOptionsCommunProduits FAnciennesOptions;
};

// Names of the direct children in document order, so one comparison checks presence, order and the
// absence of extra elements.
std::vector<std::u16string> NomsEnfants(const DomNode& ANoeud) {
  std::vector<std::u16string> noms;
  for (DomNode n = ANoeud.firstChild(); n; n = n.nextSibling()) noms.push_back(n.nodeName());
  return noms;
}

// Sets TZ for the scope.
struct TFuseauHoraire {
  explicit TFuseauHoraire(const char* AFuseau) {
    // The value is copied because setenv may invalidate the pointer that getenv returned. The flag
    // separates a variable that was unset from one that was set but empty.
    if (const char* ancien = std::getenv("TZ")) FAncien = ancien, FAvaitAncien = true;
    setenv("TZ", AFuseau, 1);
    // Makes the C library reread TZ; without it, conversions such as localtime_r may keep using
    // the former zone.
    tzset();
  }
  ~TFuseauHoraire() {
    if (FAvaitAncien)
      setenv("TZ", FAncien.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::string FAncien;
  bool FAvaitAncien = false;
};

TEST_F(RapportErreur, AnExceptionReachingTheApplicationIsShownUnderItsTitle) {
  // With the button left alone, the box is closed without a report, which is the situation the
  // rest of the test needs.
  Boite->CliquerRapport = false;
  // Raised by a call the loop runs.
  ASSERT_TRUE(TApplication::PosterAppel([] { throw EConvertError(u"« 12,5x » n'est pas un nombre"); }));
  // The posted call runs here, and its exception must end in the application's handler instead of
  // leaving this function.
  Application.ProcessMessages();
  ASSERT_EQ(Boite->Recus.size(), 1u);
  EXPECT_EQ(Boite->Recus[0].Titre, u"Une erreur est survenue");
  EXPECT_EQ(Boite->Recus[0].Message, u"« 12,5x » n'est pas un nombre");
  EXPECT_FALSE(Gestion->ErreurEnCours()) << "forgotten once the box is closed";
  // Calls the button's handler directly, as a late press would, after the error has been
  // forgotten.
  Gestion->SurBoutonRapport();
  EXPECT_TRUE(Saisie->Params.empty()) << "no report for an error no longer shown";
  EXPECT_EQ(Serveur.NombreRequetes(), 0u);
}

// The administrator asked for the report with the button: cancelling the comment sends it with
// an empty comment, not the text typed before cancelling.
TEST_F(RapportErreur, CancellingTheCommentDialogSendsTheReportWithoutComment) {
  Saisie->Confirmer = false;
  // The box double presses the button during this call, so the comment dialog has already been
  // answered when it returns.
  Application.HandleException(std::make_exception_ptr(Exception(u"Base inaccessible")));
  ASSERT_EQ(Saisie->Params.size(), 1u);
  EXPECT_EQ(Saisie->Params[0].Titre, u"Envoi du rapport d'erreur");
  EXPECT_EQ(Saisie->Params[0].Libelle, u"Complément d'informations");
  EXPECT_TRUE(Saisie->Params[0].Actif);
  EXPECT_EQ(Saisie->Params[0].LongueurMaximale, 0);
  EXPECT_EQ(Saisie->Params[0].Gauche, 0);
  EXPECT_EQ(Saisie->Params[0].Haut, 0);
  const std::string requete = Serveur.AttendreRequete(1);
  ASSERT_FALSE(requete.empty()) << "no report received";
  // Lets the sending side finish after the server has the request, so no report service remains
  // when the fixture is taken down.
  TerminerEnvois();
  const std::string corps = requete.substr(requete.find("\r\n\r\n") + 4);
  const DomDocument document = DomDocument::Create();
  ASSERT_TRUE(document.loadBytes(corps)) << corps;
  EXPECT_EQ(document.selectSingleNode(u"/RapportErreur/CauseTechnique").text(), u"Base inaccessible");
  const DomNode commentaire = document.selectSingleNode(u"/RapportErreur/Commentaire");
  // The element must be present and empty; checking the text alone would not distinguish that from
  // an element left out.
  ASSERT_TRUE(commentaire) << corps;
  EXPECT_EQ(commentaire.text(), u"");
}

TEST_F(RapportErreur, OnlyAnHttpsAddressReceivesReports) {
  // This address points at the port of the running server, so the scheme is what makes it refused.
  // The options are changed after the handler was built, which shows that they are read when a
  // report is sent.
  OptionsCommunProduits().RapportErreurTest = {true, Utf8Decode("http://127.0.0.1:" + std::to_string(Serveur.Port()) + "/")};
  EXPECT_FALSE(Gestion->EnvoyerRapport({u"Exception", u"x"}, String(), Now()));
  OptionsCommunProduits().RapportErreurTest.Url = u"pas une adresse";
  EXPECT_FALSE(Gestion->EnvoyerRapport({u"Exception", u"x"}, String(), Now()));
  // The refusal comes before any idle service is registered, so there is no post to wait for.
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 0);
}

// The event journals as the layers below them write to them: each event kept.
class TJournalEvenementsEssai : public TObjetInterfacable, public IEcritureJournalEvenements {
  INTERFACES(TJournalEvenementsEssai, TObjetInterfacable, IEcritureJournalEvenements)

 public:
  TJournalEvenementsEssai() : TObjetInterfacable(true) {}
  void Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos, const String& ADetail,
              Cardinal ANiveau) override {
    // Joins the arguments with bars, so one string comparison covers category, priority, text,
    // detail and level.
    Evenements.push_back(ACategorie + u"|" + APriorite + u"|" + AInfos + u"|" + ADetail + u"|" + IntToStr(Integer(ANiveau)));
  }
  std::vector<String> Evenements;
};

// Without an endpoint of the site (the test address off, or on without an address) the report
// button sends nothing and looks nothing up, not even the machine's own name; the journal and the
// event journals say why, and the administrator who pressed the button is told, with where the
// site sets its endpoint.
TEST_F(RapportErreur, WithoutAnEndpointNothingIsSentNorLookedUp) {
  const Ref<TJournalEvenementsEssai> evenements(Creer<TJournalEvenementsEssai>());
  TSingletonDictionnaireExtensions::AjouterExtension(IEcritureJournalEvenements::iid,
                                                    static_cast<IEcritureJournalEvenements*>(evenements.get()));
  std::vector<String> journal;
  const TSortieJournal ancienne = DefinirSortieJournal([&](const String& ALigne) { journal.push_back(ALigne); });
  // Earlier tests in the process may already have resolved names, so the comparison is with this
  // list and not with an empty one.
  const std::vector<std::string> avant = NomsResolus();
  for (const TypeOptionsCommunProduits::TypeUrlActive& options :
       {TypeOptionsCommunProduits::TypeUrlActive{false, String()}, TypeOptionsCommunProduits::TypeUrlActive{true, String()}}) {
    OptionsCommunProduits().RapportErreurTest = options;
    EXPECT_EQ(Gestion->UrlRapport(), u"");
    // This goes through the box and its button, whereas the call to EnvoyerRapport below skips
    // both. Both paths write to the journals, but the button's path alone shows a notice.
    Application.HandleException(std::make_exception_ptr(EConvertError(u"Valeur incorrecte")));
    EXPECT_FALSE(Gestion->EnvoyerRapport({u"Exception", u"x"}, String(), Now()));
  }
  // The sink's lambda refers to a local vector, so the former sink returns before the first
  // ASSERT, which could leave the function early.
  DefinirSortieJournal(ancienne);
  TSingletonDictionnaireExtensions::SupprimerExtension(IEcritureJournalEvenements::iid);
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 0);
  EXPECT_EQ(NomsResolus(), avant);
  EXPECT_EQ(Serveur.NombreRequetes(), 0u);
  // Two option sets times two attempts, one by the button and one direct, give four lines.
  ASSERT_EQ(journal.size(), 4u);
  for (const String& ligne : journal)
    EXPECT_EQ(ligne, u"Rapport d'erreur non envoyé : aucune adresse de service de rapports d'erreur n'est définie");
  // The path is asked of the options wrapper, so the expected texts hold wherever the options file
  // is on this machine.
  const String fichier = TOptionsWrapperCommunProduits().FichierSauvegarde();
  ASSERT_EQ(evenements->Evenements.size(), 4u);
  for (const String& evenement : evenements->Evenements)
    EXPECT_EQ(evenement, u"Application|Avertissement|Rapport d'erreur non envoyé|aucune adresse de service de rapports "
                         u"d'erreur n'est définie (option RapportErreurTest du fichier d'options \"" +
                             fichier + u"\")|1");
  // Each error's box, then the box that tells the button's report did not leave.
  std::vector<String> avis;
  for (const TMessageAffiche& m : Boite->Recus)
    if (m.Titre == u"Rapport d'erreur non envoyé") avis.push_back(m.Message);
  // Each of the two option sets shows the error's box and then the notice, hence four boxes of
  // which two are notices.
  ASSERT_EQ(Boite->Recus.size(), 4u);
  ASSERT_EQ(avis.size(), 2u);
  for (const String& message : avis) {
    // rfind with position 0 can match at the start only, so a result of 0 means that the message
    // begins with this text.
    EXPECT_EQ(message.rfind(u"Le rapport d'erreur n'a pas été envoyé : aucune adresse de service de rapports d'erreur n'est "
                            u"définie.", 0), 0u) << Utf8Encode(message);
    EXPECT_NE(message.find(u"l'option RapportErreurTest (UrlActive à -1, Url) du fichier d'options \"" + fichier + u"\""),
              String::npos) << Utf8Encode(message);
  }
}

TEST_F(RapportErreur, AServerWhoseAuthorityIsNotTrustedReceivesNothing) {
  WinHttpDefinirFichierAutorites(std::string());  // the system's authorities only
  // True means that the post was started, not that it arrived. The certificate is refused later,
  // during the TLS handshake, so the server never gets an HTTP request to count.
  ASSERT_TRUE(Gestion->EnvoyerRapport({u"Exception", u"Base inaccessible"}, u"commentaire", Now()));
  TerminerEnvois();
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 0) << "the failed post is dropped";
  EXPECT_EQ(Serveur.NombreRequetes(), 0u);
}

// Under each time zone, a confirmed comment posts the whole report to the test endpoint.
class RapportErreurPoste : public RapportErreur, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(RapportErreurPoste, ReportHoldsTheElementsInOrderWithTheCommentCleaned) {
  // Set before the error is raised and kept until the end of the test, so the report's date is
  // formatted in this zone.
  const TFuseauHoraire fuseau(GetParam().first);
  Saisie->Texte = u"J'ai cliqué sur <Enregistrer> & attendu";
  Application.HandleException(std::make_exception_ptr(EConvertError(u"Valeur incorrecte")));
  const std::string requete = Serveur.AttendreRequete(1);
  ASSERT_FALSE(requete.empty()) << "no report received";
  TerminerEnvois();
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 0) << "the report service left once done";

  EXPECT_EQ(requete.rfind("POST /rapports/erreur HTTP/1.1\r\n", 0), 0u) << requete;
  EXPECT_NE(requete.find("\r\nContent-Type: application/xml; charset=\"utf-8\"\r\n"), std::string::npos);
  const std::string corps = requete.substr(requete.find("\r\n\r\n") + 4);
  EXPECT_EQ(corps.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << corps;
  const DomDocument document = DomDocument::Create();
  ASSERT_TRUE(document.loadBytes(corps)) << corps;
  const DomNode racine = document.documentElement();
  EXPECT_EQ(racine.nodeName(), u"RapportErreur");
  EXPECT_EQ(racine.getAttribute(u"version"), u"1.0");
  EXPECT_EQ(NomsEnfants(racine),
            (std::vector<std::u16string>{u"IdentificationErreur", u"IdentificationClient", u"ClassName",
                                         u"CauseTechnique", u"Commentaire", u"FormatDecimal", u"DateMachine",
                                         u"AffichageCourant", u"Debug", u"DisqueDistant", u"Admin"}));
  const DomNode produit = racine.firstChild().firstChild();
  EXPECT_EQ(produit.nodeName(), u"Produit");
  EXPECT_EQ(produit.getAttribute(u"NomProduit"), u"SOLVARA");
  EXPECT_EQ(produit.getAttribute(u"NomComposant"), u"CONTROLEUR");
  EXPECT_EQ(produit.getAttribute(u"PaysDistrib").size(), 2u);
  EXPECT_EQ(NomsEnfants(produit), (std::vector<std::u16string>{u"TypeVersion", u"AdresseErreur"}));
  // The text of an element joins the texts of its descendants, so 12, 0 and 2 read as "1202".
  EXPECT_EQ(produit.firstChild().text(), u"1202") << "one Numero per number of 12.0.2";
  EXPECT_EQ(produit.lastChild().text(), u"00000000");
  const DomNode client = racine.firstChild().nextSibling();
  EXPECT_EQ(NomsEnfants(client), (std::vector<std::u16string>{u"IdClient", u"IdMachine", u"Os"}));
  EXPECT_FALSE(client.firstChild().nextSibling().text().empty()) << "the machine's name";
  EXPECT_NE(client.lastChild().text().find(u"(Version "), std::u16string::npos);

  auto texte = [&](const char16_t* ANom) { return racine.selectSingleNode(String(u"/RapportErreur/") + ANom).text(); };
  EXPECT_EQ(texte(u"ClassName"), u"EConvertError");
  EXPECT_EQ(texte(u"CauseTechnique"), u"Valeur incorrecte");
  // The apostrophe and both angle brackets each become a space, which leaves two spaces on either
  // side of "Enregistrer". The ampersand is kept and escaped in the XML.
  EXPECT_EQ(texte(u"Commentaire"), u"J ai cliqué sur  Enregistrer  & attendu");
  EXPECT_NE(corps.find("&amp; attendu"), std::string::npos) << "escaped by the XML engine";
  EXPECT_EQ(texte(u"FormatDecimal").size(), 1u);
  EXPECT_EQ(texte(u"AffichageCourant"), u"");
  EXPECT_EQ(texte(u"Debug"), u"False");
  // These two depend on the machine and the account running the test, so their form is checked and
  // not their value.
  for (const char16_t* booleen : {u"DisqueDistant", u"Admin"})
    EXPECT_TRUE(texte(booleen) == u"True" || texte(booleen) == u"False") << Utf8Encode(booleen);
  const String date = texte(u"DateMachine");
  const String fin = Utf8Decode(GetParam().second);
  // Needed before the next line: with a shorter date the unsigned subtraction would wrap and
  // substr would throw.
  ASSERT_GT(date.size(), fin.size());
  EXPECT_EQ(date.substr(date.size() - fin.size()), fin) << Utf8Encode(date);
  // The part before the offset, as in 2026-01-15T12:30:45.678, has 23 characters: 10 for the date,
  // the T, and 12 for the time with milliseconds.
  EXPECT_EQ(date.size(), 23 + fin.size()) << Utf8Encode(date);
}

// POSIX zone strings count hours west of UTC, so IST-5:30 lies to the east and is written +05:30.
INSTANTIATE_TEST_SUITE_P(Fuseaux, RapportErreurPoste,
                         ::testing::Values(std::make_pair("UTC0", "Z"), std::make_pair("IST-5:30", "+05:30")));

TEST(DateMachine, LocalTimeWithItsOffsetOrZ) {
  const TDateTime hiver = EncodeDate(2026, 1, 15) + EncodeTime(12, 30, 45, 678);
  // Single-digit hour, minute and second and 7 milliseconds check the zero padding: 08:05:09.007.
  const TDateTime ete = EncodeDate(2026, 7, 15) + EncodeTime(8, 5, 9, 7);
  struct TCas {
    const char* Fuseau;
    TDateTime Date;
    const char16_t* Attendu;
  };
  // The same New York style rule gives -05:00 in January and -04:00 in July, so the offset has to
  // be that of the formatted date and not the current one. NPT-5:45 covers an offset that is not a
  // whole or half hour.
  const TCas cas[] = {
      {"UTC0", hiver, u"2026-01-15T12:30:45.678Z"},
      {"EST5EDT,M3.2.0,M11.1.0", hiver, u"2026-01-15T12:30:45.678-05:00"},
      {"EST5EDT,M3.2.0,M11.1.0", ete, u"2026-07-15T08:05:09.007-04:00"},
      {"NPT-5:45", ete, u"2026-07-15T08:05:09.007+05:45"},
      {"GMT0BST,M3.5.0/1,M10.5.0", ete, u"2026-07-15T08:05:09.007+01:00"},
  };
  for (const TCas& c : cas) {
    // Lives for one pass of the loop, so the former zone is back before the next case sets its
    // own.
    const TFuseauHoraire fuseau(c.Fuseau);
    EXPECT_EQ(FormaterDateMachine(c.Date), String(c.Attendu)) << c.Fuseau;
  }
}

TEST(DescriptionMachine, SystemDescriptionWithAndWithoutServicePack) {
  // A service pack number of 0 drops that part of the text, and the last argument chooses between
  // 64 and 32 bits.
  EXPECT_EQ(FormaterDescriptionSysteme(u"Debian GNU/Linux 12", 6, 1, 76, 0, true),
            u"Debian GNU/Linux 12 (Version 6.1, Build 76, Edition 64 bits)");
  EXPECT_EQ(FormaterDescriptionSysteme(u"Système", 5, 2, 3790, 2, false),
            u"Système Service Pack 2 (Version 5.2, Build 3790, Edition 32 bits)");
  EXPECT_NE(DescriptionSystemeExploitation().find(u"(Version "), String::npos);
  EXPECT_FALSE(FichierSurDisqueDistant(u"/proc/self/exe"));
}

TEST(GestionRapportErreur, TheHandlerLeavesTheApplicationWithTheObject) {
  TApplication application;
  int precedent = 0;
  // A handler installed beforehand: it must stay silent while the report object lives and be
  // called again once that object is gone.
  application.SetOnException([&](std::exception_ptr) { ++precedent; });
  {
    const Ref<TGestionRapportErreurAdminServeur> gestion(
        Creer<TGestionRapportErreurAdminServeur>(CreerInformationApplication()));
    application.HandleException(std::make_exception_ptr(Exception(u"x")));  // no stack: journalled
    EXPECT_EQ(precedent, 0);
  }
  application.HandleException(std::make_exception_ptr(Exception(u"x")));
  EXPECT_EQ(precedent, 1);
}

}  // namespace

// Reports activated automatically in the settings file: the error is reported as it is handled,
// without comment, and the box offers no report button.
TEST_F(RapportErreur, ActivatedAutomaticallyTheReportLeavesWithoutTheButton) {
  // The process number in the name keeps runs going on at the same time out of each other's
  // folder.
  const std::filesystem::path dossier = std::filesystem::temp_directory_path() /
                                        ("rapports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier);
  const String fichier = Utf8Decode((dossier / "ControleurSV.xcfg").string());
  // This temporary and its persistence are gone at the end of the statement. The second object is
  // built on a new persistence, so the value it returns has to come from the file.
  Ref<IParametresRapportErreur>(Creer<TParametresRapportErreur>(TPersistanceParametresApplicatif::Creer(fichier, nullptr)))
      ->SetActivationAuto(true);
  Ref<IParametresRapportErreur> parametres(
      Creer<TParametresRapportErreur>(TPersistanceParametresApplicatif::Creer(fichier, nullptr)));
  ASSERT_TRUE(parametres->GetActivationAuto()) << "read back from the file";
  // Releases the fixture's handler before the new one is created; a direct assignment would build
  // the new one while the old one was still installed.
  Gestion = nullptr;
  Gestion = Ref<TGestionRapportErreurAdminServeur>(
      Creer<TGestionRapportErreurAdminServeur>(CreerInformationApplication(), parametres));
  Application.HandleException(std::make_exception_ptr(Exception(u"Base inaccessible")));
  const std::string requete = Serveur.AttendreRequete(1);
  TerminerEnvois();
  // Removed before the assertions that follow, since a failing ASSERT leaves the function and
  // would keep the folder.
  std::filesystem::remove_all(dossier);
  ASSERT_FALSE(requete.empty()) << "no report received";
  // The box double is still set to press the report button, so an empty list also shows that the
  // box offered none.
  EXPECT_TRUE(Saisie->Params.empty()) << "no comment asked";
  ASSERT_EQ(Boite->Recus.size(), 1u);
  EXPECT_EQ(Boite->Recus[0].Titre, u"Une erreur est survenue");
  const std::string corps = requete.substr(requete.find("\r\n\r\n") + 4);
  // An empty comment is written as a self-closed element directly after the cause.
  EXPECT_NE(corps.find("<CauseTechnique>Base inaccessible</CauseTechnique><Commentaire/>"), std::string::npos)
      << corps;

  // Turned off, the report waits for the button again.
  parametres->SetActivationAuto(false);
  // Without a press, a post could start only by automatic activation. The handler is not rebuilt,
  // so it must consult the setting at each error.
  Boite->CliquerRapport = false;
  Application.HandleException(std::make_exception_ptr(Exception(u"Base inaccessible")));
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 0) << "no post started";
}
