#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "foundation/support/DateTime.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "platform/xml/DomDocument.h"
#include "tests/commun/Occurrences.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/web_connexion/EchangeEssai.h"
#include "web/journauxhttp/JournauxHttp.h"
#include "web/journauxhttp/ListeJournauxHttp.h"

namespace {

class JournauxHttp : public DossierTemporaire {
 protected:
  std::string Lire(const String& AFichier) {
    std::ifstream f(Utf8Encode(AFichier), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  Ref<TJournalHttpEvenements> Evenements(const char16_t* APrefixe = u"") {
    Ref<TJournalHttpEvenements> j(
        Creer<TJournalHttpEvenements>(u"Evenements", APrefixe, true, 5, true, Chemin("Evenements/.xml")));
    j->SetActif(true);
    return j;
  }
};

TEST_F(JournauxHttp, EachResponseOverwritesTheClosingTagAcrossReopenings) {
  {
    TEchangeEssai e("GET", "/racine/a");
    Ref<TJournalHttpEvenements> j = Evenements();
    e->SetStatut(200);
    j->EnregistrerEvenement(TEnvoiReponseHttp(e.Connexion()));
    e->GetSuivi()->NomAppel = u"Appel <\"x\"> & \r\n\x01";
    e->GetSuivi()->Erreur = u"err";
    e->GetSuivi()->MessageException = u"E";
    e->GetSuivi()->NumeroSession = 7;
    e->GetSuivi()->NumeroOrdre = 9;
    e->SetStatut(500);
    j->EnregistrerEvenement(TEnvoiReponseHttp(e.Connexion()));
    // The tracking record starts again after each element.
    EXPECT_TRUE(e->GetSuivi()->NomAppel.empty());
    EXPECT_EQ(e->GetSuivi()->NumeroSession, 0u);
  }
  // Another journal object (as after a restart) goes on in the same file.
  TEchangeEssai e("POST", "/racine/b", "127.0.0.1", {{"X-Forwarded-For", "1.2.3.4"}});
  Ref<TJournalHttpEvenements> j = Evenements();
  e->SetStatut(200);
  j->EnregistrerEvenement(TEnvoiReponseHttp(e.Connexion()));
  const std::string fichier = Lire(j->GetNomFichierCourant());
  EXPECT_TRUE(fichier.ends_with("\" />\r\n</Evenements>\r\n")) << fichier;
  EXPECT_NE(fichier.find(" S=\"500\" NS=\"7\" NO=\"9\" A=\"Appel &lt;&quot;x&quot;&gt; &amp; &#13;&#10;?\" ERR=\"err\" E=\"E\" />"),
            std::string::npos)
      << fichier;
  EXPECT_NE(fichier.find(" M=\"POST\" URI=\"\\\\b\" X=\"1.2.3.4\" />"), std::string::npos) << fichier;
  const DomDocument document = DomDocument::Create();
  ASSERT_TRUE(document.loadBytes(fichier));
  EXPECT_EQ(document.selectNodes(u"/Evenements/E").length(), 3);
  EXPECT_EQ(document.selectSingleNode(u"/Evenements/E[2]/@A").text(), u"Appel <\"x\"> & \r\n?");
  EXPECT_EQ(j->GetTypeMime(), u"text/xml");
  EXPECT_EQ(j->GetNomFichierCourant(), Chemin(("Evenements/" + Utf8Encode(FormatDateTime(u"yyyy-mm-dd", Now())) + ".xml").c_str()));
}

TEST_F(JournauxHttp, ManagerHandsEventsToActiveJournalsThatWantThem) {
  Ref<TJournalHttpEvenementsStats> stats(Creer<TJournalHttpEvenementsStats>(u"Stats", u"st-", false, 5, true,
                                                                            Chemin("Stats/.xml"), u"Statistiques"));
  Ref<TTraceHttpCommun> traces(Creer<TTraceHttpCommun>(u"Traces", u"", true, 5, true, Chemin("Traces/.log")));
  Ref<TTraceHttpICS> ics(Creer<TTraceHttpICS>(u"ICS", u"", true, 5, true, Chemin("ICS/.log")));
  EXPECT_FALSE(ics->GetActif());
  traces->SetActif(true);
  ics->SetActif(true);
  TGestionnaireJournauxHttp gestionnaire;
  gestionnaire.AjouterJournal(Ref<IJournalHttp>(stats.get()));
  gestionnaire.AjouterJournal(Ref<IJournalHttp>(traces.get()));
  gestionnaire.AjouterJournal(Ref<IJournalHttp>(ics.get()));

  TEchangeEssai e("POST", "/racine/service?x=1", "127.0.0.1", {{"Content-Type", "text/plain"}});
  // Text in UTF-8 stays text; a byte that is not text (a control character, a sequence cut short,
  // an overlong form, a byte no sequence starts with) becomes a dot, one for each.
  const Byte corps[] = {'a', 'b', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80, 0x01, 0xE2, 0x82, 0xC0, 0xAF, 0xFF, '\t', '\n'};
  e->AjouterCorpsRecu(corps, sizeof corps);
  gestionnaire.EnregistrerPuisLibererEvenement(std::make_unique<TReceptionEnteteRequeteHttp>(e.Connexion()));
  gestionnaire.EnregistrerPuisLibererEvenement(std::make_unique<TReceptionDonneesRequeteHttp>(e.Connexion()));
  e->SetReponse(u"réponse");
  gestionnaire.EnregistrerPuisLibererEvenement(std::make_unique<TEnvoiReponseHttp>(e.Connexion()));
  // A page sent from its stream: its UTF-8 text as text.
  e->SetFluxReponse(new TMemoryStream(TBytes{'a', 'c', 't', 'i', 'v', 0xC3, 0xA9, 0xFF}));
  gestionnaire.EnregistrerPuisLibererEvenement(std::make_unique<TEnvoiReponseHttp>(e.Connexion()));
  gestionnaire.EnregistrerPuisLibererEvenement(std::make_unique<TEvenementICS>(u"message ICS"));

  // The stats journal is inactive: nothing. The trace has the request, its body and the response.
  EXPECT_FALSE(std::filesystem::exists(Utf8Encode(stats->GetNomFichierCourant())));
  const std::string trace = Lire(traces->GetNomFichierCourant());
  EXPECT_NE(trace.find(", " + std::string(49, '<') + "\r\nPOST /service?x=1 HTTP/1.1\r\nHost: serveur:8080\r\n"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("\r\nab\xC3\xA9\xF0\x9F\x98\x80......\t\n\r\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(std::string(49, '>') + "\r\n\r\nr\xC3\xA9ponse\r\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(std::string(49, '>') + "\r\n\r\nactiv\xC3\xA9.\r\n"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("ICS"), std::string::npos);
  const std::string lignesIcs = Lire(ics->GetNomFichierCourant());
  EXPECT_TRUE(lignesIcs.ends_with(" : message ICS\r\n")) << lignesIcs;
  EXPECT_EQ(std::count(lignesIcs.begin(), lignesIcs.end(), '\n'), 1);

  EXPECT_EQ(stats->NomStatistiques(), u"Statistiques");
  EXPECT_EQ(stats->FichierVeille(),
            Chemin(("Stats/st-" + Utf8Encode(FormatDateTime(u"yyyy-mm", Now() - 1)) + ".xml").c_str()));
  Ref<IFournisseurLogStatistiques> fournisseur = Supports<IFournisseurLogStatistiques>(stats->AsIInterface());
  ASSERT_TRUE(fournisseur);
  Ref<IListeFournisseurLogStatistiques> liste(Creer<TListeFournisseurLogStatistiques>());
  liste->Ajouter(fournisseur);
  liste->Ajouter(fournisseur);
  EXPECT_EQ(liste->GetListe().size(), 1u);
  liste->Enlever(fournisseur);
  liste->Enlever(fournisseur);
  EXPECT_TRUE(liste->GetListe().empty());

  // The log page asking for the trace journal is not traced.
  TEchangeEssai page("GET", "/racine/log.html?n=traces&x=secret");
  const std::size_t avant = Lire(traces->GetNomFichierCourant()).size();
  gestionnaire.EnregistrerPuisLibererEvenement(std::make_unique<TReceptionEnteteRequeteHttp>(page.Connexion()));
  gestionnaire.EnregistrerPuisLibererEvenement(std::make_unique<TEnvoiReponseHttp>(page.Connexion()));
  EXPECT_EQ(Lire(traces->GetNomFichierCourant()).size(), avant);
}

// The trace leaves out only the log page's view of itself (a GET or HEAD of the page whose query
// names it): a posted body is never read for it, and any other request naming "Traces" in its
// query (a SOAP call, another page, the page's form) is traced like any other.
TEST_F(JournauxHttp, TheTraceLeavesOutOnlyTheLogPagesViewOfItself) {
  Ref<TTraceHttpCommun> traces(Creer<TTraceHttpCommun>(u"Traces", u"", true, 5, true, Chemin("Traces/.log")));
  traces->SetActif(true);
  struct TCas {
    const char* Verbe;
    const char* Url;
    const char* Corps;
    bool Tracee;
  };
  for (const TCas& cas : {TCas{"POST", "/racine/log.html", "n=Traces", true},
                          TCas{"POST", "/racine/log.html?n=Traces", "n=Traces&a=activer", true},
                          TCas{"POST", "/racine/ISWParametresSecurite?n=Traces", "<soap/>", true},
                          TCas{"GET", "/racine/AdminControleurSV.wsdl?n=Traces", "", true},
                          TCas{"GET", "/racine/autre/log.html?n=Traces", "", true},
                          TCas{"GET", "/racine/log.html?n=Traces", "", false},
                          TCas{"HEAD", "/racine/LOG.HTML?n=traces&d=2026-01-01", "", false}}) {
    SCOPED_TRACE(cas.Url);
    TEchangeEssai e(cas.Verbe, cas.Url, "127.0.0.1", {{"Content-Type", "application/x-www-form-urlencoded"}});
    const std::string corps = cas.Corps;
    e->AjouterCorpsRecu(reinterpret_cast<const Byte*>(corps.data()), corps.size());
    const std::size_t avant = Lire(traces->GetNomFichierCourant()).size();
    traces->EnregistrerEvenement(TReceptionEnteteRequeteHttp(e.Connexion()));
    traces->EnregistrerEvenement(TEnvoiReponseHttp(e.Connexion()));
    const std::string ajout = Lire(traces->GetNomFichierCourant()).substr(avant);
    EXPECT_EQ(ajout.find(std::string(cas.Verbe) + " " + (cas.Url + 7)) != std::string::npos, cas.Tracee) << ajout;
    EXPECT_EQ(ajout.empty(), !cas.Tracee) << ajout;
  }
}

// The exchanges of callers the listener did not admit, and those refused at their header check,
// take a bounded share of each journal: a minute's rows, their values cut short, then one line a
// minute with the number left out and since when; an admitted caller's requests are written
// whatever came before them.
TEST_F(JournauxHttp, RefusedCallersTakeABoundedShare) {
  auto maintenant = std::chrono::steady_clock::now();
  const auto horloge = [&] { return maintenant; };
  Ref<TJournalHttpEvenements> evenements = Evenements();
  Ref<TTraceHttpCommun> traces(Creer<TTraceHttpCommun>(u"Traces", u"", true, 5, true, Chemin("Traces/.log")));
  traces->SetActif(true);
  evenements->SetHorlogePartBornee(horloge);
  traces->SetHorlogePartBornee(horloge);
  const auto envoyer = [&](TEchangeEssai& AEchange, Word AStatut) {
    AEchange->SetStatut(AStatut);
    traces->EnregistrerEvenement(TReceptionEnteteRequeteHttp(AEchange.Connexion()));
    traces->EnregistrerEvenement(TEnvoiReponseHttp(AEchange.Connexion()));
    evenements->EnregistrerEvenement(TEnvoiReponseHttp(AEchange.Connexion()));
  };
  // Where what comes next is looked for: a little before the end, over which the next element is
  // written.
  const auto DebutAjout = [](const std::string& AFichier) { return AFichier.size() > 30 ? AFichier.size() - 30 : 0; };
  struct TCas {
    const char* Nom;
    std::function<void(TEchangeEssai&)> Preparer;
  };
  const TCas cas[] = {
      {"non admis", [](TEchangeEssai& E) { E.Requete.Appelant = TAppelantHttpSys{true, 65534, false}; }},
      {"inconnu", [](TEchangeEssai& E) { E.Requete.Appelant = TAppelantHttpSys{false, 0, false}; }},
      {"refusé", [](TEchangeEssai& E) { E->SetRefusee(); }},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The events file is written over its closing tag: its elements are counted whole.
    const std::size_t elementsAvant = Occurrences(Lire(evenements->GetNomFichierCourant()), std::string("<E "));
    const std::size_t avantEvenements = DebutAjout(Lire(evenements->GetNomFichierCourant()));
    const std::size_t avantTraces = Lire(traces->GetNomFichierCourant()).size();
    for (int i = 0; i < 200; ++i) {
      TEchangeEssai e("GET", "/racine/" + std::string(3000, 'p'), "127.0.0.1", {{"X-Bourrage", std::string(5000, 'b')}});
      c.Preparer(e);
      ASSERT_TRUE(e->GetPartBornee());
      envoyer(e, 403);
    }
    TEchangeEssai proprietaire("GET", "/racine/proprietaire");
    ASSERT_FALSE(proprietaire->GetPartBornee());
    envoyer(proprietaire, 404);
    std::string ajoutEvenements = Lire(evenements->GetNomFichierCourant()).substr(avantEvenements);
    std::string ajoutTraces = Lire(traces->GetNomFichierCourant()).substr(avantTraces);
    EXPECT_EQ(Occurrences(Lire(evenements->GetNomFichierCourant()), std::string("<E ")) - elementsAvant,
              static_cast<std::size_t>(TPartBorneeJournal::kEvenementsParMinute) + 1);
    EXPECT_EQ(Occurrences(ajoutTraces, std::string("GET /pppp")), static_cast<std::size_t>(TPartBorneeJournal::kEvenementsParMinute) / 2);
    EXPECT_NE(ajoutEvenements.find("URI=\"\\\\proprietaire\" S=\"404\""), std::string::npos);
    EXPECT_NE(ajoutTraces.find("GET /proprietaire HTTP/1.1"), std::string::npos);
    // Cut short: the path and the padding header at their bounded lengths (the path's 3,001
    // characters as the reader sees them, its "/" one though kept as two).
    EXPECT_NE(ajoutEvenements.find("p [... " + std::to_string(3001 - kLongueurMaxValeurBornee) + " de plus]\""), std::string::npos);
    EXPECT_NE(ajoutTraces.find(" [... " + std::to_string(std::string("GET /").size() + 3000 + std::string(" HTTP/1.1").size() -
                                                         kLongueurMaxValeurBornee) +
                               " de plus]"),
              std::string::npos)
        << ajoutTraces.substr(0, 600);
    EXPECT_LT(ajoutEvenements.size(), 61u * 1000u);
    // A minute on: the next event tells the number left out first.
    maintenant += std::chrono::seconds(61);
    const std::size_t milieuEvenements = DebutAjout(Lire(evenements->GetNomFichierCourant()));
    TEchangeEssai suivant("GET", "/racine/suivant");
    envoyer(suivant, 404);
    ajoutEvenements = Lire(evenements->GetNomFichierCourant()).substr(milieuEvenements);
    EXPECT_NE(ajoutEvenements.find("ERR=\"" + std::to_string(200 - TPartBorneeJournal::kEvenementsParMinute) +
                                   " requêtes d'appelants non admis ou refusées non journalisées depuis "),
              std::string::npos)
        << ajoutEvenements;
    EXPECT_NE(Lire(traces->GetNomFichierCourant()).find(std::to_string(400 - TPartBorneeJournal::kEvenementsParMinute) +
                                                       " requêtes d'appelants non admis ou refusées non journalisées depuis "),
              std::string::npos);
    // A day on, the share's bytes have come back whole for the next case.
    maintenant += TPartBorneeJournal::kRenouvellement;
  }
}

TEST_F(JournauxHttp, ListKeepsTheActivationOfJournalsWithASection) {
  const String fichier = Chemin("config.xcfg");
  Ref<TTraceHttpICS> ics(Creer<TTraceHttpICS>(u"ICS", u"", true, 5, true, Chemin("ICS/.log")));
  Ref<TTraceHttpCommun> traces(Creer<TTraceHttpCommun>(u"Traces", u"", true, 5, true, Chemin("Traces/.log")));
  {
    TListeJournauxHttp liste(TPersistanceParametresApplicatif::Creer(fichier, nullptr));
    liste.AjouterJournal(Ref<IAdministrationJournal>(ics.get()), u"TRACES_ICS");
    liste.AjouterJournal(Ref<IAdministrationJournal>(traces.get()));
    EXPECT_FALSE(ics->GetActif());
    ics->SetActif(true);
    liste.Ecrire(u"ICS");
    traces->SetActif(true);
    liste.Ecrire(u"Traces");
    const auto journaux = liste.GetListeJournaux();
    ASSERT_EQ(journaux.size(), 2u);
    EXPECT_EQ(journaux[0]->GetNom(), u"ICS");
    EXPECT_EQ(liste.GetJournal(u"Traces").get(), static_cast<IAdministrationJournal*>(traces.get()));
    EXPECT_FALSE(liste.GetJournal(u"traces"));
  }
  const std::string xml = Lire(fichier);
  EXPECT_NE(xml.find("<TRACES_ICS VERSION=\"1\"><ACTIF>1</ACTIF></TRACES_ICS>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("Traces"), std::string::npos);

  ics->SetActif(false);
  TListeJournauxHttp liste(TPersistanceParametresApplicatif::Creer(fichier, nullptr));
  liste.AjouterJournal(Ref<IAdministrationJournal>(ics.get()), u"TRACES_ICS");
  EXPECT_TRUE(ics->GetActif());
  // A second journal of the same name is ignored.
  Ref<TTraceHttpICS> autre(Creer<TTraceHttpICS>(u"ICS", u"", true, 5, true, Chemin("ICS2/.log")));
  liste.AjouterJournal(Ref<IAdministrationJournal>(autre.get()), u"TRACES_ICS");
  EXPECT_FALSE(autre->GetActif());
  ics->SetActif(false);
  liste.Ecrire(u"ICS");
  EXPECT_NE(Lire(fichier).find("<TRACES_ICS VERSION=\"1\"/>"), std::string::npos) << Lire(fichier);
}

}  // namespace

TEST(MasquerMotsDePasse, HidesTheValueOfPasswordElementsWhereverItLies) {
  const String kNs = u" xmlns:ns1=\"urn:a\" xmlns:xsi=\"urn:xsi\" xmlns:x=\"urn:x\"";
  const struct {
    String Texte;
    String Attendu;
  } cas[] = {
      {u"<ns1:SetMotDePasseSPR" + kNs + u"><AMotDePasse xsi:type=\"xsd:string\">s3cr&amp;t</AMotDePasse></ns1:SetMotDePasseSPR>",
       u"<ns1:SetMotDePasseSPR" + kNs + u"><AMotDePasse xsi:type=\"xsd:string\">***</AMotDePasse></ns1:SetMotDePasseSPR>"},
      {u"<a" + kNs + u"><x:AMOTDEPASSE>secret</x:AMOTDEPASSE><Login>bob</Login></a>",
       u"<a" + kNs + u"><x:AMOTDEPASSE>***</x:AMOTDEPASSE><Login>bob</Login></a>"},
      {u"<MotDePasse><![CDATA[a<b]]></MotDePasse>", u"<MotDePasse>***</MotDePasse>"},
      // A comment before the value hides nothing.
      {u"<a><AMotDePasse><!-- rien -->secret</AMotDePasse></a>", u"<a><AMotDePasse>***</AMotDePasse></a>"},
      {u"<a><AMotDePasse>se<!-- x -->cret</AMotDePasse></a>", u"<a><AMotDePasse>***</AMotDePasse></a>"},
      // The value passed by reference (SOAP encoding), before or after the element, and through
      // a second reference.
      {u"<a><AMotDePasse href=\"#1\"/><v id=\"1\">secret</v><Nom>Zoé</Nom></a>",
       u"<a><AMotDePasse href=\"#1\"/><v id=\"1\">***</v><Nom>Zoé</Nom></a>"},
      {u"<a><v id=\"2\">secret</v><w id=\"1\"><x href=\"#2\"/></w><AMotDePasse href=\"#1\"/></a>",
       u"<a><v id=\"2\">***</v><w id=\"1\"><x href=\"#2\"/></w><AMotDePasse href=\"#1\"/></a>"},
      // A structure as value: its texts go, its elements stay.
      {u"<a><MotDePasse><!-- c --><Valeur>secret</Valeur>fin</MotDePasse><Nom>Zoé</Nom></a>",
       u"<a><MotDePasse>***<Valeur>***</Valeur>***</MotDePasse><Nom>Zoé</Nom></a>"},
      {u"<a Password=\"secret\" Nom=\"Zoé\"/>", u"<a Password=\"***\" Nom=\"Zoé\"/>"},
      {u"<a><MotDePasse/><Nom>Zoé</Nom></a>", u"<a><MotDePasse/><Nom>Zoé</Nom></a>"},
      // Not a document: hidden whole when it names a password, else as it is.
      {u"<MotDePasse>sans fin", kCorpsMasque},
      {u"<MotDePasse/><Nom>Zoé</Nom>", kCorpsMasque},
      {u"GET /x?MotDePasse=1 <pas de fin", kCorpsMasque},
      {u"GET /x?Nom=1 <pas de fin", u"GET /x?Nom=1 <pas de fin"},
      {u"", u""},
  };
  for (const auto& c : cas) EXPECT_EQ(MasquerMotsDePasse(c.Texte), c.Attendu) << Utf8Encode(c.Texte);
}

namespace {

// The text in UTF-16, little-endian or big-endian, with or without its byte-order mark.
std::string EnUtf16(const String& ATexte, bool AGrosBout, bool AMarque) {
  std::string octets;
  const auto ajouter = [&](char16_t c) {
    const char fort = static_cast<char>(c >> 8), faible = static_cast<char>(c & 0xFF);
    octets += AGrosBout ? fort : faible;
    octets += AGrosBout ? faible : fort;
  };
  if (AMarque) ajouter(u'\xFEFF');
  for (char16_t c : ATexte) ajouter(c);
  return octets;
}

}  // namespace

// A body in UTF-16 is masked like its UTF-8 form: the password is found in the decoded document,
// whatever its byte order or mark; one that cannot be read is hidden whole.
TEST(MasquerCorpsMotsDePasse, MasksTheDocumentWhateverItsEncoding) {
  const String appel =
      u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><ns1:SetCompte xmlns:ns1=\"urn:a\"><AMotDePasse>Pirate#2024</AMotDePasse>"
      u"<Nom>Zoé</Nom></ns1:SetCompte>";
  const String attendu =
      u"<ns1:SetCompte xmlns:ns1=\"urn:a\"><AMotDePasse>***</AMotDePasse><Nom>Zoé</Nom></ns1:SetCompte>";
  for (const bool grosBout : {false, true}) {
    for (const bool marque : {true, false}) {
      SCOPED_TRACE(std::string(grosBout ? "big" : "little") + "-endian" + (marque ? " with its mark" : ""));
      const String masque = MasquerCorpsMotsDePasse(EnUtf16(appel, grosBout, marque));
      EXPECT_EQ(masque, attendu) << Utf8Encode(masque);
    }
  }
  // Broken, or hiding its words between NUL bytes: hidden whole.
  EXPECT_EQ(MasquerCorpsMotsDePasse(EnUtf16(u"<a><AMotDePasse>secret</AMotDePasse>", false, true)), kCorpsIllisible);
  EXPECT_EQ(MasquerCorpsMotsDePasse(std::string("<a>s\0e\0cret</a", 14)), kCorpsIllisible);
  // ASCII and UTF-8 bodies as before; their text shown as text, bytes that are not text as dots.
  EXPECT_EQ(MasquerCorpsMotsDePasse("<a><AMotDePasse>secret</AMotDePasse></a>"), u"<a><AMotDePasse>***</AMotDePasse></a>");
  EXPECT_EQ(MasquerCorpsMotsDePasse("n=Zo\xC3\xA9\xFF"), u"n=Zoé.");
}

// The trace's files and their folders are the data's: closed to every other account.
TEST_F(JournauxHttp, TraceFilesAndFoldersAreClosedToOtherAccounts) {
  Ref<TTraceHttpCommun> traces(Creer<TTraceHttpCommun>(u"Traces", u"", true, 5, true, Chemin("Journaux/Traces/.log")));
  traces->SetActif(true);
  TEchangeEssai poste("POST", "/racine/x");
  traces->EnregistrerEvenement(TReceptionEnteteRequeteHttp(poste.Connexion()));
  struct stat fichier {}, dossier {}, parent {};
  ASSERT_EQ(::stat(Utf8Encode(traces->GetNomFichierCourant()).c_str(), &fichier), 0);
  ASSERT_EQ(::stat(Utf8Encode(Chemin("Journaux/Traces")).c_str(), &dossier), 0);
  ASSERT_EQ(::stat(Utf8Encode(Chemin("Journaux")).c_str(), &parent), 0);
  EXPECT_EQ(fichier.st_mode & 07777, 0600u);
  EXPECT_EQ(dossier.st_mode & 07777, 0700u);
  EXPECT_EQ(parent.st_mode & 07777, 0700u);
}

// A cap of 1 MiB and lines of 100 KiB written well past it: the day's file stops under the cap with
// one line saying it is full (an "E" element in the XML journal, which stays a whole document),
// and a file deleted from the log page starts again.
TEST_F(JournauxHttp, TheDaysFileStopsAtTheCapWithOneLineSayingSo) {
  Ref<TTraceHttpCommun> traces(Creer<TTraceHttpCommun>(u"Traces", u"", true, 1, true, Chemin("Traces/.log")));
  Ref<TJournalHttpEvenements> evenements(
      Creer<TJournalHttpEvenements>(u"Evenements", u"", true, 1, true, Chemin("Evenements/.xml")));
  struct TCas {
    TJournalHttpCommun* Journal;
    const char* Plein;
  };
  const String ligne(20 * 1024, u'\u00e9');
  // A day's file takes a fifth of the cap: 204 KiB.
  const char* limite = "Journal plein : ce fichier a atteint la limite de 204 Kio (part d'un fichier dans le plafond de 1 Mio)";
  for (const TCas& cas : {TCas{traces.get(), limite}, TCas{evenements.get(), limite}}) {
    SCOPED_TRACE(Utf8Encode(cas.Journal->GetNom()));
    cas.Journal->SetActif(true);
    for (int i = 0; i < 12; ++i) cas.Journal->Ecrire(ligne);
    const std::string fichier = Lire(cas.Journal->GetNomFichierCourant());
    EXPECT_LE(fichier.size(), (1u << 20) / 5);
    EXPECT_TRUE(cas.Journal->PleinDepuis(cas.Journal->GetNomFichierCourant()));
    // Each line takes 40 KiB in UTF-8: five fit, then the full line (and the XML journal's header
    // and closing tag).
    EXPECT_EQ(std::count(fichier.begin(), fichier.end(), '\n'), cas.Journal == traces.get() ? 6 : 8);
    std::size_t pleins = 0;
    for (std::size_t p = fichier.find(cas.Plein); p != std::string::npos; p = fichier.find(cas.Plein, p + 1)) ++pleins;
    EXPECT_EQ(pleins, 1u) << fichier.substr(fichier.size() - 400);
    if (cas.Journal == evenements.get()) {
      const DomDocument document = DomDocument::Create();
      EXPECT_TRUE(document.loadBytes(fichier));
      EXPECT_EQ(document.selectNodes(u"/Evenements/E[starts-with(@ERR, 'Journal plein')]").length(), 1);
    }
    cas.Journal->SupprimerFichier(FormatDateTime(u"yyyy-mm-dd", Now()));
    // The file made again is not full: its lines after the first are written too.
    cas.Journal->Ecrire(u"reprise");
    cas.Journal->Ecrire(u"suite");
    const std::string refait = Lire(cas.Journal->GetNomFichierCourant());
    EXPECT_NE(refait.find("reprise"), std::string::npos);
    EXPECT_NE(refait.find("suite"), std::string::npos);
  }
}

// The trace never copies a journal file into itself, nor any other journal's: the log page asking
// for the trace by its own name is left out whole (as the name "Traces" of old), a file of another
// journal is traced without its body; a page of the log that is no journal file is traced whole.
TEST_F(JournauxHttp, TheTraceNeverCopiesAJournalFile) {
  Ref<TTraceHttpCommun> traces(Creer<TTraceHttpCommun>(u"Console_Traces", u"", true, 5, true, Chemin("Traces/.log")));
  Ref<TJournalHttpEvenements> evenements(
      Creer<TJournalHttpEvenements>(u"Console_Evenements", u"", true, 5, true, Chemin("Evenements/.xml")));
  traces->SetActif(true);
  struct TCas {
    const char* Url;
    bool RequeteTracee;
    const char* CorpsTrace;
    // Refused (a caller not admitted): traced whatever it names.
    bool Refusee = false;
  };
  for (const TCas& cas : {
           TCas{"/racine/log.html?n=Console_Traces&d=2026-01-01", false, nullptr},
           TCas{"/racine/log.html?n=console_traces", true, "contenu du fichier", true},
           TCas{"/racine/log.html?n=Traces", true, "contenu du fichier", true},
           TCas{"/racine/log.html?n=console_traces", false, nullptr},
           TCas{"/racine/log.html?n=Traces&d=2026-01-01", false, nullptr},
           TCas{"/racine/log.html?n=Console_Evenements&d=2026-01-01", true,
                "(fichier du journal Console_Evenements, 18 octets : non trac\xC3\xA9)"},
           TCas{"/racine/log.html?n=Console_Evenements&d=2026-01-01&f=xml", true, "(fichier du journal Console_Evenements"},
           TCas{"/racine/log.html?n=Console_Evenements", true, "contenu du fichier"},
           TCas{"/racine/log.html?n=Inconnu&d=2026-01-01", true, "contenu du fichier"},
       }) {
    SCOPED_TRACE(cas.Url);
    TEchangeEssai e("GET", cas.Url);
    if (cas.Refusee) e->SetRefusee();
    const std::string contenu = "contenu du fichier";
    e->SetFluxReponse(new TMemoryStream(TBytes(contenu.begin(), contenu.end())));
    const std::size_t avant = Lire(traces->GetNomFichierCourant()).size();
    traces->EnregistrerEvenement(TReceptionEnteteRequeteHttp(e.Connexion()));
    traces->EnregistrerEvenement(TEnvoiReponseHttp(e.Connexion()));
    const std::string ajout = Lire(traces->GetNomFichierCourant()).substr(avant);
    EXPECT_EQ(ajout.find("GET /log.html?n=") != std::string::npos, cas.RequeteTracee) << ajout;
    if (cas.CorpsTrace == nullptr) {
      EXPECT_EQ(ajout, "");
    } else {
      EXPECT_NE(ajout.find(cas.CorpsTrace), std::string::npos) << ajout;
      if (std::string_view(cas.CorpsTrace) != contenu) {
        EXPECT_EQ(ajout.find(contenu), std::string::npos) << ajout;
      }
    }
  }
}

// What one request adds to each journal is bounded, however long its path, its X-Forwarded-For,
// its headers and the response: every value is cut, and the cut says how much was left out.
TEST_F(JournauxHttp, OneRequestAddsABoundedLine) {
  Ref<TJournalHttpEvenements> evenements = Evenements();
  Ref<TTraceHttpCommun> traces(Creer<TTraceHttpCommun>(u"Traces", u"", true, 5, true, Chemin("Traces/.log")));
  traces->SetActif(true);
  TEchangeEssai e("GET", "/racine/" + std::string(100000, 'p'), "127.0.0.1",
                  {{"X-Forwarded-For", std::string(100000, '1')}, {"X-Bourrage", std::string(100000, 'b')}});
  e->SetStatut(404);
  e->GetSuivi()->Erreur = String(100000, u'e');
  e->SetFluxReponse(new TMemoryStream(TBytes(1 << 20, 'r')));
  evenements->EnregistrerEvenement(TEnvoiReponseHttp(e.Connexion()));
  traces->EnregistrerEvenement(TReceptionEnteteRequeteHttp(e.Connexion()));
  traces->EnregistrerEvenement(TEnvoiReponseHttp(e.Connexion()));
  const std::string ligne = Lire(evenements->GetNomFichierCourant());
  EXPECT_LT(ligne.size(), 4 * kLongueurMaxValeurJournal + 1000);
  // The path's 100,008 characters (each "/" doubled) and the others, each cut at its bound.
  EXPECT_NE(ligne.find("pp [... " + std::to_string(100001 - kLongueurMaxValeurJournal) + " de plus]\""), std::string::npos);
  EXPECT_NE(ligne.find("11 [... " + std::to_string(100000 - kLongueurMaxValeurJournal) + " de plus]\""), std::string::npos);
  EXPECT_NE(ligne.find("ee [... " + std::to_string(100000 - kLongueurMaxValeurJournal) + " de plus]\""), std::string::npos);
  const std::string trace = Lire(traces->GetNomFichierCourant());
  // A GET changes nothing: the trace shows the head of its answer, with its length.
  EXPECT_LT(trace.size(), 2 * kLongueurMaxEntetesTrace + kOctetsMaxCorpsReponseLecture + 2000);
  EXPECT_NE(trace.find("rr [... " + std::to_string((1 << 20) - kOctetsMaxCorpsReponseLecture) + " octets de plus sur " +
                       std::to_string(1 << 20) + "]"),
            std::string::npos);
}

// A POST may change something: its answer is traced whole up to the bound of a body; a GET's
// answer shows its head alone, so that reading files never fills the day's trace.
TEST_F(JournauxHttp, OnlyAPostHasItsWholeAnswerTraced) {
  struct TCas {
    const char* Verbe;
    std::size_t Montre;
  };
  for (const TCas& cas : {TCas{"POST", kOctetsMaxCorpsTrace}, TCas{"GET", kOctetsMaxCorpsReponseLecture},
                          TCas{"HEAD", kOctetsMaxCorpsReponseLecture}}) {
    SCOPED_TRACE(cas.Verbe);
    Ref<TTraceHttpCommun> traces(
        Creer<TTraceHttpCommun>(u"Traces", u"", true, 0, true, Chemin((std::string("Traces") + cas.Verbe + "/.log").c_str())));
    traces->SetActif(true);
    TEchangeEssai e(cas.Verbe, "/racine/service", "127.0.0.1", {});
    e->SetFluxReponse(new TMemoryStream(TBytes(300000, 'r')));
    traces->EnregistrerEvenement(TEnvoiReponseHttp(e.Connexion()));
    const std::string trace = Lire(traces->GetNomFichierCourant());
    const std::string coupe = " [... " + std::to_string(300000 - cas.Montre) + " octets de plus sur 300000]";
    EXPECT_NE(trace.find(std::string(cas.Montre, 'r') + coupe), std::string::npos) << trace.size();
    EXPECT_EQ(trace.find(std::string(cas.Montre + 1, 'r')), std::string::npos);
  }
}
