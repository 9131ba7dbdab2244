/*
 * Runs the handlers for published files, translation scripts and WSDL text directly on hand-made
 * GET exchanges, with no listener. Each handler test wraps a URL in an exchange, passes it to
 * ComposerReponse, sometimes after Verifier, then reads the status, headers and body back from
 * that same exchange. The file and translation handlers receive a fixed date, so date headers can
 * be compared exactly. Tests on the fixture also share process-wide file settings, which are put
 * back after each one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/support/DateTime.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "platform/httpsys/HttpSys.h"
#include "web/fichiers/DeclarationFichiersHttp.h"
#include "web/fichiers/ParametresFichiersInternet.h"
#include "web/http/UtilitaireConnexionHttp.h"
#include "web/serveur/EchangeConnexionHttp.h"
#include "web/traduction/GestionnaireTraductionHttp.h"
#include "web/traitements/TraitementRequeteFichierHttp.h"
#include "web/traitements/TraitementRequeteWsdl.h"

namespace {

const String KSite = Utf8Decode(SOLVARA_RACINE_SOURCES "/tests/web_fichiers/site");
// Whole seconds only: HTTP dates carry no fraction, so the value survives being formatted and sent
// back in If-Modified-Since.
const TDateTime KDateApplication = EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7, 0);

// An exchange over a request made by hand, as the listener would hand it over.
struct TEchange {
  // The request is filled in before it is attached, and the addresses are initialised last, once
  // the exchange has a request to work from. The exchange is given a pointer to the Requete
  // member, so both must live and die together.
  explicit TEchange(const std::string& AUrl, std::vector<std::pair<std::string, std::string>> AEntetes = {}) {
    Requete.Methode = "GET";
    Requete.Url = AUrl;
    Requete.Version = "HTTP/1.1";
    Requete.Entetes = std::move(AEntetes);
    Requete.AdresseDistante = {"127.0.0.1", "5000", true};
    Requete.AdresseLocale = {"127.0.0.1", "8080", true};
    Echange.reset(Creer<TEchangeConnexionHttp>(u"/sv/admin"));
    Echange->AttacherRequete(&Requete);
    Echange->InitialiserAdresses();
  }
  // The object is let go through Free(), so release() must empty the unique_ptr first or its own
  // destructor would delete it a second time. This body runs before the members are destroyed, so
  // Requete still exists while the exchange is freed.
  ~TEchange() { Echange.release()->Free(); }
  TEchangeConnexionHttp* operator->() const { return Echange.get(); }
  IConnexionHttp* Connexion() const { return Echange.get(); }
  // No status set: the server answers 200.
  int Statut() const { return Echange->GetStatut() == 0 ? 200 : Echange->GetStatut(); }
  std::string Entete(Integer AEntete) const { return Echange->GetEnteteReponse(AEntete); }
  // Gives an empty string both for no stream and for a stream that is not in memory. Script and
  // WSDL answers are text and are read through GetReponse() instead.
  std::string Corps() const {
    auto* flux = dynamic_cast<TMemoryStream*>(Echange->GetFluxReponse());
    return flux ? std::string(flux->Bytes().begin(), flux->Bytes().end()) : std::string();
  }
  TRequeteHttpSys Requete;
  std::unique_ptr<TEchangeConnexionHttp> Echange;
};

TEST(TraitementRequeteFichierHttp, DecomposesPublishedUrls) {
  struct Cas {
    const char16_t* url;
    const char16_t* fichier;
    const char16_t* version;
    int espace;
  };
  // "/E_3_C_abc/js/a.js" splits into space 3, version "abc" and file "js\a.js". With no code the
  // version is "0", but a code present and empty gives "". A space that is not a number or does
  // not fit a Byte, such as 256, counts as 0 and its segment stays in the file name; with
  // "E_x_C_9" the version 9 is still read.
  const Cas cas[] = {
      {u"/E_3_C_abc/js/a.js", u"js\\a.js", u"abc", 3},
      {u"/E_12/img/logo.png", u"img\\logo.png", u"0", 12},
      {u"\\E_0_C_\\x", u"x", u"", 0},
      {u"/E_x_C_9/js/a.js", u"E_x_C_9\\js\\a.js", u"9", 0},
      {u"/E_256/a", u"E_256\\a", u"0", 0},
      {u"/e_1/a", u"e_1\\a", u"0", 0},
      {u"/css/a-b.css", u"css\\a-b.css", u"0", 0},
      {u"log.html", u"log.html", u"0", 0},
      {u"/E_2", u"", u"0", 2},
  };
  for (const Cas& c : cas) {
    String fichier, version;
    // No case expects 99, so a call that left the space unset would fail.
    Byte espace = 99;
    TTraitementRequeteFichierHttp::DecomposerUrlPubliee(c.url, fichier, version, espace);
    EXPECT_EQ(fichier, c.fichier) << Utf8Encode(c.url);
    EXPECT_EQ(version, c.version) << Utf8Encode(c.url);
    EXPECT_EQ(espace, c.espace) << Utf8Encode(c.url);
  }
}

class Publication : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy, not a reference: one test changes the global settings, and TearDown, which runs even
    // after a failed ASSERT, writes this copy back.
    FSauve = ParametresFichiersInternet();
    FDeclaration = std::make_unique<TDeclarationFichiersHttp>(KSite, u"web", u"Declaration.xml");
  }
  void TearDown() override { ParametresFichiersInternet() = FSauve; }

  TypeParametresFichiersInternet FSauve;
  std::unique_ptr<TDeclarationFichiersHttp> FDeclaration;
};

TEST_F(Publication, AnImageWithAVersionCodeCarriesItsETagAndIsServedAgainForAnotherOne) {
  TTraitementRequeteFichierHttpPublie t(FDeclaration.get(), KDateApplication);
  TEchange e("/sv/admin/E_1/img/logo.png");
  ASSERT_TRUE(t.Verifier(e.Connexion()));
  t.ComposerReponse(e.Connexion());
  EXPECT_EQ(e.Statut(), 200);
  const std::string code = "B1F3870E1F3A596AEE74C91A7137553918DE3A91C5099485B241C8F25488261A";
  EXPECT_EQ(e.Entete(HttpHeaderEtag), "\"" + code + "\"");
  EXPECT_EQ(e.Entete(HttpHeaderContentType), "image/png");
  EXPECT_EQ(e.Entete(HttpHeaderVary), "Accept-Encoding");
  EXPECT_EQ(e.Entete(HttpHeaderLastModified), Utf8Encode(TUtilitaireConnexionHttp::RFC1123_Date(KDateApplication)));
  EXPECT_EQ(e->GetSuivi()->NomAppel, u"img\\logo.png");
  EXPECT_FALSE(e.Corps().empty());

  const std::string date = Utf8Encode(TUtilitaireConnexionHttp::RFC1123_Date(KDateApplication));
  // The date equals the Last-Modified just served, so only the different tag can explain the full
  // answer: the tag outweighs the date.
  TEchange autre("/sv/admin/E_1/img/logo.png", {{"If-None-Match", "\"AUTRE\""}, {"If-Modified-Since", date}});
  t.ComposerReponse(autre.Connexion());
  EXPECT_EQ(autre.Statut(), 200);
  EXPECT_EQ(autre.Corps(), e.Corps());

  TEchange meme("/sv/admin/E_1/img/logo.png", {{"If-None-Match", "\"" + code + "\""}, {"If-Modified-Since", date}});
  t.ComposerReponse(meme.Connexion());
  EXPECT_EQ(meme.Statut(), 304);
}

TEST_F(Publication, AStyleSheetAskedAgainSinceItsLastModificationIsNotModified) {
  TTraitementRequeteFichierHttpPublie t(FDeclaration.get(), KDateApplication);
  TEchange e("/sv/admin/E_1/css/a-b.css");
  t.ComposerReponse(e.Connexion());
  ASSERT_EQ(e.Statut(), 200);
  EXPECT_EQ(e.Entete(HttpHeaderContentType), "text/css");
  EXPECT_EQ(e.Entete(HttpHeaderEtag), "");
  // Kept a year from the program's date.
  EXPECT_EQ(e.Entete(HttpHeaderExpires), Utf8Encode(TUtilitaireConnexionHttp::RFC1123_Date(KDateApplication + 365)));

  // Sends back the server's own date, so an equal date must count as not modified. This file has
  // no ETag, which leaves the date alone to decide.
  TEchange encore("/sv/admin/E_1/css/a-b.css", {{"If-Modified-Since", e.Entete(HttpHeaderLastModified)}});
  t.ComposerReponse(encore.Connexion());
  EXPECT_EQ(encore.Statut(), 304);
  // An older copy, or a date that cannot be read, is served again.
  for (const char* depuis : {"Sun, 06 Nov 1994 08:49:37 GMT", "n'importe quoi"}) {
    TEchange vieux("/sv/admin/E_1/css/a-b.css", {{"If-Modified-Since", depuis}});
    t.ComposerReponse(vieux.Connexion());
    EXPECT_EQ(vieux.Statut(), 200) << depuis;
  }
  // Files from disk are never kept by the client.
  ParametresFichiersInternet().DeclarationsEnRessource = false;
  // Built after the setting is changed; the fixture's declaration was already made under the
  // previous one.
  TDeclarationFichiersHttp disque(KSite, u"web", u"Declaration.xml");
  TTraitementRequeteFichierHttpPublie t2(&disque, KDateApplication);
  // The same date that earned a 304 above now gets the whole file.
  TEchange d("/sv/admin/E_1/css/a-b.css", {{"If-Modified-Since", e.Entete(HttpHeaderLastModified)}});
  t2.ComposerReponse(d.Connexion());
  EXPECT_EQ(d.Statut(), 200);
  EXPECT_NE(d.Entete(HttpHeaderExpires), e.Entete(HttpHeaderExpires));
  EXPECT_NE(d.Entete(HttpHeaderCacheControl).find("no-cache"), std::string::npos) << d.Entete(HttpHeaderCacheControl);
}

TEST_F(Publication, UndeclaredOrUnreadableFilesAreNotFound) {
  TTraitementRequeteFichierHttpPublie t(FDeclaration.get(), KDateApplication);
  for (const char* url : {"/sv/admin/E_1/js/absent.js", "/sv/admin/E_1/../../CMakeLists.txt", "/sv/admin/E_1/decl/fichiers.xml",
                          "/sv/admin/E_1/js/altere.js", "/sv/admin/E_1/inconnu.png"}) {
    TEchange e(url);
    const bool verifie = t.Verifier(e.Connexion());
    // Either step may refuse the URL. When Verifier does, it must set the 404 itself, since an
    // unset status reads as 200 here.
    if (verifie) t.ComposerReponse(e.Connexion());
    EXPECT_EQ(e.Statut(), 404) << url;
  }
  TTraitementRequeteFichierHttpPublie sans(nullptr, KDateApplication);
  TEchange e("/sv/admin/E_1/img/logo.png");
  EXPECT_FALSE(sans.Verifier(e.Connexion()));
  EXPECT_EQ(e.Statut(), 404);
}

// Translates space 1 only and gives it a constant page, so its code stays the same throughout the
// test.
class TGestionnaireEssai : public TGestionnaireTraductionHttp {
 protected:
  bool EspaceTraduit(Byte AEspace) override { return AEspace == 1; }
  void ConstruirePage(Byte) override { FPage = u"var T = {\"Bonjour\": \"Hello\"};"; }
};

TEST_F(Publication, TranslationScriptsOnlyUnderTheirCurrentCode) {
  TFiltreRequeteFichierTraduction filtre;
  EXPECT_TRUE(filtre.EstConcernePar(u"/E_1_C_123/traductions.js"));
  EXPECT_TRUE(filtre.EstConcernePar(u"E_1_C_123/traductions.js"));
  // The address must match whole: a code is required, case counts, and nothing may come before the
  // space segment or after the script name.
  for (const char16_t* url : {u"/E_1/traductions.js", u"/E_1_C_1/Traductions.js", u"/x/E_1_C_1/traductions.js",
                              u"/F_1_C_1/traductions.js", u"/E_1_C_1/traductions.js/x"})
    EXPECT_FALSE(filtre.EstConcernePar(url)) << Utf8Encode(url);

  TGestionnaireEssai gestionnaire;
  TTraitementRequeteFichierTraduction t(&gestionnaire, KDateApplication);
  const std::string crc = Utf8Encode(gestionnaire.GetCRC32(1));
  // With an empty code the URL below would become "E_1_C_/", the form that must be refused.
  ASSERT_FALSE(crc.empty());
  TEchange e("/sv/admin/E_1_C_" + crc + "/traductions.js");
  t.ComposerReponse(e.Connexion());
  EXPECT_EQ(e.Statut(), 200);
  EXPECT_EQ(e->GetReponse(), u"var T = {\"Bonjour\": \"Hello\"};");
  EXPECT_EQ(e.Entete(HttpHeaderContentType), "application/x-javascript; charset=utf-8");
  EXPECT_EQ(e->GetSuivi()->NomAppel, u"traductions.js");

  // An old code, a space without page (its code is empty) and a console without manager: 404.
  TEchange ancien("/sv/admin/E_1_C_1/traductions.js");
  t.ComposerReponse(ancien.Connexion());
  EXPECT_EQ(ancien.Statut(), 404);
  // Both the requested code and the space's own are empty, so comparing them for equality is not
  // enough to accept the request.
  TEchange vide("/sv/admin/E_2_C_/traductions.js");
  t.ComposerReponse(vide.Connexion());
  EXPECT_EQ(vide.Statut(), 404);
  TTraitementRequeteFichierTraduction sans(nullptr, KDateApplication);
  // The code is the valid one, so the 404 comes from the null manager alone.
  TEchange e2("/sv/admin/E_1_C_" + crc + "/traductions.js");
  sans.ComposerReponse(e2.Connexion());
  EXPECT_EQ(e2.Statut(), 404);
}

TEST(TraitementRequeteWsdl, NamesTheValidRequestHostElseTheLocalAddress) {
  TTraitementRequeteWsdl t(u"WsdlEssai");
  EXPECT_TRUE(t.Reponse().starts_with(u"<?xml")) << "the byte-order mark decides the encoding and is not text";
  EXPECT_NE(t.Reponse().find(u"été"), String::npos);

  // The host and its port replace the placeholder in the answer. The same handler then serves
  // another host, so its stored text must keep the placeholder.
  TEchange avecHote("/sv/admin/AdminControleurSV.wsdl", {{"Host", "console.example:81"}});
  t.ComposerReponse(avecHote.Connexion());
  EXPECT_EQ(avecHote->GetReponse().find(u"{RequestHost}"), String::npos);
  EXPECT_NE(avecHote->GetReponse().find(u"location=\"http://console.example:81/sv/administration/controleur/IEssai\""),
            String::npos);
  EXPECT_EQ(avecHote.Entete(HttpHeaderContentType), "text/xml; charset=utf-8");

  TEchange hoteDouteux("/sv/admin/AdminControleurSV.wsdl", {{"Host", "x\"/><a href=\"y"}});
  t.ComposerReponse(hoteDouteux.Connexion());
  EXPECT_NE(hoteDouteux->GetReponse().find(u"http://127.0.0.1:8080/sv/"), String::npos);

  // The resource is looked up in the constructor, so a wrong name fails there and not at the first
  // request.
  EXPECT_THROW(TTraitementRequeteWsdl(u"Absente"), ERessourceIntrouvable);
}

}  // namespace
