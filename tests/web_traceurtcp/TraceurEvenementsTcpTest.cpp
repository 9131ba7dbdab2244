// The TCP event tracer over a real TCP server of 127.0.0.1, and the periodic journals, with their
// files in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "foundation/support/String.h"
#include "tests/comm/ClientTcpEssai.h"
#include "tests/foundation/CompteurAllocations.h"
#include "tests/foundation/parametres/DossierParametres.h"
#include "web/traceurtcp/TraceurEvenementsTcp.h"

using namespace essai;

namespace {

// The line of a login that Loguer grants.
std::string LigneLogin(int AIdent) {
  return "[03-00]Login de l'utilisateur Superviseur (genre \"0\") sur la connexion #" + std::to_string(AIdent) +
         " (@127.0.0.1) en mode Connecté en modification.";
}

std::vector<std::string> Lignes(const std::filesystem::path& AFichier) {
  std::ifstream f(AFichier, std::ios::binary);
  std::vector<std::string> lignes;
  std::string l;
  while (std::getline(f, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lignes.push_back(l);
  }
  return lignes;
}

// The text after the " : " of the stamp.
std::string SansHorodatage(const std::string& ALigne) {
  const size_t p = ALigne.find(" : ");
  return p == std::string::npos ? ALigne : ALigne.substr(p + 3);
}

class TraceurEvenementsTcp : public DossierParametres {
 protected:
  void SetUp() override {
    DossierParametres::SetUp();
    Kv->SetCommunicationUdp(std::make_unique<TCommunicationUdpServeur>(nullptr, nullptr));
    Kv->SetCommunicationTcp(std::make_unique<TCommunicationTcpServeur>());
    // The journal's cases open more connections from 127.0.0.1 than an address's burst of accepts.
    Kv->CommunicationTcp()->LimiteAcceptations().RafaleParSource = 1u << 20;
    Kv->PortsParDefaut();
    Kv->SurCommunicationPreteGest = [this](Integer d) { Kv->CommunicationTcp()->EnvoyerIdentConnexion(d, 0, d, 0, d); };
  }
  void TearDown() override {
    Traceur = nullptr;
    Kv.reset();
    DossierParametres::TearDown();
  }
  void Activer() {
    TypeContexteActivation contexte;
    contexte.Protocoles = {TCP};
    ASSERT_TRUE(Kv->Activer(contexte));
  }
  String Template() const { return Utf8Decode((FDossier / "Journaux" / "Communication" / ".log").string()); }
  Ref<IPersistanceParametresApplicatif> Parametres() {
    return TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr);
  }
  void Creer_(Ref<IPersistanceParametresApplicatif> AParametres) {
    Traceur = Ref<TTraceurEvenementsTcp>(
        Creer<TTraceurEvenementsTcp>(Kv.get(), &Login, Statistiques, Template(), std::move(AParametres)));
  }
  std::filesystem::path FichierDuJour() const {
    return FDossier / "Journaux" / "Communication" / (Utf8Encode(FormatDateTime(u"yyyy-mm-dd", Now())) + ".log");
  }
  std::vector<std::string> Texte() const {
    std::vector<std::string> t;
    for (const std::string& l : Lignes(FichierDuJour())) t.push_back(SansHorodatage(l));
    return t;
  }
  std::unique_ptr<Client> Connecter(Integer AAttendu) {
    auto c = std::make_unique<Client>(Kv->CommunicationTcp()->PortNum());
    const auto m = c->Recevoir(App);
    EXPECT_TRUE(m && m->Ordre == OrdreIdentConnexion && LireU32(m->Parametre, 4) == Cardinal(AAttendu));
    return c;
  }
  template <class E, class... A>
  void Lever(A... AArgs) {
    Login.GetInvocateur<E>()->Instance()(nullptr, AArgs...);
  }
  // The login of connection AIdent granted, as the login manager tells it.
  void Loguer(Integer AIdent) {
    if (TypeClientIP* c = Kv->CommunicationTcp()->TableClientConnecte().TrouverDIdent(AIdent)) c->StrIdentiteClient = u"Superviseur";
    Lever<TEvenementReponseLogin>(false, AIdent, Byte(0), 5u, 0u, false, DemandeModif, AutoriseModif, LoginOk);
  }
  // A connection from ASource, another address of the loopback, once it has its identifier.
  std::unique_ptr<Client> ConnecterDepuis(const char* ASource) {
    auto c = std::make_unique<Client>("127.0.0.1", Kv->CommunicationTcp()->PortNum(), ASource);
    EXPECT_TRUE(c->Recevoir(App)) << ASource;
    return c;
  }
  // Its identification refused for an unknown login.
  void Refuser(Integer AIdent) { Lever<TEvenementReponseIdentification>(false, AIdent, Byte(0), 0u, 0u, NonAutorise, LoginInconnu); }
  // Runs the loop until the connected table has that many records.
  bool AttendreConnectes(size_t ANombre) {
    for (int i = 0; i < 600 && Kv->CommunicationTcp()->TableClientConnecte().Count() != ANombre; ++i) {
      App.ProcessMessages();
      usleep(5000);
    }
    return Kv->CommunicationTcp()->TableClientConnecte().Count() == ANombre;
  }

  TApplication App;
  TPossede<TKvClientServeur> Kv{CreerPossede<TKvClientServeur>()};
  TGestionnaireInvocateursMultiples Login;
  Ref<IListeFournisseurLogStatistiques> Statistiques{Creer<TListeFournisseurLogStatistiques>()};
  Ref<TTraceurEvenementsTcp> Traceur;
  // The time the cases give the journal's bounded share.
  std::chrono::steady_clock::time_point Maintenant;
};

// A connection's establishment waits with it until it logs in, then comes before its login with
// the moment it was made.
TEST_F(TraceurEvenementsTcp, ConnectionsAndTheirEndAreTracedInTheDayFile) {
  Creer_(Parametres());
  Activer();
  auto c1 = Connecter(1);
  auto c2 = Connecter(2);
  Loguer(2);
  Loguer(1);
  c1.reset();
  ASSERT_TRUE(AttendreConnectes(1));
  EXPECT_EQ(Texte(), (std::vector<std::string>{
                         "Trace activée",
                         // The activation of TCP starts the table afresh.
                         "[00-01]Finalisation de la liste des clients connectés",
                         "[00-00]Initialisation de la liste des clients connectés",
                         "[00-02]Connexion établie #2 (@127.0.0.1). Il y a maintenant 2 connexions établies.",
                         LigneLogin(2),
                         "[00-02]Connexion établie #1 (@127.0.0.1). Il y a maintenant 1 connexions établies.",
                         LigneLogin(1),
                         "[00-03]Connexion fermée #1. Il y a maintenant 1 connexions établies.",
                     }));
  // Each line is stamped "dd/mm/yyyy hh:nn:ss:zzz : ".
  const std::string premiere = Lignes(FichierDuJour()).at(0);
  ASSERT_GE(premiere.size(), 26u);
  EXPECT_EQ(premiere.substr(0, 10), Utf8Encode(FormatDateTime(u"dd/mm/yyyy", Now())));
  EXPECT_EQ(premiere[13], ':');
  EXPECT_EQ(premiere[19], ':');
  EXPECT_EQ(premiere.substr(23, 3), " : ");
  // The journal is offered to the statistics readers until the tracer goes.
  ASSERT_EQ(Statistiques->GetListe().size(), 1u);
  EXPECT_EQ(Statistiques->GetListe()[0]->NomStatistiques(), u"EvenementsTcp");
  Traceur = nullptr;
  EXPECT_TRUE(Statistiques->GetListe().empty());
  // Freed, the tracer no longer listens.
  c2.reset();
  ASSERT_TRUE(AttendreConnectes(0));
  EXPECT_EQ(Texte().size(), 8u);
}

TEST_F(TraceurEvenementsTcp, OneChangeOfSeveralConnectionsGivesOneLineEachWithTheCountAfterTheChange) {
  Creer_(nullptr);
  Activer();
  auto c1 = Connecter(1);
  auto c2 = Connecter(2);
  Ref<IInvocateurMultiple<TEvenementChangementsClientsConnectes>> evenement =
      Kv->GestionnaireEvenements().GetInvocateur<TEvenementChangementsClientsConnectes>();
  evenement->Instance()(nullptr, GCTC_Creation, TypeTableauInfosConnexions{{1}, {2}});
  evenement->Instance()(nullptr, GCTC_Modification, TypeTableauInfosConnexions{{1}});
  // Each connection's lines come with its login: its own establishment, then the one of the change.
  Loguer(1);
  Loguer(2);
  evenement->Instance()(nullptr, GCTC_Suppression, TypeTableauInfosConnexions{{7}});
  evenement->Instance()(nullptr, GCTC_Initialisation, TypeTableauInfosConnexions{});
  evenement->Instance()(nullptr, GCTC_Finalisation, TypeTableauInfosConnexions{});
  std::vector<std::string> t = Texte();
  t.erase(std::remove_if(t.begin(), t.end(), [](const std::string& L) { return L.rfind("[03-00]", 0) == 0; }), t.end());
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(t.begin() + 3, t.end()),
            (std::vector<std::string>{
                "[00-02]Connexion établie #1 (@127.0.0.1). Il y a maintenant 1 connexions établies.",
                "[00-02]Connexion établie #1 (@127.0.0.1). Il y a maintenant 2 connexions établies.",
                "[00-02]Connexion établie #2 (@127.0.0.1). Il y a maintenant 2 connexions établies.",
                "[00-02]Connexion établie #2 (@127.0.0.1). Il y a maintenant 2 connexions établies.",
                "[00-03]Connexion fermée #7. Il y a maintenant 2 connexions établies.",
                "[00-00]Initialisation de la liste des clients connectés",
                "[00-01]Finalisation de la liste des clients connectés",
            }));
}

TEST_F(TraceurEvenementsTcp, LoginStepsAreTracedForTheServerSideOnly) {
  Creer_(nullptr);
  Activer();
  auto c = Connecter(1);
  TypeClientIP* client = Kv->CommunicationTcp()->TableClientConnecte().TrouverDIdent(1);
  ASSERT_NE(client, nullptr);
  client->Login.SetValeur(u"SPR");
  client->StrIdentiteClient = u"Superviseur";
  client->GenreUtilisateur = 0;

  Lever<TEvenementReponseIdentification>(false, 1, Byte(0), 5u, 0u, NonAutorise, LoginOk);
  Lever<TEvenementReponseIdentification>(false, 9, Byte(0), 0u, 0u, NonAutorise, MotDePasseIncorrect);
  Lever<TEvenementReponseIdentification>(false, 1, Byte(0), 0u, 0u, NonAutorise, DroitsInsuffisants);
  Lever<TEvenementReponseIdentification>(false, 1, Byte(0), 0u, 0u, NonAutorise, GenreClientNonAutorise);
  Lever<TEvenementReponseIdentification>(true, 1, Byte(0), 5u, 0u, NonAutorise, LoginOk);
  Lever<TEvenementReponseAuthentification>(false, 1, Byte(0), 5u, 0u, NonAutorise, LoginOk);
  Lever<TEvenementReponseAuthentification>(false, 1, Byte(0), 5u, 0u, NonAutorise, ConnexionRefusee);
  Lever<TEvenementReponseLogin>(false, 1, Byte(0), 5u, 0u, false, DemandeModif, AutoriseModif, LoginOk);
  Lever<TEvenementReponseLogin>(false, 1, Byte(0), 5u, 0u, false, DemandeModif, NonAutorise, DroitsInsuffisants);
  Lever<TEvenementReponseLogin>(false, 9, Byte(0), 5u, 0u, false, DemandeModif, AutoriseConsult, LoginOk);
  client->LoginEtendu.SetValeur(u"prof");
  Lever<TEvenementReponseIdentification>(false, 1, Byte(0), 5u, 0u, NonAutorise, LoginOk);
  // The logout empties the record before it is told: the line names the user who logged in.
  client->StrIdentiteClient.clear();
  Lever<TEvenementAnnulationLogin>(false, 1);
  Lever<TEvenementAnnulationLogin>(true, 1);
  Lever<TEvenementAnnulationLogin>(false, 9);

  // The lines of connection #1 wait with it until its identification is refused (for rights,
  // which writes no line of its own), then come with the moment they were made.
  const std::vector<std::string> t = Texte();
  ASSERT_EQ(t.size(), 14u);
  EXPECT_EQ(std::vector<std::string>(t.begin() + 3, t.end()),
            (std::vector<std::string>{
                "[01-01]Échec d'identification sur la connexion #9 (@?" "?.?" "?.?" "?.?" "?). Cause = Mot de passe incorrect",
                "[00-02]Connexion établie #1 (@127.0.0.1). Il y a maintenant 1 connexions établies.",
                "[01-00]Identification de l'utilisateur SPR sur la connexion #1 (@127.0.0.1).",
                "[02-00]Authentification de l'utilisateur SPR sur la connexion #1 (@127.0.0.1).",
                "[02-01]Échec d'authentification sur la connexion #1 (@127.0.0.1). Cause = Connexion refusée",
                "[03-00]Login de l'utilisateur Superviseur (genre \"0\") sur la connexion #1 (@127.0.0.1) en mode "
                "Connecté en modification.",
                "[03-01]Échec de login sur la connexion #1 (@127.0.0.1). Cause = Droits insuffisants",
                "[03-00]Login de l'utilisateur ??? (genre \"?" "?\") sur la connexion #9 (@?" "?.?" "?.?" "?.?" "?) en mode Connecté "
                "en consultation.",
                "[01-00]Identification de l'utilisateur \"SPR\" (prof) sur la connexion #1 (@127.0.0.1).",
                "[04-00]Delogin de l'utilisateur \"Superviseur\" sur la connexion #1 (@127.0.0.1).",
                "[04-00]Delogin de l'utilisateur \"???\" sur la connexion #9 (@?" "?.?" "?.?" "?.?" "?).",
            }));
}

// Whatever a login or a client identity holds (a parent server sends a relay the identity), each
// event stays one line, and each value adds a bounded part of it: line breaks and control
// characters as "?", cut at kLongueurMaxValeurJournal characters with the count of those left out.
TEST_F(TraceurEvenementsTcp, RecordValuesAddOneBoundedLineEach) {
  Creer_(nullptr);
  Activer();
  auto c = Connecter(1);
  TypeClientIP* client = Kv->CommunicationTcp()->TableClientConnecte().TrouverDIdent(1);
  ASSERT_NE(client, nullptr);
  const String faux = u"\r\n01/01/2030 00:00:00:000 : [00-03]Connexion fermée #1.\u2028\x1b";
  const std::string fauxTrace = "??01/01/2030 00:00:00:000 : [00-03]Connexion fermée #1.??";
  // Logins lose their blanks and control characters at both ends when set: the line breaks go
  // within them.
  client->Login.SetValeur(u"SPR" + faux + u"X");
  client->LoginEtendu.SetValeur(u"p" + faux + String(100000, u'e'));
  client->StrIdentiteClient = faux + String(100000, u'i');
  const std::size_t avant = Texte().size();
  Lever<TEvenementReponseIdentification>(false, 1, Byte(0), 5u, 0u, NonAutorise, LoginOk);
  Lever<TEvenementReponseLogin>(false, 1, Byte(0), 5u, 0u, false, DemandeModif, AutoriseModif, LoginOk);
  Lever<TEvenementAnnulationLogin>(false, 1);

  // The establishment, kept until the login, comes first.
  std::vector<std::string> t = Texte();
  ASSERT_EQ(t.size(), avant + 4);
  EXPECT_EQ(t[avant], "[00-02]Connexion établie #1 (@127.0.0.1). Il y a maintenant 1 connexions établies.");
  t.erase(t.begin() + static_cast<std::ptrdiff_t>(avant));
  // A value of ADebut (of ALongueur characters) followed by 100,000 times ALettre, as traced.
  const auto coupee = [&](const std::string& ADebut, std::size_t ALongueur, char ALettre) {
    return ADebut + std::string(kLongueurMaxValeurJournal - ALongueur, ALettre) + " [... " +
           std::to_string(ALongueur + 100000 - kLongueurMaxValeurJournal) + " de plus]";
  };
  const std::string etendu = coupee("p" + fauxTrace, 1 + faux.size(), 'e');
  const std::string identite = coupee(fauxTrace, faux.size(), 'i');
  EXPECT_EQ(t[avant], "[01-00]Identification de l'utilisateur \"SPR" + fauxTrace + "X\" (" + etendu +
                          ") sur la connexion #1 (@127.0.0.1).");
  EXPECT_EQ(t[avant + 1], "[03-00]Login de l'utilisateur " + identite +
                              " (genre \"0\") sur la connexion #1 (@127.0.0.1) en mode Connecté en modification.");
  EXPECT_EQ(t[avant + 2], "[04-00]Delogin de l'utilisateur \"" + identite + "\" sur la connexion #1 (@127.0.0.1).");
}

// The day's file of the tracer's journal stops at its cap: lines written near it fill it up to one
// line, stamped as the others, saying it is full; nothing more goes to it, not even a short line;
// the next day's file starts afresh.
TEST_F(TraceurEvenementsTcp, TheDaysFileStopsAtItsCapAndTheNextDayStartsAfresh) {
  TDateTime maintenant = EncodeDate(2031, 5, 1) + EncodeTime(10, 0, 0, 0);
  const std::filesystem::path dossier = FDossier / "Journaux" / "Communication";
  const std::filesystem::path jour = dossier / "2031-05-01.log", lendemain = dossier / "2031-05-02.log";
  // A day's file takes a fifth of the cap.
  constexpr std::size_t kPart = (1 << 20) / 5;
  // The day's file written until 1000 bytes short of what a cap of 1 MiB lets its lines take.
  std::filesystem::create_directories(dossier);
  std::ofstream(jour, std::ios::binary) << std::string(kPart - kReserveJournalPlein - 1000 - 2, 'x') << "\r\n";
  Creer_(nullptr);
  Traceur->Journal().SetHorloge([&] { return maintenant; });
  Traceur->Journal().SetTailleMaxMio(1);
  Activer();
  // Forty lines of about 100 bytes.
  for (Integer i = 1; i <= 40; ++i) Traceur->Tracer(u"[09-00]Ligne %d %s", {i, String(80, u'x')});
  Traceur->Tracer(u"courte", {});

  const std::string plein =
      "01/05/2031 10:00:00:000 : Journal plein : ce fichier a atteint la limite de 204 Kio (part d'un fichier dans le "
      "plafond de 1 Mio), les lignes suivantes n'y sont pas écrites.";
  const std::vector<std::string> lignes = Lignes(jour);
  EXPECT_LE(std::filesystem::file_size(jour), kPart);
  ASSERT_GE(lignes.size(), 3u);
  EXPECT_EQ(lignes.back(), plein);
  EXPECT_EQ(std::count(lignes.begin(), lignes.end(), plein), 1);
  // Whole lines of the trace before it.
  for (std::size_t i = 1; i + 1 < lignes.size(); ++i) EXPECT_EQ(lignes[i].rfind("01/05/2031 10:00:00:000 : [0", 0), 0u) << lignes[i];

  maintenant += 1;
  auto c = Connecter(1);
  Loguer(1);
  ASSERT_FALSE(Lignes(lendemain).empty());
  EXPECT_EQ(Lignes(lendemain).front(), "02/05/2031 10:00:00:000 : [00-02]Connexion établie #1 (@127.0.0.1). Il y a maintenant 1 "
                                       "connexions établies.");
  // The journal asks its clock until the tracer goes: it goes with the clock.
  c.reset();
  Traceur = nullptr;
}

// Peers that connect and go without a word write nothing: their lines are counted, and the count
// comes by itself on the minute. A peer whose identification is refused has its lines written, its
// establishment first; a peer that logs in has all its lines whatever came before.
TEST_F(TraceurEvenementsTcp, PeersThatGoWithoutAWordAreCountedAndThoseThatSpeakAreWritten) {
  // The fixture's time: the journal asks its clock until the tracer goes, after the body.
  auto& maintenant = Maintenant = std::chrono::steady_clock::now();
  Creer_(nullptr);
  Traceur->Journal().SetHorlogePartBornee([&] { return maintenant; });
  Activer();
  const std::size_t avant = Texte().size();
  for (Integer i = 1; i <= 100; ++i) {
    Connecter(i).reset();
    ASSERT_TRUE(AttendreConnectes(0)) << i;
  }
  auto refuse = Connecter(101);
  Refuser(101);
  refuse.reset();
  ASSERT_TRUE(AttendreConnectes(0));
  auto c = Connecter(102);
  Kv->CommunicationTcp()->TableClientConnecte().TrouverDIdent(102)->Login.SetValeur(u"SPR");
  Lever<TEvenementReponseIdentification>(false, 102, Byte(0), 5u, 0u, NonAutorise, LoginOk);
  Loguer(102);
  Lever<TEvenementAnnulationLogin>(false, 102);
  c.reset();
  ASSERT_TRUE(AttendreConnectes(0));
  std::vector<std::string> t = Texte();
  t.erase(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(avant));
  EXPECT_EQ(t, (std::vector<std::string>{
                   "[00-02]Connexion établie #101 (@127.0.0.1). Il y a maintenant 1 connexions établies.",
                   "[01-01]Échec d'identification sur la connexion #101 (@127.0.0.1). Cause = Login inconnu",
                   "[00-03]Connexion fermée #101. Il y a maintenant 0 connexions établies.",
                   "[00-02]Connexion établie #102 (@127.0.0.1). Il y a maintenant 1 connexions établies.",
                   "[01-00]Identification de l'utilisateur SPR sur la connexion #102 (@127.0.0.1).",
                   LigneLogin(102),
                   "[04-00]Delogin de l'utilisateur \"Superviseur\" sur la connexion #102 (@127.0.0.1).",
                   "[00-03]Connexion fermée #102. Il y a maintenant 0 connexions établies.",
               }));
  // A minute on, the count of those left out (each silent peer's establishment and end) comes by
  // itself, no other line coming.
  maintenant += std::chrono::seconds(61);
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Texte().back().find(" lignes non journalisées depuis ") == std::string::npos &&
         std::chrono::steady_clock::now() < fin) {
    App.ProcessMessages();
    usleep(5000);
  }
  EXPECT_EQ(Texte().back().rfind("200 lignes non journalisées depuis ", 0), 0u) << Texte().back();
}

// With the day's file past seven eighths, refusals are counted, but each wrong password given for
// an existing account has its line; the count names the addresses that left out the most lines
// (the intake's silent connections under the addresses it names) and the accounts tried, and comes
// two minutes after the first line left out, not on the minute, the share being spent.
TEST_F(TraceurEvenementsTcp, PastSevenEighthsWrongPasswordsAreWrittenAndTheCountNamesTheAccounts) {
  auto& maintenant = Maintenant = std::chrono::steady_clock::now();
  constexpr std::size_t kPart = (1 << 20) / 5;
  const std::filesystem::path jour = FichierDuJour();
  std::filesystem::create_directories(jour.parent_path());
  std::ofstream(jour, std::ios::binary) << std::string(kPart * 9 / 10, 'x') << "\r\n";
  Creer_(nullptr);
  Traceur->Journal().SetHorlogePartBornee([&] { return maintenant; });
  Traceur->Journal().SetTailleMaxMio(1);
  Activer();
  std::vector<std::unique_ptr<Client>> clients;
  Integer ident = 0;
  for (int i = 0; i < 20; ++i) {
    clients.push_back(ConnecterDepuis("127.0.0.2"));
    Refuser(++ident);
  }
  std::vector<Integer> devin;
  for (int i = 0; i < 6; ++i) {
    clients.push_back(ConnecterDepuis(("127.0.0." + std::to_string(3 + i)).c_str()));
    devin.push_back(++ident);
    Kv->CommunicationTcp()->TableClientConnecte().TrouverDIdent(ident)->Login.SetValeur(u"SPR");
    Lever<TEvenementReponseAuthentification>(false, ident, Byte(0), 5u, 0u, NonAutorise, MotDePasseIncorrect);
  }
  TCommunicationTcpServeur::TypeSourcesMuettes muettes(1);
  muettes[0].Adresse = AdresseIPv4("127.0.0.9", 0);
  muettes[0].Connexions = 30;
  Kv->GestionnaireEvenements().GetInvocateur<TEvenementConnexionsMuettes>()->Instance()(nullptr, UInt64(40), muettes);

  const auto compte = [&] {
    const std::vector<std::string> t = Texte();
    for (const std::string& l : t)
      if (l.find(" lignes non journalisées depuis ") != std::string::npos) return l;
    return std::string();
  };
  const std::vector<std::string> t = Texte();
  for (Integer i : devin)
    EXPECT_EQ(std::count(t.begin(), t.end(),
                         "[02-01]Échec d'authentification sur la connexion #" + std::to_string(i) + " (@127.0.0." +
                             std::to_string(3 + (i - devin.front())) + "). Cause = Mot de passe incorrect"),
              1)
        << i;
  EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const std::string& L) { return L.rfind("[01-01]", 0) == 0; }), 0);
  // Not on the minute: the share is spent.
  maintenant += std::chrono::seconds(61);
  Traceur->Journal().EcrireCompteEchu();
  EXPECT_EQ(compte(), "");
  maintenant += TTraceurEvenementsTcp::kIntervalleCompteMax - std::chrono::seconds(60);
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (compte().empty() && std::chrono::steady_clock::now() < fin) {
    App.ProcessMessages();
    usleep(5000);
  }
  // The silent connections' two lines each, 127.0.0.2's refusals and establishments, and each
  // guesser's establishment and identification kept.
  const std::string ligne = compte();
  EXPECT_EQ(ligne.find(" (adresses : 127.0.0.9 (60), 127.0.0.2 (40), 127.0.0.3 ("), ligne.find(" (adresses : ")) << ligne;
  EXPECT_NE(ligne.find(" (comptes essayés : \"SPR\" 6 essais de 6 adresses)"), std::string::npos) << ligne;
}

// The bounded share is per source: one address whose connections are refused again and again does
// not take the lines of another address, whose refused connections are all written.
TEST_F(TraceurEvenementsTcp, OneAddressFloodDoesNotTakeTheLinesOfAnother) {
  // The fixture's time: the journal asks its clock until the tracer goes, after the body.
  auto& maintenant = Maintenant = std::chrono::steady_clock::now();
  Creer_(nullptr);
  Traceur->Journal().SetHorlogePartBornee([&] { return maintenant; });
  Activer();
  Integer ident = 0;
  // A connection from ASource (an address of the loopback), refused once it has its identifier.
  const auto refuserDepuis = [&](const char* ASource) {
    Client c(Word(0));
    ::close(c.Socket);
    c.Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in source = AdresseIPv4(ASource, 0);
    const sockaddr_in serveur = AdresseIPv4("127.0.0.1", Kv->CommunicationTcp()->PortNum());
    ASSERT_EQ(::bind(c.Socket, reinterpret_cast<const sockaddr*>(&source), sizeof source), 0);
    ASSERT_EQ(::connect(c.Socket, reinterpret_cast<const sockaddr*>(&serveur), sizeof serveur), 0);
    ASSERT_TRUE(c.Recevoir(App));
    Refuser(++ident);
  };
  for (int i = 0; i < 100; ++i) ASSERT_NO_FATAL_FAILURE(refuserDepuis("127.0.0.2"));
  ASSERT_TRUE(AttendreConnectes(0));
  for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(refuserDepuis("127.0.0.3"));
  ASSERT_TRUE(AttendreConnectes(0));
  const std::vector<std::string> t = Texte();
  const auto nombre = [&](const std::string& AMorceau) {
    return std::count_if(t.begin(), t.end(), [&](const std::string& L) { return L.find(AMorceau) != std::string::npos; });
  };
  // The first address's minute of lines (its establishments and ends), its minute of refusals
  // (which take nothing of the share), and all of the other's.
  EXPECT_EQ(nombre("[00-02]") + nombre("[00-03]"), TPartBorneeJournal::kEvenementsParMinute + 10);
  EXPECT_EQ(nombre("[01-01]"), TPartBorneeJournal::kEvenementsParMinute + 5);
  EXPECT_EQ(nombre("(@127.0.0.3)"), 10);
  // Their ends too, each traced by its identifier.
  for (Integer i = ident - 4; i <= ident; ++i)
    EXPECT_EQ(nombre("[00-03]Connexion fermée #" + std::to_string(i) + "."), 1) << i;
}

// However many sources come in a minute, one more has its minute's events: each source is counted
// on two of a fixed number of counters and held back only when both are full.
TEST(PartBorneeJournal, ThousandsOfSourcesDoNotTakeTheMinuteOfAnother) {
  auto maintenant = std::chrono::steady_clock::now();
  TPartBorneeJournal part([&] { return maintenant; });
  // 30,000 sources of one event each (a flood of fresh addresses), and 200 sources taking their
  // whole minute and more.
  for (int i = 0; i < 30000; ++i) ASSERT_TRUE(part.Prendre(false, Utf8Decode("10." + std::to_string(i / 256) + "." + std::to_string(i % 256) + ".1")));
  for (int i = 0; i < 200; ++i)
    for (int e = 0; e < 80; ++e) part.Prendre(false, Utf8Decode("172.16.0." + std::to_string(i)));
  EXPECT_GE(part.NonEcrits(), 200 * (80 - TPartBorneeJournal::kEvenementsParMinute));
  // A counter it shares with others may hold a few of theirs: nearly its whole minute, never more.
  Integer ecrits = 0;
  for (Integer e = 0; e <= TPartBorneeJournal::kEvenementsParMinute; ++e) ecrits += part.Prendre(false, u"192.0.2.7") ? 1 : 0;
  EXPECT_GE(ecrits, TPartBorneeJournal::kEvenementsParMinute - 10);
  EXPECT_LE(ecrits, TPartBorneeJournal::kEvenementsParMinute);
  // The next minute it has them again; no source at all while the share has no room.
  maintenant += TPartBorneeJournal::kIntervalle;
  EXPECT_TRUE(part.Prendre(false, u"172.16.0.1"));
  EXPECT_FALSE(part.Prendre(true, u"192.0.2.8"));
}

// The share's bytes: half its part of a day's file at once, the other half coming back evenly
// through the day and never heaped past the first half; the count of what was left out is due on
// the minute, an hour after the first while the share has no room.
TEST(PartBorneeJournal, TheShareComesBackThroughTheDay) {
  auto maintenant = std::chrono::steady_clock::now();
  TPartBorneeJournal part([&] { return maintenant; });
  constexpr Int64 kPart = 240000;
  EXPECT_FALSE(part.Epuisee(0));
  ASSERT_FALSE(part.Epuisee(kPart));
  part.Consommer(kPart / 2 - 1);
  EXPECT_FALSE(part.Epuisee(kPart));
  part.Consommer(1);
  EXPECT_TRUE(part.Epuisee(kPart));
  EXPECT_FALSE(part.Prendre(true, u"192.0.2.1"));
  TPartBorneeJournal::TCompte compte;
  maintenant += std::chrono::seconds(61);
  EXPECT_FALSE(part.CompteEchu(TPartBorneeJournal::kIntervallePartPrise, compte));
  maintenant += std::chrono::seconds(3600 - 61);
  ASSERT_TRUE(part.CompteEchu(TPartBorneeJournal::kIntervallePartPrise, compte));
  EXPECT_EQ(compte.Nombre, 1);
  // An hour after it was spent: a 24th of the half comes back, and goes again.
  EXPECT_FALSE(part.Epuisee(kPart));
  part.Consommer(kPart / 2 / 24 - 10);
  EXPECT_FALSE(part.Epuisee(kPart));
  part.Consommer(20);
  EXPECT_TRUE(part.Epuisee(kPart));
  // Two quiet days give back the first half, no more.
  maintenant += std::chrono::hours(48);
  EXPECT_FALSE(part.Epuisee(kPart));
  part.Consommer(kPart / 2 - 1);
  EXPECT_FALSE(part.Epuisee(kPart));
  part.Consommer(1);
  EXPECT_TRUE(part.Epuisee(kPart));
  // Lines the owner leaves out itself are told on the minute with the others.
  part.Ecarter(3);
  EXPECT_FALSE(part.Prendre(true));
  EXPECT_FALSE(part.CompteEchu(std::chrono::seconds(0), compte));
  maintenant += TPartBorneeJournal::kIntervalle;
  ASSERT_TRUE(part.CompteEchu(std::chrono::seconds(0), compte));
  EXPECT_EQ(compte.Nombre, 4);
}

// Refusals take nothing of the share: with the share spent, each source has its minute of them,
// all sources together the rate the owner sets (a minute's worth at once); the count of those left
// out names the first sources. A relay's peers have their minute each under the relay's address,
// all of them together ten sources' minutes there, the address the relay gave being left alone.
TEST(PartBorneeJournal, RefusalsHaveTheirOwnBoundsAndRelaysPeersAreChargedToTheRelay) {
  auto maintenant = std::chrono::steady_clock::now();
  TPartBorneeJournal part([&] { return maintenant; });
  part.SetRefusParSeconde(5);
  constexpr Integer kMinute = TPartBorneeJournal::kEvenementsParMinute;
  EXPECT_FALSE(part.Prendre(true, u"192.0.2.1"));
  Integer ecrits = 0;
  for (Integer e = 0; e < kMinute + 5; ++e) ecrits += part.PrendreRefus(false, u"192.0.2.1") ? 1 : 0;
  EXPECT_EQ(ecrits, kMinute);
  // 300 for all a minute at 5 a second: 240 more from fresh sources, then none until time passes.
  ecrits = 0;
  for (int i = 0; i < 400; ++i) ecrits += part.PrendreRefus(false, Utf8Decode("198.51.100." + std::to_string(i % 250))) ? 1 : 0;
  EXPECT_EQ(ecrits, 5 * 60 - kMinute);
  EXPECT_FALSE(part.PrendreRefus(false, u"203.0.113.9"));
  maintenant += std::chrono::seconds(1);
  EXPECT_TRUE(part.PrendreRefus(false, u"203.0.113.9"));
  // The file has no room: none.
  EXPECT_FALSE(part.PrendreRefus(true, u"203.0.113.10"));
  maintenant += std::chrono::seconds(60);
  TPartBorneeJournal::TCompte compte;
  ASSERT_TRUE(part.CompteEchu(std::chrono::seconds(0), compte));
  EXPECT_EQ(compte.Nombre, 1 + 5 + (400 - (5 * 60 - kMinute)) + 1 + 1);
  // The source that left out the most first, with its number.
  ASSERT_EQ(compte.Sources.size(), TPartBorneeJournal::kSourcesNommees);
  EXPECT_EQ(Utf8Encode(compte.Sources[0].first), "192.0.2.1");
  EXPECT_EQ(compte.Sources[0].second, 6u);
  EXPECT_TRUE(compte.AutresSources);

  // A new minute: a relay's peers at 192.0.2.50 each have their minute under the relay, ten of
  // them fill the relay's address, and 192.0.2.50 itself keeps its own.
  maintenant += std::chrono::seconds(60);
  ecrits = 0;
  for (Integer e = 0; e < kMinute + 3; ++e) ecrits += part.Prendre(false, u"127.60.0.1", u"192.0.2.50") ? 1 : 0;
  EXPECT_EQ(ecrits, kMinute);
  ecrits = 0;
  for (int pair = 0; pair < 12; ++pair)
    for (Integer e = 0; e < kMinute; ++e)
      ecrits += part.Prendre(false, u"127.60.0.1", Utf8Decode("10.0.0." + std::to_string(pair))) ? 1 : 0;
  EXPECT_EQ(ecrits, kMinute * (TPartBorneeJournal::kMultiplicateurRelais - 1));
  EXPECT_FALSE(part.Prendre(false, u"127.60.0.1")) << "the relay's own address took its peers' lines";
  ecrits = 0;
  for (Integer e = 0; e < kMinute; ++e) ecrits += part.Prendre(false, u"192.0.2.50") ? 1 : 0;
  EXPECT_EQ(ecrits, kMinute);
  maintenant += std::chrono::seconds(60);
  ASSERT_TRUE(part.CompteEchu(std::chrono::seconds(0), compte));
  // The three peers left out a minute each, the peer at 192.0.2.50 three, the relay's address one.
  using TNomme = std::pair<String, std::uint64_t>;
  EXPECT_EQ(compte.Sources, (std::vector<TNomme>{{u"10.0.0.10 par le relais 127.60.0.1", kMinute},
                                                  {u"10.0.0.11 par le relais 127.60.0.1", kMinute},
                                                  {u"10.0.0.9 par le relais 127.60.0.1", kMinute},
                                                  {u"192.0.2.50 par le relais 127.60.0.1", 3},
                                                  {u"127.60.0.1", 1}}));
}

// Past the refusals' bounds (the file past its last eighth), a wrong password for an existing
// account is written by the account's own part: its burst at once, then one every 10 s, each
// account its own, none once the file is past its last sixteenth. The count names the accounts
// tried meanwhile, the most tried first, with their tries and addresses, whether their lines were
// written or not; and comes after the delay the journal gives.
TEST(PartBorneeJournal, AWrongPasswordOfAnAccountHasTheAccountsPartAndTheCountNamesTheAccounts) {
  auto maintenant = std::chrono::steady_clock::now();
  TPartBorneeJournal part([&] { return maintenant; });
  const auto source = [](int AIndice) { return Utf8Decode("198.51.100." + std::to_string(AIndice)); };
  const int rafale = static_cast<int>(TEssaisComptes::kRafale);
  // A flood of refusals left out first: the count is under way.
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(part.PrendreRefus(true, u"192.0.2.1"));
  int ecrits = 0;
  for (int i = 0; i < rafale + 5; ++i) ecrits += part.PrendreEchecCompte(true, false, u"SPR", source(i)) ? 1 : 0;
  EXPECT_EQ(ecrits, rafale);
  maintenant += std::chrono::seconds(10);
  EXPECT_TRUE(part.PrendreEchecCompte(true, false, u"SPR", source(1)));
  EXPECT_FALSE(part.PrendreEchecCompte(true, false, u"SPR", source(2)));
  // Another account has its own part; none once the file has no room for them.
  EXPECT_TRUE(part.PrendreEchecCompte(true, false, u"PROF", source(1)));
  EXPECT_FALSE(part.PrendreEchecCompte(true, true, u"ADMIN", source(1)));
  // Before the refusals' bounds are spent, they write it and spend nothing of the account's part.
  EXPECT_TRUE(part.PrendreEchecCompte(false, true, u"ADMIN", source(7)));

  TPartBorneeJournal::TCompte compte;
  constexpr std::chrono::seconds kDelai{120};
  maintenant += std::chrono::seconds(100);
  EXPECT_FALSE(part.CompteEchu(kDelai, compte));
  maintenant += std::chrono::seconds(10);
  ASSERT_TRUE(part.CompteEchu(kDelai, compte));
  EXPECT_EQ(compte.Nombre, 50 + 5 + 1 + 1);
  ASSERT_FALSE(compte.Sources.empty());
  EXPECT_EQ(compte.Sources[0], (std::pair<String, std::uint64_t>{u"192.0.2.1", 50}));
  ASSERT_EQ(compte.Comptes.size(), 3u);
  const auto nomme = [](const TEssaisComptes::TCompteEssaye& C) {
    return Utf8Encode(C.Compte) + " " + std::to_string(C.Essais) + "/" + std::to_string(C.Adresses);
  };
  EXPECT_EQ(nomme(compte.Comptes[0]), "SPR " + std::to_string(rafale + 7) + "/" + std::to_string(rafale + 5));
  EXPECT_EQ(nomme(compte.Comptes[1]), "ADMIN 2/2");
  EXPECT_EQ(nomme(compte.Comptes[2]), "PROF 1/1");
  EXPECT_FALSE(compte.AutresComptes);
  // The next count starts afresh: a try while none is under way is written and named nowhere.
  EXPECT_TRUE(part.PrendreEchecCompte(false, false, u"SPR", source(3)));
  EXPECT_FALSE(part.PrendreRefus(true, u"192.0.2.1"));
  ASSERT_TRUE(part.CompteEchu(kDelai, compte, true));
  EXPECT_TRUE(compte.Comptes.empty());
}

// A flood of lines left out from 200,000 addresses, and wrong passwords for 10,000 accounts, hold a
// bounded heap while they come (the sources and accounts followed, not all of them: under 2 MiB,
// where following each would take tens), and once the count is told and the accounts' parts are
// whole again, what they held is given back (under 4 KiB kept).
TEST(PartBorneeJournal, AFloodsBookkeepingIsBoundedAndGivenBack) {
  auto maintenant = std::chrono::steady_clock::now();
  TPartBorneeJournal part([&] { return maintenant; });
  // The counters of the minutes, made at the first source, are a fixed table.
  EXPECT_TRUE(part.PrendreRefus(false, u"192.0.2.1"));
  TPartBorneeJournal::TCompte compte;
  essai::TMesureAllocations mesure;
  for (int i = 0; i < 200000; ++i)
    part.PrendreRefus(true, Utf8Decode("10." + std::to_string(i >> 16) + "." + std::to_string((i >> 8) & 255) + "." +
                                       std::to_string(i & 255)));
  for (int i = 0; i < 10000; ++i) part.PrendreEchecCompte(true, false, Utf8Decode("compte" + std::to_string(i)), u"192.0.2.2");
  EXPECT_LT(mesure.Pic(), std::size_t{2} << 20);
  maintenant += std::chrono::seconds(61);
  ASSERT_TRUE(part.CompteEchu(std::chrono::seconds(0), compte));
  EXPECT_EQ(compte.Nombre, 200000 + 10000 - static_cast<int>(TEssaisComptes::kComptesSuivis));
  EXPECT_EQ(compte.Comptes.size(), TPartBorneeJournal::kComptesNommes);
  EXPECT_TRUE(compte.AutresComptes);
  compte = TPartBorneeJournal::TCompte{};
  // Asked again at the next event, the parts whole by then.
  maintenant += std::chrono::minutes(5);
  EXPECT_FALSE(part.CompteEchu(std::chrono::seconds(0), compte));
  EXPECT_LT(mesure.Courant(), std::size_t{4096});
}

// An address is its own source; IPv6 addresses of one /64 are one source, an IPv4 address
// mapped in IPv6 is that address.
TEST(PartBorneeJournal, TheSourceOfAnAddress) {
  struct TCas {
    const char16_t* Adresse;
    const char16_t* Source;
  };
  for (const TCas& cas : {TCas{u"127.0.0.2", u"127.0.0.2"}, TCas{u"2001:db8:1:2:aaaa::1", u"2001:db8:1:2::/64"},
                          TCas{u"[2001:db8:1:2:bbbb::7]", u"2001:db8:1:2::/64"}, TCas{u"fe80::1%lo", u"fe80:0:0:0::/64"},
                          TCas{u"::ffff:10.1.2.3", u"10.1.2.3"}, TCas{u"pas une adresse", u"pas une adresse"}})
    EXPECT_EQ(Utf8Encode(TPartBorneeJournal::SourceDAdresse(cas.Adresse)), Utf8Encode(cas.Source)) << Utf8Encode(cas.Adresse);
}

TEST_F(TraceurEvenementsTcp, TheSettingSwitchesTheTraceAndIsSavedBySwitching) {
  Poser("ControleurSV.xcfg",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><Journaux><TracesConnexionsTCP>false</TracesConnexionsTCP>"
        "</Journaux></ROOT>");
  Creer_(Parametres());
  EXPECT_FALSE(Traceur->EstActif());
  Activer();
  auto c = Connecter(1);
  Traceur->Tracer(u"visible %d", {1});
  Traceur->TracerSiActif(u"visible %d", {2});
  // Switched off by the setting: nothing after the two announcements, not even the activation of TCP.
  EXPECT_EQ(Texte(), (std::vector<std::string>{"Trace activée", "Trace désactivée"}));

  Traceur->Activer();
  Traceur->Tracer(u"visible %d", {3});
  EXPECT_EQ(Texte().back(), "visible 3");
  std::string fichier = Octets("ControleurSV.xcfg");
  EXPECT_NE(fichier.find("<TracesConnexionsTCP>true</TracesConnexionsTCP>"), std::string::npos) << fichier;
  EXPECT_EQ(fichier.find("TracesConnexionsTCP>false"), std::string::npos);

  Traceur->Desactiver();
  fichier = Octets("ControleurSV.xcfg");
  EXPECT_NE(fichier.find("<TracesConnexionsTCP>false</TracesConnexionsTCP>"), std::string::npos) << fichier;
  EXPECT_EQ(Texte().back(), "Trace désactivée");

  // A new tracer on that file starts switched off; without the element it starts on.
  Traceur = nullptr;
  Creer_(Parametres());
  EXPECT_FALSE(Traceur->EstActif());
  Traceur = nullptr;
  Poser("ControleurSV.xcfg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><Journaux/></ROOT>");
  Creer_(Parametres());
  EXPECT_TRUE(Traceur->EstActif());
}

// The periodic journal, with its clock set by the test.
class JournalPeriodique : public DossierParametres {};

TEST_F(JournalPeriodique, ANewPeriodOpensANewFileAndTheStatsOfferThePreviousDay) {
  TDateTime maintenant = (EncodeDate(2026, 12, 12) + EncodeTime(23, 59, 59, 500));
  const String modele = Utf8Decode((FDossier / "J" / ".log").string());
  for (bool journalier : {true, false}) {
    Ref<TJournalHttpPeriodiqueSimpleStats> journal(
        Creer<TJournalHttpPeriodiqueSimpleStats>(u"Essai", modele, journalier, false, false, 0, true));
    journal->SetHorloge([&] { return maintenant; });
    EXPECT_EQ(journal->GetTypeMime(), u"text/plain");
    journal->Ecrire(u"perdue");  // inactive
    journal->SetActif(true);     // no announce
    journal->SetIndentation(2);
    maintenant = (EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59, 500));
    journal->Ecrire(u"avant");
    maintenant = (EncodeDate(2027, 1, 1) + EncodeTime(0, 0, 0, 10));
    journal->Ecrire(u"apres");
    if (journalier) {
      EXPECT_EQ(Lignes(FDossier / "J" / "2026-12-31.log"), (std::vector<std::string>{"  avant"}));
      EXPECT_EQ(Lignes(FDossier / "J" / "2027-01-01.log"), (std::vector<std::string>{"  apres"}));
      EXPECT_EQ(journal->FichierVeille(), Utf8Decode((FDossier / "J" / "2026-12-31.log").string()));
    } else {
      EXPECT_EQ(Lignes(FDossier / "J" / "2026-12.log"), (std::vector<std::string>{"  avant"}));
      EXPECT_EQ(Lignes(FDossier / "J" / "2027-01.log"), (std::vector<std::string>{"  apres"}));
      EXPECT_EQ(journal->FichierVeille(), Utf8Decode((FDossier / "J" / "2026-12.log").string()));
    }
    maintenant = (EncodeDate(2026, 12, 12) + EncodeTime(23, 59, 59, 500));
  }
}

TEST_F(JournalPeriodique, StampedLinesAndTheAnnouncementsOfSwitching) {
  const TDateTime maintenant = (EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7, 8));
  Ref<TJournalHttpPeriodiqueSimple> journal(Creer<TJournalHttpPeriodiqueSimple>(
      u"Essai", Utf8Decode((FDossier / "K" / ".txt").string()), true, true, true, 0, true));
  journal->SetHorloge([&] { return maintenant; });
  journal->SetActif(true);
  journal->SetActif(true);  // no change, no line
  journal->EcrireFormat(u"ligne %d", {1});
  journal->SetActif(false);
  journal->Ecrire(u"perdue");
  EXPECT_EQ(Lignes(FDossier / "K" / "2026-03-04.txt"),
            (std::vector<std::string>{"04/03/2026 05:06:07:008 : Trace activée", "04/03/2026 05:06:07:008 : ligne 1",
                                      "04/03/2026 05:06:07:008 : Trace désactivée"}));
  // A folder that cannot be made loses the line without raising.
  Poser("bloque", "");
  Ref<TJournalHttpPeriodiqueSimple> bloque(Creer<TJournalHttpPeriodiqueSimple>(
      u"Bloque", Utf8Decode((FDossier / "bloque" / "x" / ".log").string()), true, true, true, 0, true));
  EXPECT_NO_THROW(bloque->SetActif(true));
  EXPECT_NO_THROW(bloque->Ecrire(u"ligne"));
}

}  // namespace
