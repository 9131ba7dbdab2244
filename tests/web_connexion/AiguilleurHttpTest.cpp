/*
 * Checks how a request is matched to its handler by verb and URL, how lists of IP ranges are
 * parsed, and how a handler admits or refuses a caller before it answers. The handlers used here
 * answer with their own name, so the text obtained tells which one was chosen or whether it ran at
 * all. NomTrouve turns a lookup into that name, which lets the routing cases sit in tables of
 * plain strings.
 */
#include <gtest/gtest.h>

#include "foundation/support/String.h"
#include "tests/web_connexion/EchangeEssai.h"
#include "web/routage/AiguilleurHttp.h"

namespace {

class TTraitementNomme : public TTraitementRequeteHttp {
 public:
  explicit TTraitementNomme(String ANom) : Nom(std::move(ANom)) {}
  void ComposerReponse(IConnexionHttp* AConnexion) override { AConnexion->SetReponse(Nom); }
  String Nom;
};

// Ownership of the handler goes to the dispatcher with the link or filter it is registered for.
std::unique_ptr<TTraitementRequeteHttp> Traitement(const char16_t* ANom) {
  return std::make_unique<TTraitementNomme>(ANom);
}

// The cast is unchecked: it holds because the handlers registered in these tests are
// TTraitementNomme objects. A failed lookup gives "<aucun>", a name that no handler here bears.
String NomTrouve(const TAiguilleurHttp& AAiguilleur, TypeGenreRequeteHttp AGenre, const String& AUrl) {
  TTraitementRequeteHttp* t = nullptr;
  if (!AAiguilleur.ChercherTraitement(AGenre, AUrl, t)) return u"<aucun>";
  return static_cast<TTraitementNomme*>(t)->Nom;
}

// Takes the URLs ending with ".trad" and remembers what it was shown.
class TFiltreEssai : public TFiltreTraitementRequeteHttp {
 public:
  // AVues is borrowed, so the vector must be alive whenever EstConcernePar is called.
  TFiltreEssai(std::vector<String>* AVues) : TFiltreTraitementRequeteHttp(GRH_Get), FVues(AVues) {}
  // The URL is recorded before the decision, so a URL the filter declines is remembered too.
  bool EstConcernePar(const String& AUrl) override {
    FVues->push_back(AUrl);
    return AUrl.ends_with(u".trad");
  }

 private:
  std::vector<String>* FVues;
};

TEST(AiguilleurHttp, LinksAreNormalisedSortedAndFoundIgnoringCase) {
  auto aiguilleur = CreerPossede<TAiguilleurHttp>();
  EXPECT_TRUE(aiguilleur->AjouterLien(GRH_Get, u"log.html", Traitement(u"log")));
  // "log.html" and "/LOG.HTML" are the same link once the leading slash is added and case is
  // ignored. The second is refused and the first handler stays, as the lookups below show.
  EXPECT_FALSE(aiguilleur->AjouterLien(GRH_Get, u"/LOG.HTML", Traitement(u"doublon")));
  EXPECT_TRUE(aiguilleur->AjouterLien(GRH_Get, u"AdminControleurSV.wsdl", Traitement(u"wsdl")));
  EXPECT_TRUE(aiguilleur->AjouterLien(GRH_Get, u"page avec espace.html", Traitement(u"espace")));
  // Given out of order, so that each insertion has to find its place.
  for (const char16_t* u : {u"zeta", u"alpha", u"Mu", u"beta/x", u"\\omega"})
    EXPECT_TRUE(aiguilleur->AjouterLien(GRH_Get, u, Traitement(u)));
  EXPECT_TRUE(aiguilleur->AjouterLien(GRH_Post, u"log.html", Traitement(u"post")));

  // The list stays sorted: every link is found again, in any letter case.
  const auto& liens = aiguilleur->Liens(GRH_Get);
  // The comparison is strict, so it rules out two equal links as well as a wrong order.
  for (int i = 1; i < liens.Nombre(); ++i)
    EXPECT_LT(AnsiCompareText(static_cast<TLienUrlTraitementRequeteHttp*>(liens.Element(i - 1))->Url(),
                              static_cast<TLienUrlTraitementRequeteHttp*>(liens.Element(i))->Url()),
              0);
  // Lookups put the URL in the same form as the links: "%20" is decoded, a backslash counts as a
  // slash and case is ignored. The expected text is the handler's name, which is left as given:
  // "/OMEGA" finds the link added as "\omega" and yields "\omega".
  struct Cas {
    TypeGenreRequeteHttp Genre;
    const char16_t* Url;
    const char16_t* Attendu;
  } cas[] = {
      {GRH_Get, u"log.html", u"log"},
      {GRH_Get, u"/LOG.HTML", u"log"},
      {GRH_Get, u"\\Log.Html", u"log"},
      {GRH_Get, u"adminCONTROLEURsv.WSDL", u"wsdl"},
      {GRH_Get, u"/AdminControleurSV.wsdl", u"wsdl"},
      {GRH_Get, u"\\admincontroleursv.wsdl", u"wsdl"},
      {GRH_Get, u"/page%20avec%20espace.html", u"espace"},
      {GRH_Get, u"/OMEGA", u"\\omega"},
      {GRH_Get, u"/Beta\\X", u"beta/x"},
      {GRH_Get, u"/alpha", u"alpha"},
      {GRH_Get, u"/zeta", u"zeta"},
      {GRH_Get, u"/aa", u"<aucun>"},
      {GRH_Get, u"/zz", u"<aucun>"},
      {GRH_Post, u"/LOG.html", u"post"},
      {GRH_Post, u"/alpha", u"<aucun>"},
      {GRH_Delete, u"/log.html", u"<aucun>"},
  };
  for (const Cas& c : cas) EXPECT_EQ(NomTrouve(*aiguilleur, c.Genre, c.Url), c.Attendu) << Utf8Encode(c.Url);

  // On a miss, Indice still sets the position: -1 for a URL sorting before the first link, the
  // last index for one sorting after the last. Starting from 7 shows that the value is
  // overwritten.
  int position = 7;
  EXPECT_FALSE(liens.Indice(u"/0", position));
  EXPECT_EQ(position, -1);
  EXPECT_FALSE(liens.Indice(u"/zzz", position));
  EXPECT_EQ(position, liens.Nombre() - 1);
}

TEST(AiguilleurHttp, FiltersSeeTheUrlAsReceivedAfterTheLinksThenTheDefault) {
  auto aiguilleur = CreerPossede<TAiguilleurHttp>();
  std::vector<String> vues;
  EXPECT_TRUE(aiguilleur->AjouterLien(GRH_Get, u"a b.html", Traitement(u"lien")));
  EXPECT_TRUE(aiguilleur->AjouterFiltre(std::make_unique<TFiltreEssai>(&vues), Traitement(u"filtre")));
  EXPECT_EQ(NomTrouve(*aiguilleur, GRH_Get, u"/a%20b.html"), u"lien");
  // The link matched, so the filter was not consulted.
  EXPECT_TRUE(vues.empty());
  EXPECT_EQ(NomTrouve(*aiguilleur, GRH_Get, u"/fr%20FR.trad"), u"filtre");
  ASSERT_EQ(vues.size(), 1u);
  // The filter receives "%20" undecoded, although the link lookup above matched on the decoded
  // form.
  EXPECT_EQ(vues[0], u"/fr%20FR.trad");
  EXPECT_EQ(NomTrouve(*aiguilleur, GRH_Get, u"/autre"), u"<aucun>");

  // The dispatcher is given the address of a local object, so it must not free it; the default is
  // withdrawn below before that object goes away.
  TTraitementNomme parDefaut(u"defaut");
  aiguilleur->SetTraitementParDefaut(GRH_Get, &parDefaut);
  EXPECT_EQ(NomTrouve(*aiguilleur, GRH_Get, u"/autre"), u"defaut");
  // A default belongs to one verb: the one set for GET does not serve POST.
  EXPECT_EQ(NomTrouve(*aiguilleur, GRH_Post, u"/autre"), u"<aucun>");
  aiguilleur->SetTraitementParDefaut(GRH_Get, nullptr);
  // Starts non-null to show that a failed lookup resets the output pointer. The static form also
  // accepts a null dispatcher and reports that nothing was found.
  TTraitementRequeteHttp* trouve = &parDefaut;
  EXPECT_FALSE(TAiguilleurHttp::ChercherTraitement(nullptr, GRH_Get, u"/a b.html", trouve));
  EXPECT_EQ(trouve, nullptr);
}

TEST(PlagesAdressesIp, RangesHoldTheirAddressesInNumericOrder) {
  TPlagesAdressesIp plages;
  EXPECT_TRUE(plages.Initialiser(u"192.168.0.1-192.168.0.255; 10.1.2.3 ;200.0.0.0 - 250.0.0.0"));
  EXPECT_EQ(plages.Nombre(), 3);
  struct Cas {
    const char16_t* Adresse;
    bool Dedans;
  } cas[] = {
      {u"192.168.0.200", true}, {u"192.168.0.1", true},  {u"192.168.0.255", true}, {u"192.168.1.0", false},
      {u"10.0.0.1", false},     {u"10.1.2.3", true},     {u"10.1.2.4", false},     {u"210.0.0.1", true},
      {u"128.0.0.1", false},    {u"250.0.0.1", false},   {u"::1", false},          {u"pas une adresse", false},
  };
  for (const Cas& c : cas) EXPECT_EQ(plages.ContientTexte(c.Adresse), c.Dedans) << Utf8Encode(c.Adresse);

  // A bad second element: false, and only the first range matches.
  EXPECT_FALSE(plages.Initialiser(u"127.0.0.1;zzz;10.0.0.1"));
  // The count covers the three elements of the text, although the ranges after the bad one do not
  // match.
  EXPECT_EQ(plages.Nombre(), 3);
  EXPECT_TRUE(plages.ContientTexte(u"127.0.0.1"));
  EXPECT_FALSE(plages.ContientTexte(u"10.0.0.1"));
  // A range without its end is refused whole: its start does not match on its own.
  EXPECT_FALSE(plages.Initialiser(u"1.1.1.1-"));
  EXPECT_FALSE(plages.ContientTexte(u"1.1.1.1"));
  EXPECT_TRUE(plages.Initialiser(u""));
  EXPECT_EQ(plages.Nombre(), 0);
}

struct CasClient {
  const char* Ip;
  const char* XForwardedFor;  // none when null
  const char16_t* Proxies;
  bool Servi;
};

TEST(TraitementRequeteHttp, ServesTheAllowedRangesAndBelievesOnlyTrustedProxies) {
  const CasClient cas[] = {
      {"127.0.0.1", nullptr, u"", true},
      {"::1", nullptr, u"", true},
      {"::2", nullptr, u"", false},
      {"fe80::1", "127.0.0.1", u"", false},
      {"10.0.0.5", nullptr, u"", false},
      // The client's own X-Forwarded-For is never believed.
      {"10.0.0.5", "127.0.0.1", u"", false},
      {"127.0.0.2", "127.0.0.1, 10.9.9.9", u"", false},
      {"127.0.0.2", "127.0.0.1, 10.9.9.9", u"127.0.0.2", false},
      // Through a trusted proxy: the right-most entry that is not a trusted proxy is the client.
      {"10.0.0.5", "10.9.9.9, 127.0.0.1", u"10.0.0.5", true},
      {"10.0.0.5", "127.0.0.1, 10.9.9.9", u"10.0.0.5", false},
      {"10.0.0.5", "10.9.9.9, 127.0.0.1, 10.0.0.6", u"10.0.0.5-10.0.0.6", true},
      {"10.0.0.5", "127.0.0.1, 10.0.0.6", u"10.0.0.5-10.0.0.6", true},
      {"10.0.0.5", "garbage, 127.0.0.1", u"10.0.0.5", true},
      {"10.0.0.5", "127.0.0.1, garbage", u"10.0.0.5", false},
      {"10.0.0.5", "", u"10.0.0.5", false},
      // A trusted proxy on an allowed address (loopback, also as ::1) forwards for its client, who
      // decides.
      {"::1", "10.9.9.9", u"127.0.0.1", false},
      {"127.0.0.1", "10.9.9.9", u"127.0.0.1", false},
      {"127.0.0.1", "127.0.0.1", u"127.0.0.1", true},
      {"127.0.0.1", nullptr, u"127.0.0.1", true},
  };
  for (const CasClient& c : cas) {
    std::vector<std::pair<std::string, std::string>> entetes;
    if (c.XForwardedFor != nullptr) entetes.emplace_back("X-Forwarded-For", c.XForwardedFor);
    TEchangeEssai e("GET", "/racine/x", c.Ip, entetes);
    TTraitementNomme t(u"servi");
    EXPECT_TRUE(t.DefinirIpsAutorisees(u"127.0.0.1"));
    EXPECT_TRUE(t.DefinirProxiesDeConfiance(c.Proxies));
    t.VerifierEtComposerReponse(e.Connexion());
    const String trace = Utf8Decode(c.Ip) + u" / " + Utf8Decode(c.XForwardedFor ? c.XForwardedFor : "-") + u" / " + c.Proxies;
    if (c.Servi) {
      // Zero means that no status was set: the handler fills in only the reply, and a refusal is
      // what sets 403.
      EXPECT_EQ(e->GetStatut(), 0) << Utf8Encode(trace);
      EXPECT_EQ(e->GetReponse(), u"servi");
    } else {
      EXPECT_EQ(e->GetStatut(), 403) << Utf8Encode(trace);
      EXPECT_NE(e->GetReponse().find(u"refusing to fulfill it"), String::npos);
    }
  }
  // Without ranges, everyone.
  TEchangeEssai e("GET", "/racine/x", "10.0.0.5");
  TTraitementNomme t(u"servi");
  EXPECT_TRUE(t.Verifier(e.Connexion()));
  // An empty list is not the same as no list: after this call the caller admitted just above is
  // refused.
  EXPECT_TRUE(t.DefinirIpsAutorisees(u""));
  EXPECT_FALSE(t.Verifier(e.Connexion()));
  EXPECT_EQ(t.JoindreMessages(u"a", u"b"), u"a<BR>b");
}

}  // namespace
