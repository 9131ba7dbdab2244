/*
 * Drives an HTTP exchange object over a request structure filled in by hand, without a listener or
 * a socket. The request is attached first, then InitialiserAdresses works out the URL and the
 * addresses that the getters return. Setters build up the answer inside the exchange, and
 * PreparerStructureReponse carries status, headers and body over to the request, where the tests
 * look at them. The exchange works on the attached request itself, so the request has to outlive
 * it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "platform/httpsys/HttpSys.h"
#include "web/serveur/EchangeConnexionHttp.h"
#include "foundation/serialisation/FluxSerialisable.h"

namespace {

// An exchange over a request made by hand, as the listener would hand it over.
struct TEchangeEssai {
  explicit TEchangeEssai(const std::string& AMethode, const std::string& AUrl, String ARacine = u"/sv/admin/") {
    Requete.Methode = AMethode;
    Requete.Url = AUrl;
    Requete.Version = "HTTP/1.0";
    Requete.Entetes = {{"Host", "serveur:8080"}, {"X-Forwarded-For", "1.2.3.4"}, {"User-Agent", "essai"}};
    Requete.AdresseDistante = {"::1", "5000", false};
    Requete.AdresseLocale = {"::1", "8080", false};
    Echange.reset(Creer<TEchangeConnexionHttp>(std::move(ARacine)));
    Echange->AttacherRequete(&Requete);
    Echange->InitialiserAdresses();
  }
  // release comes first so that the unique_ptr does not delete the object a second time after
  // Free. The members are destroyed after this body, so Requete still exists while the exchange is
  // freed.
  ~TEchangeEssai() { Echange.release()->Free(); }
  TRequeteHttpSys Requete;
  std::unique_ptr<TEchangeConnexionHttp> Echange;
};

TEST(EchangeConnexionHttp, SplitsTheUrlAndFindsThePathBelowTheRoot) {
  struct Cas {
    const char* Url;
    const char16_t* Relative;
  } cas[] = {
      {"/sv/admin/", u""},
      {"/SV/Admin/log.html?x=1", u"log.html"},
      {"/ailleurs/log.html", u""},
  };
  // The root is matched without regard to case and the query is left out: "/SV/Admin/log.html?x=1"
  // gives "log.html". A path outside the root gives an empty text, just like the root itself. The
  // routing URL starts out equal to the relative one.
  for (const Cas& c : cas) {
    TEchangeEssai e("GET", c.Url);
    EXPECT_EQ(e.Echange->GetUrlRelative(), c.Relative) << c.Url;
    EXPECT_EQ(e.Echange->GetUrlAiguillage(), c.Relative);
  }
  TEchangeEssai e("PUT", "/sv/admin/a?x=1");
  // The server name can only come from the Host header here, as the local address is "::1".
  EXPECT_EQ(e.Echange->GetUrlDecomposee().NomServeur, u"serveur");
  EXPECT_EQ(e.Echange->GetUrlDecomposee().PortTcp, 8080);
  EXPECT_EQ(e.Echange->GetParametresUrl(), u"?x=1");
  EXPECT_EQ(e.Echange->GetVerbe(), HttpVerbPUT);
  EXPECT_EQ(e.Echange->GetStrVerbe(), u"HttpVerbPUT");
  EXPECT_TRUE(e.Echange->EstIpV6Distante());
  EXPECT_EQ(e.Echange->GetIpDistante(), u"::1");
  EXPECT_EQ(e.Echange->GetVersionHttp(), u"HTTP/1.0");
  EXPECT_EQ(e.Echange->GetUserAgent(), u"essai");
  EXPECT_EQ(e.Echange->GetEntete(u"user-agent"), u"") << "known headers are read by number";
  EXPECT_EQ(e.Echange->GetXForwardedFor(), u"1.2.3.4");
  e.Echange->SetUrlAiguillage(u"autre");
  EXPECT_EQ(e.Echange->GetUrlAiguillage(), u"autre");
  TEchangeEssai suivant("GET", "/");
  // Numbers follow the order of creation, so this holds only while no other exchange is made
  // between e and suivant.
  EXPECT_EQ(suivant.Echange->GetNumero(), e.Echange->GetNumero() + 1);
  EXPECT_EQ(suivant.Echange->GetUrlRelative(), u"");
}

TEST(EchangeConnexionHttp, ComposesContentTypeAndCacheHeaders) {
  const char* ancien = std::getenv("TZ");
  // Copied before setenv, which may invalidate the text ancien points to; afterwards ancien only
  // serves to tell whether TZ was set.
  const std::string fuseau = ancien ? ancien : "";
  // Under UTC a conversion from local time to GMT leaves the hour alone, so the Expires text can
  // be compared exactly.
  setenv("TZ", "UTC", 1);
  tzset();
  TEchangeEssai e("GET", "/sv/admin/");
  TEchangeConnexionHttp& x = *e.Echange;
  x.SetTypeContenu(u"text/xml");
  x.SetJeuCaracteres(u"utf-8");
  EXPECT_EQ(x.GetEnteteReponse(HttpHeaderContentType), "text/xml; charset=utf-8");
  // An empty character set takes the whole "; charset=" part away again.
  x.SetJeuCaracteres(u"");
  EXPECT_EQ(x.GetEnteteReponse(HttpHeaderContentType), "text/xml");
  x.InterdireCacheEtStockage();
  EXPECT_EQ(x.GetPragma(), u"no-cache");
  EXPECT_EQ(x.GetCacheControl(), u"no-store, no-cache, must-revalidate");
  EXPECT_EQ(x.GetEnteteReponse(HttpHeaderExpires), "Mon, 01 Jan 2001 11:11:11 GMT");
  x.AutoriserCache();
  EXPECT_EQ(x.GetPragma(), u"");
  EXPECT_EQ(x.GetCacheControl(), u"");
  x.SetETag(u"\"é\"");
  EXPECT_EQ(x.GetEnteteReponse(HttpHeaderEtag), "\"?\"") << "header texts are US-ASCII";
  x.SetContentDisposition(u"attachment");
  x.SetReponse(u"corps");
  x.PreparerStructureReponse();
  EXPECT_EQ(e.Requete.Statut, 200);
  const std::vector<std::pair<std::string, std::string>> attendus = {
      {"Content-Length", "5"},
      {"Content-Type", "text/xml"},
      {"Expires", "Mon, 01 Jan 2001 11:11:11 GMT"},
      {"ETag", "\"?\""},
      {"Content-Disposition", "attachment"}};
  EXPECT_EQ(e.Requete.EntetesReponse, attendus);
  EXPECT_EQ(std::string(e.Requete.CorpsReponse.begin(), e.Requete.CorpsReponse.end()), "corps");
  // Reached even when a check above fails, because EXPECT macros go on where ASSERT macros would
  // return and leave the zone changed.
  if (ancien) setenv("TZ", fuseau.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(EchangeConnexionHttp, StatusAnswersReplaceTheStreamWithTheirPage) {
  TEchangeEssai e("GET", "/sv/admin/");
  TEchangeConnexionHttp& x = *e.Echange;
  // The exchange takes the stream over, and the test never deletes it. Rediriger then has to drop
  // it, since the body becomes the redirect page.
  x.SetFluxReponse(new TFluxSerialisable(TBytes{1, 2, 3}));
  x.Rediriger(u"/sv/admin/");
  EXPECT_EQ(x.GetStatut(), 302);
  EXPECT_EQ(x.GetRaison(), "Moved Temporarily");
  EXPECT_EQ(x.GetFluxReponse(), nullptr);
  EXPECT_EQ(x.GetLocation(), u"/sv/admin/");
  EXPECT_EQ(x.GetReponse(),
            u"<HTML><HEAD><TITLE>Moved Temporarily</TITLE></HEAD><BODY><H1>Moved Temporarily</H1>The requested "
            u"resource resides temporarily under a different URI.<P></BODY></HTML>");
  // Clears the redirect page first, so that any text found after RepondreNonModifie would have
  // come from that call.
  x.SetReponse(u"");
  x.RepondreNonModifie();
  EXPECT_EQ(x.GetStatut(), 304);
  EXPECT_EQ(x.GetReponse(), u"") << "a status without explanation keeps the text";
  x.SetStatutEtRaison(299, u"Raison");
  EXPECT_EQ(x.GetRaison(), "Raison");
  x.SetFluxReponse(new TFluxSerialisable(TBytes{7, 8}));
  x.PreparerStructureReponse();
  EXPECT_EQ(e.Requete.CorpsReponse, (std::vector<std::uint8_t>{7, 8}));
}

TEST(EchangeConnexionHttp, OwnedAttachedObjectsAreFreedWithTheExchangeOrWhenDetached) {
  TEchangeEssai e("GET", "/sv/admin/");
  TEchangeConnexionHttp& x = *e.Echange;
  auto* possede = new TFluxSerialisable();
  auto* remplace = new TFluxSerialisable();
  TFluxSerialisable libre;
  x.AssocierObjet(u"a", remplace, true);
  x.AssocierObjet(u"a", possede, true);  // frees the object it replaces
  // Not owned: libre lives on the stack and must not be freed by the exchange. It is detached
  // further down, before it goes out of scope ahead of e.
  x.AssocierObjet(u"b", &libre, false);
  EXPECT_EQ(x.GetObjetAssocie(u"a"), possede);
  EXPECT_EQ(x.GetObjetAssocie(u"b"), &libre);
  x.DissocierObjet(u"b", &libre);
  EXPECT_EQ(x.GetObjetAssocie(u"b"), nullptr);
  x.AssocierObjet(u"c", new TFluxSerialisable(), true);
  // Detaching an owned object frees it, so no pointer to it may be used after this.
  x.DissocierObjet(u"c", x.GetObjetAssocie(u"c"));
  // "a" goes with the exchange: the sanitizer run reports it otherwise.
}

// A Host that cannot be split leaves the URL to the local address and is told (the server answers
// it 400); an URL that cannot be split even so raises the URL error.
TEST(EchangeConnexionHttp, AHostThatCannotBeSplitGivesWayToTheLocalAddress) {
  // A port above 65535, a port followed by a letter, and an IPv6 address whose bracket is never
  // closed.
  for (const char* hote : {"serveur:99999", "serveur:80x", "[::1"}) {
    SCOPED_TRACE(hote);
    TRequeteHttpSys requete;
    requete.Methode = "GET";
    requete.Url = "/x?p=1";
    requete.Entetes = {{"Host", hote}};
    requete.AdresseLocale = {"127.0.0.1", "8080", true};
    std::unique_ptr<TEchangeConnexionHttp> e(Creer<TEchangeConnexionHttp>(String()));
    e->AttacherRequete(&requete);
    EXPECT_NO_THROW(e->InitialiserAdresses());
    EXPECT_TRUE(e->HoteIllisible());
    EXPECT_EQ(e->GetUrl(), u"/x");
    EXPECT_EQ(e->GetParametresUrl(), u"?p=1");
    // Without a local address to fall back on.
    requete.AdresseLocale = {};
    // The second call reads the attached request again, so the local address emptied just above
    // takes effect without attaching it anew.
    EXPECT_THROW(e->InitialiserAdresses(), EExceptionWinhttp);
    e.release()->Free();
  }
  // The opposite case: a Host that can be split is enough by itself, with no local address given.
  TRequeteHttpSys requete;
  requete.Methode = "GET";
  requete.Url = "/x";
  requete.Entetes = {{"Host", "serveur:81"}};
  std::unique_ptr<TEchangeConnexionHttp> e(Creer<TEchangeConnexionHttp>(String()));
  e->AttacherRequete(&requete);
  e->InitialiserAdresses();
  EXPECT_FALSE(e->HoteIllisible());
  e.release()->Free();
}

}  // namespace
