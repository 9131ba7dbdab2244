/*
 * Runs a real connexion server on a loopback port and checks over HTTP how it answers: content
 * coding, verbs, body limits, redirection, IP filtering, failures and journals. The fixture fills
 * a router with treatments whose bodies are fixed and attaches three journals, one in memory and
 * two on disk. A test sends its requests inside the callback given to AvecServeur and keeps the
 * responses in locals. It checks them once AvecServeur has returned and the server is destroyed,
 * together with the treatments' counters and the journals, which belong to the fixture. Anything
 * done to the server itself goes through Configurer, set before AvecServeur is called.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <memory>
#include <regex>

#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "platform/xml/DomDocument.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/web/serveur/ServeurHttpEssai.h"
#include "tests/web_connexion/ClientCurl.h"
#include "web/compression/CompresseurHttp.h"
#include "web/connexion/ServeurConnexionHttp.h"
#include "web/journauxhttp/JournauxHttp.h"
#include "web/routage/AiguilleurHttp.h"

namespace {

// What the server told its journals about each response.
struct TReponseVue {
  Word Statut;
  // Carries the code as well as the words, as in "501 Unimplemented".
  std::string Raison;
  String Url;
  String Erreur;
};

class TJournalEnregistreur : public TObjetInterfacable, public IJournalHttp {
  DECLARE_CLASS(TJournalEnregistreur, TObjetInterfacable)
  INTERFACES(TJournalEnregistreur, TObjetInterfacable, IJournalHttp)

 public:
  TJournalEnregistreur() : TObjetInterfacable(true) {}
  bool GetActif() override { return true; }
  void SetActif(bool) override {}
  // Only response events pass, so Vues gets one entry per event of that kind and the casts below
  // meet no other.
  bool AccepteEvenement(const TEvenementHttp& AEvenement) override { return AEvenement.Genre() == GEH_Reponse; }
  void EnregistrerEvenement(const TEvenementHttp& AEvenement) override {
    // Neither cast is checked: the journal relies on a response event being a TEvenementConnexion
    // whose connexion is a TEchangeConnexionHttp. Feeding it another kind of event would be
    // undefined behaviour.
    auto* e = static_cast<TEchangeConnexionHttp*>(static_cast<const TEvenementConnexion&>(AEvenement).Connexion());
    // The values are copied out of the exchange, so the tests can read them after the server is
    // gone.
    Vues.push_back({e->GetStatut(), e->GetRaison(), e->GetUrl(), e->GetSuivi()->Erreur});
  }
  std::vector<TReponseVue> Vues;
};

// A treatment that answers a fixed body of a given type, and tells what it received.
class TTraitementFixe : public TTraitementRequeteHttp {
 public:
  TTraitementFixe(String AType, std::string ACorps) : FType(std::move(AType)), FCorps(std::move(ACorps)) {}
  void ComposerReponse(IConnexionHttp* AConnexion) override {
    ++Appels;
    // Overwritten at each call, while Appels accumulates: after several requests it holds the size
    // of the last body only.
    Recu = AConnexion->GetDonneesRecues().size();
    if (!FType.empty()) AConnexion->SetTypeContenu(FType);
    // Each answer gets a new stream over a copy of FCorps, so one treatment can serve the same
    // body to many requests.
    AConnexion->SetFluxReponse(new TMemoryStream(TBytes(FCorps.begin(), FCorps.end())));
  }
  int Appels = 0;
  std::size_t Recu = 0;

 private:
  String FType;
  std::string FCorps;
};

// Builds 400 nearly identical ASCII lines, 11090 bytes in all (25 fixed characters per line plus
// 1090 digits). The repetition lets a compressed answer fall far below the original size.
std::string Page() {
  std::string page;
  for (int i = 0; i < 400; ++i) page += "<p>Ligne " + std::to_string(i) + " du journal</p>\n";
  return page;
}

// Expects the zlib format, header and checksum included, so a raw deflate stream fails. ATaille is
// the room given to the result: a longer text fails as well, and any failure yields "<illisible>",
// which cannot equal the expected page.
std::string Inflater(const std::string& AOctets, std::size_t ATaille) {
  std::string sortie(ATaille, '\0');
  uLongf taille = ATaille;
  if (uncompress(reinterpret_cast<Bytef*>(sortie.data()), &taille, reinterpret_cast<const Bytef*>(AOctets.data()),
                 AOctets.size()) != Z_OK)
    return "<illisible>";
  // On success uncompress has replaced taille with the real length, so a text shorter than ATaille
  // loses its zero padding.
  sortie.resize(taille);
  return sortie;
}

class ServeurConnexionHttp : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    Compresseurs.AjouterCompresseur(Ref<ICompresseurHttp>(Creer<TZCompresseurHttp>()));
    auto page = std::make_unique<TTraitementFixe>(u"text/html", Page());
    Page_ = page.get();
    // Links are named relative to the server's root: this one is requested as /racine/page.html.
    Aiguilleur->AjouterLien(GRH_Get, u"page.html", std::move(page));
    Aiguilleur->AjouterLien(GRH_Get, u"image.jpg", std::make_unique<TTraitementFixe>(u"image/jpeg", Page()));
    Aiguilleur->AjouterLien(GRH_Get, u"vide", std::make_unique<TTraitementFixe>(u"text/html", ""));
    Aiguilleur->AjouterLien(GRH_Get, u"log.html", std::make_unique<TTraitementFixe>(u"text/plain", "journal"));
    auto poste = std::make_unique<TTraitementFixe>(u"text/plain", "recu");
    // The raw pointer is taken before the move empties the unique_ptr. The tests read the counters
    // through it while the router holds the treatment.
    Poste = poste.get();
    Aiguilleur->AjouterLien(GRH_Post, u"poste", std::move(poste));
    auto petit = std::make_unique<TTraitementFixe>(u"text/plain", "recu");
    // Low enough for a test to exceed with small chunks: 5 x 500 = 2500 bytes are refused, 500 are
    // admitted.
    petit->SetTailleMaxContentLength(1000);
    Petit = petit.get();
    Aiguilleur->AjouterLien(GRH_Post, u"petit", std::move(petit));

    Enregistreur = Ref<TJournalEnregistreur>(Creer<TJournalEnregistreur>());
    Evenements = Ref<TJournalHttpEvenements>(
        Creer<TJournalHttpEvenements>(u"Evenements", u"", true, 5, true, Chemin("Evenements/.xml")));
    Evenements->SetActif(true);
    Traces = Ref<TTraceHttpCommun>(Creer<TTraceHttpCommun>(u"Traces", u"", true, 5, true, Chemin("Traces/.log")));
    Traces->SetActif(true);
    Journaux.AjouterJournal(Ref<IJournalHttp>(Enregistreur.get()));
    Journaux.AjouterJournal(Ref<IJournalHttp>(Evenements.get()));
    Journaux.AjouterJournal(Ref<IJournalHttp>(Traces.get()));
  }

  // The server on a free port of the loopback, root "/racine", while AClient runs.
  void AvecServeur(const std::function<void(int)>& AClient) {
    // Declared outside both functions because the first creates the server and the second needs it
    // to learn the port.
    std::unique_ptr<TServeurConnexionHttp> serveur;
    AvecBoucle(
        [&] {
          // Port 0 lets the system pick a free port, so the real one has to be asked of PortEcoute
          // afterwards.
          serveur.reset(Creer<TServeurConnexionHttp>(u"http://localhost:0/racine/", &Journaux, &Compresseurs,
                                                     Aiguilleur.get(), true));
          // Runs on the new server before AClient sends anything. When no test has set it, the
          // empty function is skipped.
          if (Configurer) Configurer(*serveur);
        },
        [&] { AClient(serveur->PortEcoute()); });
    serveur.reset();
  }

  // Reads the file in binary so that the "\r\n" the tests look for are not translated. A file that
  // cannot be opened gives an empty string, which shows up as a failed search rather than an error
  // here.
  std::string FichierDuJour(const Ref<TJournalHttpEvenements>& AJournal) {
    std::ifstream f(Utf8Encode(AJournal->GetNomFichierCourant()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::string FichierDuJour(const Ref<TTraceHttpCommun>& AJournal) {
    std::ifstream f(Utf8Encode(AJournal->GetNomFichierCourant()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  // The server receives the router, the compressors and the journals as plain pointers, so they
  // must outlive it. As fixture members they do, since AvecServeur destroys the server before it
  // returns.
  TPossede<TAiguilleurHttp> Aiguilleur = CreerPossede<TAiguilleurHttp>();
  TGestionnaireCompresseursHttp Compresseurs;
  TGestionnaireJournauxHttp Journaux;
  Ref<TJournalEnregistreur> Enregistreur;
  Ref<TJournalHttpEvenements> Evenements;
  Ref<TTraceHttpCommun> Traces;
  TTraitementFixe* Page_ = nullptr;
  TTraitementFixe* Poste = nullptr;
  TTraitementFixe* Petit = nullptr;
  std::function<void(TServeurConnexionHttp&)> Configurer;
};

// One request and the answer expected: the agent counts as much as Accept-Encoding in the choice
// of the coding.
struct CasCodage {
  const char* Chemin;
  const char* AcceptEncoding;  // none when null
  const char* Agent;
  long Statut;
  const char* Codage;  // Content-Encoding, none when empty
};

TEST_F(ServeurConnexionHttp, CompressesWhatTheClientAcceptsAndTheTypeAllows) {
  const char* ie6 = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";
  const char* ff = "Mozilla/5.0 Firefox/120.0";
  // Only one compressor is registered, so "gzip, deflate" gives deflate, yet the MSIE 6 and Safari
  // agents get plain text for the same header. "identity;q=0" forbids plain text and accepts
  // nothing else: 406. "deflate;q=0" still leaves plain text, hence 200, and it wins over a "*"
  // that follows it. The JPEG stays uncompressed whatever is accepted.
  const CasCodage cas[] = {
      {"/racine/page.html", "gzip, deflate", ff, 200, "deflate"},
      {"/racine/page.html", "gzip, deflate", ie6, 200, ""},
      {"/racine/page.html", "gzip, deflate", "Mozilla/5.0 Version/4.0 Safari/530", 200, ""},
      {"/racine/page.html", "identity;q=0", ff, 406, ""},
      {"/racine/page.html", "deflate;q=0", ff, 200, ""},
      {"/racine/page.html", "deflate; q=0", ff, 200, ""},
      {"/racine/page.html", "*", ff, 200, "deflate"},
      {"/racine/page.html", "deflate;q=0, *", ff, 200, ""},
      {"/racine/page.html", nullptr, ff, 200, ""},
      {"/racine/image.jpg", "gzip, deflate", ff, 200, ""},
      {"/racine/image.jpg", "*", ff, 200, ""},
      {"/racine/vide", "gzip, deflate", ff, 200, ""},
  };
  std::vector<TReponseCurl> reponses;
  AvecServeur([&](int APort) {
    for (const CasCodage& c : cas) {
      std::vector<std::string> entetes{std::string("User-Agent: ") + c.Agent};
      // curl sends no Accept-Encoding unless told to.
      if (c.AcceptEncoding != nullptr) entetes.push_back(std::string("Accept-Encoding: ") + c.AcceptEncoding);
      reponses.push_back(RequeteCurl(APort, "GET", c.Chemin, entetes));
    }
  });
  const std::string page = Page();
  // Responses were pushed in the order of the cases, so the same index pairs them.
  for (std::size_t i = 0; i < std::size(cas); ++i) {
    const CasCodage& c = cas[i];
    const TReponseCurl& r = reponses[i];
    const std::string trace = std::string(c.Chemin) + " / " + (c.AcceptEncoding ? c.AcceptEncoding : "(none)") + " / " + c.Agent;
    EXPECT_EQ(r.Statut, c.Statut) << trace;
    EXPECT_EQ(r.Entete("content-encoding"), c.Codage) << trace;
    // For the 406 only the status and the absence of a coding matter; its body is not the page.
    if (c.Statut != 200) continue;
    // With an empty body there is nothing to compress, and the type set by the treatment is not
    // sent either.
    if (std::string(c.Chemin) == "/racine/vide") {
      EXPECT_EQ(r.Corps, "") << trace;
      EXPECT_EQ(r.Entete("content-length"), "0") << trace;
      EXPECT_FALSE(r.APourEntete("content-type")) << trace;
    } else if (*c.Codage != '\0') {
      // The page has 11090 bytes, so the compressed body must stay under 2772.
      EXPECT_LT(r.Corps.size(), page.size() / 4) << trace;
      EXPECT_EQ(Inflater(r.Corps, page.size()), page) << trace;
      // The length announced is that of the compressed bytes, not of the page.
      EXPECT_EQ(r.Entete("content-length"), std::to_string(r.Corps.size())) << trace;
    } else {
      EXPECT_EQ(r.Corps, page) << trace;
    }
  }
  // Indexes 0 and 9 are the first page.html and the first image.jpg cases; inserting a case before
  // them shifts these checks.
  EXPECT_EQ(reponses[0].Entete("content-type"), "text/html; charset=utf-8");
  // The charset set at the header check stays.
  EXPECT_EQ(reponses[9].Entete("content-type"), "image/jpeg; charset=utf-8");
  EXPECT_TRUE(Compresseurs.Actif());
}

TEST_F(ServeurConnexionHttp, VerbsAdmissionRedirectionAndHead) {
  std::string refuse, nonRoute, corpsChunke, chunkeAdmis;
  TReponseCurl put, del, racine, tete, ferme, ailleurs, poste, voisin, dessous, casse;
  std::vector<String> declenchements;
  // The trigger writes into a local of the test, which outlives the server because AvecServeur
  // destroys it before returning.
  Configurer = [&](TServeurConnexionHttp& AServeur) {
    AServeur.SetDeclencheurTrace([&](const String& ANom, IConnexionHttp* AConnexion) {
      declenchements.push_back(ANom + u" " + AConnexion->GetUrl());
    });
  };
  AvecServeur([&](int APort) {
    put = RequeteCurl(APort, "PUT", "/racine/page.html");
    del = RequeteCurl(APort, "DELETE", "/racine/page.html");
    // Answered before the body, which never comes.
    refuse = Requete(APort, "POST /racine/poste HTTP/1.1\r\nHost: h\r\nContent-Length: 10485761\r\n\r\n");
    // No such link: the 404 must come from the headers alone, since the 100000 bytes announced are
    // not sent.
    nonRoute = Requete(APort, "POST /racine/nulle HTTP/1.1\r\nHost: h\r\nContent-Length: 100000\r\n\r\n");
    {
      TClientBrut client(APort);
      client.Envoyer("POST /racine/petit HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n");
      // 1f4 is 500 in hexadecimal, so five chunks make 2500 bytes against a limit of 1000. Without
      // a Content-Length, the excess can only be found while the body is being read.
      for (int i = 0; i < 5; ++i) client.Envoyer("1f4\r\n" + std::string(500, 'x') + "\r\n");
      client.Envoyer("0\r\n\r\n");
      corpsChunke = client.LireTout();
    }
    // The same link with a single chunk of 500 bytes, under the limit.
    chunkeAdmis = Requete(APort, "POST /racine/petit HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n"
                                 "Connection: close\r\n\r\n1f4\r\n" + std::string(500, 'y') + "\r\n0\r\n\r\n");
    const std::string corps(2000, 'z');
    poste = RequeteCurl(APort, "POST", "/racine/poste", {}, &corps);
    racine = RequeteCurl(APort, "GET", "/racine?x=1");
    tete = RequeteCurl(APort, "HEAD", "/racine/page.html");
    ferme = RequeteCurl(APort, "GET", "/racine/log.html", {"Connection: close"});
    ailleurs = RequeteCurl(APort, "GET", "/ailleurs");
    // Starts with the letters of the root but has no slash after them, so it is outside the root.
    voisin = RequeteCurl(APort, "GET", "/racinepage.html");
    dessous = RequeteCurl(APort, "GET", "/autre/racine/page.html");
    // Both the root and the page name differ in case, so the link has to match without regard to
    // case too.
    casse = RequeteCurl(APort, "GET", "/RACINE/Page.HTML");
  });
  EXPECT_EQ(put.Statut, 501);
  EXPECT_EQ(put.Corps, "501 Unimplemented");
  EXPECT_EQ(put.Entete("content-type"), "text/plain; charset=utf-8");
  EXPECT_EQ(del.Statut, 501);

  EXPECT_EQ(StatutDe(refuse), 403) << refuse;
  EXPECT_NE(CorpsDe(refuse).find("Forbidden"), std::string::npos);
  EXPECT_EQ(StatutDe(nonRoute), 404) << nonRoute;
  EXPECT_EQ(StatutDe(corpsChunke), 413) << corpsChunke;
  EXPECT_EQ(StatutDe(chunkeAdmis), 200) << chunkeAdmis;
  // One call for two requests: the body refused with 413 did not reach the treatment.
  EXPECT_EQ(Petit->Appels, 1);
  EXPECT_EQ(Petit->Recu, 500u);
  EXPECT_EQ(poste.Statut, 200);
  EXPECT_EQ(poste.Corps, "recu");
  EXPECT_EQ(Poste->Recu, 2000u);
  // The trace trigger hears each request's verb at its headers, and each body read.
  EXPECT_EQ(std::count(declenchements.begin(), declenchements.end(), u"POST /racine/poste"), 2);
  // Two POSTs had their headers heard, the refused one and the served one, but only the second had
  // its body read.
  EXPECT_EQ(std::count(declenchements.begin(), declenchements.end(), u"PostedData /racine/poste"), 1);
  EXPECT_EQ(std::count(declenchements.begin(), declenchements.end(), u"HEAD /racine/page.html"), 1);

  EXPECT_EQ(racine.Statut, 301);
  // The redirection adds the missing slash and keeps the query. The port varies from run to run,
  // hence the \d+.
  EXPECT_TRUE(std::regex_match(racine.Entete("location"), std::regex(R"(http://127\.0\.0\.1:\d+/racine/\?x=1)")))
      << racine.Entete("location");

  EXPECT_EQ(tete.Statut, 200);
  // HEAD is served by the link registered for GET and announces the length of the body it leaves
  // out.
  EXPECT_EQ(tete.Entete("content-length"), std::to_string(Page().size()));
  EXPECT_EQ(tete.Corps, "");
  EXPECT_EQ(ferme.Entete("connection"), "close");
  EXPECT_EQ(ailleurs.Statut, 404);
  // Only the paths under the root are the server's; the root compares ignoring case.
  EXPECT_EQ(voisin.Statut, 404);
  EXPECT_EQ(dessous.Statut, 404);
  EXPECT_EQ(casse.Statut, 200);

  // What the journals were told: the reason of 501, the tracking error of the refused POST, and
  // nothing about the redirection.
  std::map<String, TReponseVue> vues;
  // emplace keeps the first entry of a key: PUT and DELETE on page.html both give
  // "/racine/page.html 501", and the later one is dropped.
  for (const TReponseVue& v : Enregistreur->Vues) vues.emplace(v.Url + u" " + IntToStr(v.Statut), v);
  // An ASSERT, because operator[] on a missing key would insert an empty entry and blur the
  // failure.
  ASSERT_TRUE(vues.count(u"/racine/page.html 501"));
  EXPECT_EQ(vues[u"/racine/page.html 501"].Raison, "501 Unimplemented");
  ASSERT_TRUE(vues.count(u"/racine/poste 403"));
  EXPECT_EQ(vues[u"/racine/poste 403"].Erreur, u"content-length header trop grand : 10485761");
  EXPECT_TRUE(vues.count(u"/racine/nulle 404"));
  for (const TReponseVue& v : Enregistreur->Vues) EXPECT_NE(v.Statut, 301);
  const std::string evenements = FichierDuJour(Evenements);
  EXPECT_NE(evenements.find(" S=\"403\" ERR=\"content-length header trop grand : 10485761\" />"), std::string::npos)
      << evenements;
  EXPECT_EQ(evenements.find("S=\"301\""), std::string::npos);
}

TEST_F(ServeurConnexionHttp, EventsJournalStaysWellFormedAndTracesSkipTheLogPage) {
  AvecServeur([&](int APort) {
    RequeteCurl(APort, "GET", "/racine/log.html?n=Traces");
    RequeteCurl(APort, "GET", "/racine/page.html", {"X-Forwarded-For: 10.0.0.1, [::1]"});
    RequeteCurl(APort, "GET", "/racine/%3Cscript%3E");
  });
  const std::string fichier = FichierDuJour(Evenements);
  const std::regex forme(
      "<\\?xml version=\"1\\.0\" encoding=\"UTF-8\"\\?><\\?xml-stylesheet href=\"Journaux/Evenements\\.xsl\" "
      "type=\"text/xsl\"\\?><Evenements>\r\n"
      "<E H=\"\\d\\d:\\d\\d:\\d\\d\" IP=\"127\\.0\\.0\\.1\" M=\"GET\" URI=\"\\\\\\\\log\\.html\" />\r\n"
      "<E H=\"[0-9:]+\" IP=\"127\\.0\\.0\\.1\" M=\"GET\" URI=\"\\\\\\\\page\\.html\" X=\"10\\.0\\.0\\.1\\? \\[\\?\\?1\\]\" />\r\n"
      "<E H=\"[0-9:]+\" IP=\"127\\.0\\.0\\.1\" M=\"GET\" URI=\"\\\\\\\\\\?3Cscript\\?3E\" S=\"404\" />\r\n"
      "</Evenements>\r\n");
  EXPECT_TRUE(std::regex_match(fichier, forme)) << fichier;
  const DomDocument document = DomDocument::Create();
  EXPECT_TRUE(document.loadBytes(fichier));
  EXPECT_EQ(document.selectNodes(u"/Evenements/E").length(), 3);

  const std::string traces = FichierDuJour(Traces);
  // The query of the log.html request serves as its marker: finding it would mean that the request
  // had been traced.
  EXPECT_EQ(traces.find("n=Traces"), std::string::npos) << traces;
  EXPECT_NE(traces.find("GET /page.html HTTP/1.1\r\n"), std::string::npos) << traces;
  // The trace keeps the header as received, whereas the events journal replaces some of its
  // characters.
  EXPECT_NE(traces.find("X-Forwarded-For: 10.0.0.1, [::1]\r\n"), std::string::npos) << traces;
  EXPECT_NE(traces.find(std::string(49, '<')), std::string::npos);
  EXPECT_NE(traces.find(std::string(49, '>')), std::string::npos);
}

// The message holds an accent and angle brackets, so one exception tests both the UTF-8 encoding
// and the escaping wherever it is written.
class TTraitementQuiEchoue : public TTraitementRequeteHttp {
 public:
  void ComposerReponse(IConnexionHttp*) override { throw Exception(u"échec <du> traitement"); }
  // A non-empty "refus" parameter refuses the POST before ComposerReponse can throw, which
  // separates the 403 from the 500.
  bool VerifierPost(IConnexionHttp* AConnexion) override { return AConnexion->GetParametre(u"refus").empty(); }
};

TEST_F(ServeurConnexionHttp, FailuresAreAnsweredAndJournaled) {
  Aiguilleur->AjouterLien(GRH_Get, u"echec", std::make_unique<TTraitementQuiEchoue>());
  Aiguilleur->AjouterLien(GRH_Post, u"echec", std::make_unique<TTraitementQuiEchoue>());
  TServeurConnexionHttp* serveur = nullptr;
  Configurer = [&](TServeurConnexionHttp& AServeur) {
    // The server is local to AvecServeur, so this pointer is valid only inside the client
    // callback.
    serveur = &AServeur;
    AServeur.SetModeConnexion(mchFermerApresReponse);
  };
  auto restreint = std::make_unique<TTraitementFixe>(u"text/plain", "servi");
  restreint->DefinirIpsAutorisees(u"127.0.0.1");
  // Kept so that the trusted proxies can be changed between two requests, while the router owns
  // the treatment.
  TTraitementFixe* restreint_ = restreint.get();
  Aiguilleur->AjouterLien(GRH_Get, u"restreint", std::move(restreint));
  TReponseCurl echec, refus, sansAiguilleur, garde, direct, parProxy, parProxyDeConfiance, clientVuParLeProxy;
  AvecServeur([&](int APort) {
    direct = RequeteCurl(APort, "GET", "/racine/restreint");
    // From 127.0.0.2, naming 127.0.0.1 first: refused whether the peer is a trusted proxy or not.
    const std::vector<std::string> xff{"X-Forwarded-For: 127.0.0.1, 10.9.9.9"};
    parProxy = RequeteCurl(APort, "GET", "/racine/restreint", xff, nullptr, "127.0.0.2");
    restreint_->DefinirProxiesDeConfiance(u"127.0.0.2");
    parProxyDeConfiance = RequeteCurl(APort, "GET", "/racine/restreint", xff, nullptr, "127.0.0.2");
    // The trusted proxy appended the client it saw, 127.0.0.1: served.
    clientVuParLeProxy = RequeteCurl(APort, "GET", "/racine/restreint", {"X-Forwarded-For: 10.9.9.9, 127.0.0.1"},
                                     nullptr, "127.0.0.2");
    echec = RequeteCurl(APort, "GET", "/racine/echec");
    const std::string corps = "x";
    refus = RequeteCurl(APort, "POST", "/racine/echec?refus=1", {}, &corps);
    garde = RequeteCurl(APort, "GET", "/racine/log.html");
    // Must stay after the other requests: without a router, the same log.html that was just served
    // gives a 500.
    serveur->SetAiguilleur(nullptr);
    sansAiguilleur = RequeteCurl(APort, "GET", "/racine/log.html");
  });
  EXPECT_EQ(direct.Statut, 200);
  EXPECT_EQ(direct.Corps, "servi");
  EXPECT_EQ(parProxy.Statut, 403);
  EXPECT_EQ(parProxyDeConfiance.Statut, 403);
  EXPECT_EQ(clientVuParLeProxy.Statut, 200);
  EXPECT_EQ(echec.Statut, 500);
  // The literal is split after \xA9 because the "c" that follows is a hexadecimal digit and would
  // be taken into the escape.
  EXPECT_NE(echec.Corps.find("\xC3\xA9" "chec &lt;du&gt; traitement"), std::string::npos) << echec.Corps;
  EXPECT_EQ(refus.Statut, 403);
  // Mode 2: the connection is closed after the response though the client did not ask it.
  EXPECT_EQ(garde.Statut, 200);
  EXPECT_EQ(garde.Entete("connection"), "close");
  EXPECT_EQ(sansAiguilleur.Statut, 500);
  EXPECT_NE(sansAiguilleur.Corps.find("Aiguilleur non assign"), std::string::npos) << sansAiguilleur.Corps;
  const std::string evenements = FichierDuJour(Evenements);
  // E carries the exception's message, escaped for XML, while ERR below carries the tracking error
  // of a refused request.
  EXPECT_NE(evenements.find("URI=\"\\\\echec\" S=\"500\" E=\"\xC3\xA9" "chec &lt;du&gt; traitement\" />"), std::string::npos)
      << evenements;
  EXPECT_NE(evenements.find("M=\"POST\" URI=\"\\\\echec\" S=\"403\" ERR=\"Echec VerifierPost\" />"), std::string::npos)
      << evenements;
  EXPECT_NE(evenements.find("S=\"500\" E=\"Aiguilleur non assign\xC3\xA9\" />"), std::string::npos) << evenements;
}

}  // namespace
