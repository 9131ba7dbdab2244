// What peers may make the built controller hold, received or waiting to leave. A message of a whole
// user base (192 MiB inflated from some 190 KiB) is only for a login that may import one: from
// another logged-in user it is refused before it is inflated, and so is a reply nobody asked for;
// both are scored, which shuts their addresses out. From a login that may import, one longer than
// the budget of bytes held is inflated and answered. Partial frames of several peers that may send
// such messages share one budget of bytes held: the peer holding the most is closed and scored
// once it is passed. A peer that asks for the whole base again and again and never reads is
// dropped, told to come back, once its queue passes its bound. The controller's memory stays
// within its budget, comes back down once they are gone, and other peers log in meanwhile. Data
// servers that ask for the whole base and leave before their turn cost nothing: their leaving is
// seen while they wait, their replies are not made, and the stop that follows ends at once.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "foundation/serialisation/BinaryFormatterWithSize.h"
#include "foundation/support/Encodage.h"
#include "platform/registry/Registry.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/AppelControleurEssai.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/ExclusionEssai.h"
#include "tests/e2e/BaseServiceWebEssai.h"
#include "tests/e2e/MessagesGonflesEssai.h"
#include "tests/e2e/RelaisEssai.h"
#include "tests/e2e/UtilisateursRepliques.h"
#include "tests/userbase_base/InstanciateurEssai.h"
#include "tests/userbase_services/BaseUtilisateursParServices.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "userbase/transfert/CommandesBaseUtilisateurs.h"
#include "userbase/transfert/ServiceBasePubliee.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* kMotDePasseSPR = "Mot de passe SPR";

using Horloge = std::chrono::steady_clock;

class OctetsTenus : public ControleurSV {
 protected:
  void CreerPendantLExport(const std::function<bool(TCommandeRecupererBaseUtilisateurs&)>& ADemander,
                           const std::function<std::optional<MessageLu>()>& ARecevoir);
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
    AccepterCommandesBaseUtilisateurs();
    SansQuarantaine();
    PoserParametres(false);
    fs::create_directories(DossierApplication(true));
  }
  String CheminBase() { return CheminBaseUtilisateurs(*this); }
  // A server process logged in as the supervisor, and the users' service of the published base it
  // reaches through its calls (none when the login failed).
  struct TChangeur {
    std::unique_ptr<ClientBloquant> Lien;
    Ref<TAppelControleur> Bout;
    Ref<IServiceUtilisateur> Utilisateurs;
  };
  TChangeur ConnecterChangeur() {
    TChangeur c;
    Integer ident = 0;
    c.Lien = ConnecterSuperviseur(FPort, GP_ServeurHttp, Utf8Decode(kMotDePasseSPR), &ident);
    EXPECT_NE(ident, 0);
    if (ident == 0) return c;
    c.Bout = Creer<TAppelControleur>(*c.Lien, ident);
    TGUID services{}, notifications{};
    ServiceControleur<IServiceBasePubliee>(c.Bout)->IdentifiantsReseauxBasePubliee(services, notifications);
    c.Utilisateurs = ServiceControleur<IServiceUtilisateur>(c.Bout, services);
    return c;
  }
  // A base of AN users who may use the web service, the first one with a password; AAleas: random
  // LDAP identifiers of that length (EcrireBaseServiceWeb).
  void EcrireBase(Integer AN, std::size_t AAleas = 0) { EcrireBaseServiceWeb(*this, AN, AAleas); }
  pid_t Demarrer() {
    const pid_t controleur =
        Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(kMotDePasseSPR) + "\n");
    EXPECT_TRUE(AttendreReponse(controleur, 240'000)) << Lire(FRacine + "/erreurs");
    return controleur;
  }
  // A peer of ASource logged in as ALogin (the supervisor by default) as a client, or as a data
  // server with the supervisor's extended login; its connection identifier.
  std::pair<std::unique_ptr<ClientBloquant>, Integer> Loguer(const char* ASource, const String& ALogin = u"SPR",
                                                            const String& AMotDePasse = Utf8Decode(kMotDePasseSPR),
                                                            TypeGenreProcess AGenre = GP_Client, int ADelaiMs = 60000) {
    auto c = std::make_unique<ClientBloquant>(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource);
    c->DelaiMs = ADelaiMs;
    const auto ident = AnnoncerClient(*c, AGenre);
    if (!ident) return {nullptr, 0};
    ClientLogin etat;
    bool logue = false;
    if (AGenre == GP_Serveur) {
      etat.CleIdentifiants = CleIdentifiants(u"INV", u"", u"SPR", AMotDePasse);
      logue = SeLoguer(*c, *ident, etat, u"INV", u"SPR");
    } else {
      etat.CleIdentifiants = CleIdentifiants(ALogin, AMotDePasse, u"", u"");
      logue = SeLoguer(*c, *ident, etat, ALogin);
    }
    if (!logue) return {nullptr, 0};
    return {std::move(c), *ident};
  }
  // Waits until the journal of the TCP events says the connection AIdent closed; false after
  // ASecondes.
  bool AttendreFermeture(Integer AIdent, int ASecondes) const {
    const std::string ligne = "Connexion fermée #" + std::to_string(AIdent) + ".";
    const auto fin = Horloge::now() + std::chrono::seconds(ASecondes);
    while (JournalCommunication().find(ligne) == std::string::npos) {
      if (Horloge::now() >= fin) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }
  // Waits until the controller's resident memory is at most AKio (30 s at the most).
  static long AttendreResidentSous(pid_t AControleur, long AKio) {
    const auto fin = Horloge::now() + std::chrono::seconds(30);
    long rss = StatutKio(AControleur, "VmRSS");
    while (rss > AKio && Horloge::now() < fin) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      rss = StatutKio(AControleur, "VmRSS");
    }
    return rss;
  }
  // The whole base asked by the data server AServeur, which reads a few KiB at a time.
  static bool DemanderBaseEnLisantPeu(ClientBloquant& AServeur, Integer AIdent) {
    const int petit = 4096;
    ::setsockopt(AServeur.Socket, SOL_SOCKET, SO_RCVBUF, &petit, sizeof petit);
    TCommandeRecupererBaseUtilisateurs demande;
    return AServeur.Commander(AIdent, demande, true);
  }
  // The connections of AClients the controller closed since the last look (AFermes: those seen so).
  static std::size_t CompterFermes(const std::vector<std::unique_ptr<ClientBloquant>>& AClients, std::vector<bool>& AFermes) {
    std::size_t nouveaux = 0;
    for (std::size_t i = 0; i < AClients.size(); ++i) {
      if (AFermes[i]) continue;
      pollfd q{AClients[i]->Socket, POLLIN, 0};
      Byte d[4096];
      if (::poll(&q, 1, 0) == 1 && ::recv(q.fd, d, sizeof d, MSG_DONTWAIT) <= 0) {
        AFermes[i] = true;
        ++nouveaux;
      }
    }
    return nouveaux;
  }
  // The whole base AServeur asked for comes, and holds at least AUtilisateurs users.
  // The whole base received by AServeur: its reply read and loaded. The wait is long: making a reply
  // of some 100 MB under the sanitizers takes minutes on two loaded cores; only a hang passes it.
  static void RecevoirBaseEntiere(ClientBloquant& AServeur, Integer AUtilisateurs) {
    AServeur.DelaiMs = 400'000;
    const auto m = AServeur.Recevoir();
    ASSERT_TRUE(m) << "the data server's base was cut";
    ASSERT_EQ(m->Ordre, OrdreRepondreOrdreReseau);
    const auto r = LireChargeReponse(m->Parametre);
    ASSERT_TRUE(r);
    TCommandeRecupererBaseUtilisateurs base;
    EXPECT_FALSE(LireReponseOrdre(r->Corps, nullptr, base));
    Ref<TInstanciateurBasesEssai> instanciateur(Creer<TInstanciateurBasesEssai>());
    Paire relue(*instanciateur, 1);
    TMemoryStream flux(base.FluxBase()->Bytes());
    auto formateur = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), &flux, false);
    relue.Net->LireBaseDepuisStream(formateur.get());
    EXPECT_GE(relue.Base->XiUtilisateurs()->GetNombreArticles(), static_cast<Cardinal>(AUtilisateurs));
  }
  std::string JournalEvenements() const { return Lire(DossierApplication(false) / "JournalEvenements/Journal.log"); }
  void Arreter(pid_t AControleur) {
    ASSERT_EQ(::kill(AControleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(AControleur), 0) << Lire(FRacine + "/erreurs");
  }
  // The controller started next writes its "Reseau" trace (the test's registry turns it on).
  void ActiverTraceReseau() {
    RegDefinirDossier(FRacine + "/registre");
    HKEY cle = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Kelvane\\Traces", KEY_WRITE, &cle, nullptr), ERROR_SUCCESS);
    const DWORD niveau = 1;
    EXPECT_EQ(RegSetValueExW(cle, u"Reseau", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&niveau), sizeof niveau), ERROR_SUCCESS);
    RegCloseKey(cle);
  }
  // What the controller wrote to its "Reseau" trace.
  std::string TraceReseau() const {
    std::string trace;
    for (const auto& entree : fs::recursive_directory_iterator(FRacine))
      if (entree.path().filename() == ".Reseau.traces") trace += Lire(entree.path().string());
    return trace;
  }
};

TEST_F(OctetsTenus, UnAppelGonfleSansDroitDImportEtUneReponseNonDemandeeSontRefusesAvantDEtreGonfles) {
  EcrireBase(10);
  const pid_t controleur = Demarrer();
  // A web service logged in with a user who is no administrator.
  auto [lecteur, identLecteur] = Loguer("127.0.0.2", kLoginServiceWeb, kMotDePasseServiceWeb, GP_ServiceWeb);
  ASSERT_TRUE(lecteur);
  auto [repondeur, identRepondeur] = Loguer("127.0.0.3");
  ASSERT_TRUE(repondeur);
  const long avant = StatutKio(controleur, "VmHWM");
  ASSERT_GT(avant, 0);

  // The web service sends a service call of 192 MiB (the bound of a whole-base import), and the
  // supervisor's peer a reply of 64 MiB that nothing asked for.
  const Octets appel = TrameChiffree(lecteur->Cle, AppelGonfle(identLecteur, TailleMaxOrdreBaseUtilisateurs - 64));
  ASSERT_LT(appel.size(), 1u << 20);
  ASSERT_TRUE(lecteur->Envoyer(appel));
  const Octets reponse = TrameChiffree(repondeur->Cle, ReponseGonflee(identRepondeur, 64u << 20));
  ASSERT_LT(reponse.size(), 1u << 20);
  ASSERT_TRUE(repondeur->Envoyer(reponse));
  // Another peer logs in meanwhile.
  auto [voisin, identVoisin] = Loguer("127.0.0.4");
  EXPECT_TRUE(voisin);

  ASSERT_NO_FATAL_FAILURE(AttendreExclusion(*lecteur));
  ASSERT_NO_FATAL_FAILURE(AttendreExclusion(*repondeur));
  const long apres = StatutKio(controleur, "VmHWM");
  EXPECT_LT(apres - avant, 32 * 1024) << "VmHWM " << avant << " KiB before, " << apres << " KiB after";
  Arreter(controleur);
}

// A service call of 176 MiB inflated, more than the budget of bytes held (160 MiB) and within the
// bound of a whole-base import: from the supervisor, who may import a base, it is inflated and
// answered (its zeros make no call: the answer is the call's refusal, and the peer is scored);
// from a web service whose user may not, it is refused before it is inflated.
TEST_F(OctetsTenus, UnAppelAuDelaDuBudgetEstReponduAUnLoginQuiPeutImporterEtRefuseAuxAutres) {
  EcrireBase(10);
  const pid_t controleur = Demarrer();
  auto [lecteur, identLecteur] = Loguer("127.0.0.2", kLoginServiceWeb, kMotDePasseServiceWeb, GP_ServiceWeb);
  ASSERT_TRUE(lecteur);
  auto [importateur, identImportateur] = Loguer("127.0.0.3");
  ASSERT_TRUE(importateur);
  constexpr std::size_t kAuDelaDuBudget = 176u << 20;
  const long avant = StatutKio(controleur, "VmHWM");
  ASSERT_GT(avant, 0);

  ASSERT_TRUE(lecteur->Envoyer(TrameChiffree(lecteur->Cle, AppelGonfle(identLecteur, kAuDelaDuBudget))));
  ASSERT_NO_FATAL_FAILURE(AttendreExclusion(*lecteur));
  const long refuse = StatutKio(controleur, "VmHWM");
  EXPECT_LT(refuse - avant, 32 * 1024) << "VmHWM " << avant << " KiB before, " << refuse << " KiB after the refused call";

  const Octets appel = TrameChiffree(importateur->Cle, AppelGonfle(identImportateur, kAuDelaDuBudget));
  ASSERT_LT(appel.size(), 1u << 20);
  ASSERT_TRUE(importateur->Envoyer(appel));
  importateur->DelaiMs = 120'000;
  const auto reponse = importateur->Recevoir();
  ASSERT_TRUE(reponse) << "the call was not answered";
  EXPECT_EQ(reponse->Ordre, OrdreRepondreOrdreReseau);
  // Held once, not in copies.
  const long apres = StatutKio(controleur, "VmHWM");
  EXPECT_LT(apres - avant, static_cast<long>(kAuDelaDuBudget / 1024 * 3 / 2))
      << "VmHWM " << avant << " KiB before, " << apres << " KiB after the call";
  // Another peer logs in afterwards.
  auto [voisin, identVoisin] = Loguer("127.0.0.4");
  EXPECT_TRUE(voisin);
  Arreter(controleur);
}

TEST_F(OctetsTenus, LesTramesPartiellesDePlusieursPairsPartagentUnBudget) {
  EcrireBase(10);
  const pid_t controleur = Demarrer();
  // Three peers logged in as the supervisor, who may import a whole base: each may hold a frame of
  // the largest bound.
  std::vector<std::unique_ptr<ClientBloquant>> pairs;
  for (const char* source : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
    auto [pair, ident] = Loguer(source);
    ASSERT_TRUE(pair) << source;
    pairs.push_back(std::move(pair));
  }
  const long repos = StatutKio(controleur, "VmRSS");
  const long avant = StatutKio(controleur, "VmHWM");
  ASSERT_GT(avant, 0);

  // Each announces a frame of 150 MiB and sends 96 MiB of it: 288 MiB in all.
  constexpr std::size_t kEnvoye = 96u << 20;
  std::atomic<int> coupes{0};
  std::vector<std::thread> envois;
  for (auto& pair : pairs) {
    const timeval delai{30, 0};
    ::setsockopt(pair->Socket, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
    envois.emplace_back([&coupes, s = pair->Socket] {
      Octets entete{1, GFD_Cryptees};
      AjouterU32(entete, 150u << 20);
      if (::send(s, entete.data(), entete.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(entete.size())) return;
      const Octets morceau(1 << 20, 7);
      for (std::size_t envoye = 0; envoye < kEnvoye; envoye += morceau.size())
        if (::send(s, morceau.data(), morceau.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(morceau.size())) {
          ++coupes;
          return;
        }
    });
  }
  for (std::thread& t : envois) t.join();
  // Another peer logs in meanwhile.
  auto [voisin, identVoisin] = Loguer("127.0.0.5");
  EXPECT_TRUE(voisin);
  // One of them at least was closed: its sends failed, or it reads the end of its stream.
  std::vector<pollfd> attentes;
  for (auto& pair : pairs) attentes.push_back({pair->Socket, POLLIN, 0});
  int fermes = coupes.load();
  const auto fin = Horloge::now() + std::chrono::seconds(30);
  while (fermes == 0 && Horloge::now() < fin && ::poll(attentes.data(), attentes.size(), 1000) >= 0) {
    for (pollfd& p : attentes) {
      if (p.revents == 0) continue;
      Byte d[4096];
      if (::recv(p.fd, d, sizeof d, MSG_DONTWAIT) <= 0) ++fermes;
      p.revents = 0;
    }
  }
  EXPECT_GE(fermes, 1) << "no peer was closed";
  const long apres = StatutKio(controleur, "VmHWM");
  EXPECT_LT(apres - avant, 224 * 1024) << "VmHWM " << avant << " KiB before, " << apres << " KiB after";

  // Once they are gone, the memory goes back.
  pairs.clear();
  const long rss = AttendreResidentSous(controleur, repos + 48 * 1024);
  EXPECT_LE(rss, repos + 48 * 1024) << "VmRSS " << repos << " KiB before, " << rss << " KiB after";
  Arreter(controleur);
}

// The controller's sockets on APort holding at least AOctets unread in the system's buffers
// (/proc/<pid>/net/tcp and tcp6: the receive queue of each connection).
int SocketsNonLus(pid_t AControleur, int APort, long AOctets) {
  int n = 0;
  for (const char* fichier : {"/net/tcp", "/net/tcp6"}) {
    std::istringstream lignes(Lire("/proc/" + std::to_string(AControleur) + fichier));
    std::string ligne;
    std::getline(lignes, ligne);
    while (std::getline(lignes, ligne)) {
      std::istringstream champs(ligne);
      std::string rang, local, distant, etat, queues;
      champs >> rang >> local >> distant >> etat >> queues;
      const std::size_t deuxPoints = local.rfind(':'), separateur = queues.find(':');
      if (deuxPoints == std::string::npos || separateur == std::string::npos || etat != "01") continue;
      if (std::stol(local.substr(deuxPoints + 1), nullptr, 16) != APort) continue;
      if (std::stol(queues.substr(separateur + 1), nullptr, 16) >= AOctets) ++n;
    }
  }
  return n;
}

// Peers that never identify, each holding a megabyte of a frame, fill the share of the budget
// kept for the connections not logged in (a quarter of it, 40 MiB): the connections beyond it wait
// unread, their bytes in the system's buffers, none closed (closing them would only have them come
// back and send again), while another peer logs in; the memory stays within the share.
TEST_F(OctetsTenus, AuDelaDeLeurPartLesTramesAvantLoginAttendentSansEtreLuesNiFermees) {
  EcrireBase(10);
  const pid_t controleur = Demarrer();
  const long avant = StatutKio(controleur, "VmHWM");
  ASSERT_GT(avant, 0);
  // Sixty connections from two addresses (at most 32 an address), 60 MiB of frames begun.
  constexpr int kConnexions = 60;
  Octets trame{1, GFD_Zippees};
  AjouterU32(trame, 1u << 20);
  trame.resize(1u << 20, 7);  // 6 bytes short of whole
  std::vector<std::unique_ptr<ClientBloquant>> connexions;
  for (int i = 0; i < kConnexions; ++i) {
    connexions.push_back(std::make_unique<ClientBloquant>(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1",
                                                          i % 2 == 0 ? "127.0.0.2" : "127.0.0.3"));
    ASSERT_GE(connexions.back()->Socket, 0) << i;
    // A send the controller does not take within 2 s is left there.
    const timeval delai{2, 0};
    ::setsockopt(connexions.back()->Socket, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
  }
  std::vector<std::thread> envois;
  for (auto& c : connexions) envois.emplace_back([&trame, s = c->Socket] { ::send(s, trame.data(), trame.size(), MSG_NOSIGNAL); });
  for (std::thread& t : envois) t.join();
  // A third of them or so waits: their bytes unread.
  const auto fin = Horloge::now() + std::chrono::seconds(60);
  while (SocketsNonLus(controleur, FPort, 64 * 1024) < kConnexions / 6 && Horloge::now() < fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_GE(SocketsNonLus(controleur, FPort, 64 * 1024), kConnexions / 6);
  auto [voisin, identVoisin] = Loguer("127.0.0.4");
  EXPECT_TRUE(voisin);
  // None was closed: each reads nothing but its identifier.
  int fermees = 0;
  for (auto& c : connexions) {
    Byte d[4096];
    ssize_t n = 0;
    while ((n = ::recv(c->Socket, d, sizeof d, MSG_DONTWAIT)) > 0) {
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) ++fermees;
  }
  EXPECT_EQ(fermees, 0);
  const long pic = StatutKio(controleur, "VmHWM");
  EXPECT_LT(pic - avant, 80 * 1024) << "VmHWM " << avant << " KiB before, " << pic << " KiB after";
  connexions.clear();
  Arreter(controleur);
}

// Three data servers ask for the whole base at the same moment, one of them twice in a row: each
// reply is the whole base, byte for byte the same, each in the order asked, while a client logs in.
// Then one of them asks for the base's file: it gets the file on disk.
TEST_F(OctetsTenus, DesServeursQuiDemandentLaBaseEnsembleLaRecoiventChacunEntiere) {
  EcrireBase(5'000);
  const pid_t controleur = Demarrer();
  std::vector<std::pair<std::unique_ptr<ClientBloquant>, Integer>> serveurs;
  for (const char* source : {"127.0.0.4", "127.0.0.5", "127.0.0.6"}) {
    serveurs.push_back(Loguer(source, u"SPR", Utf8Decode(kMotDePasseSPR), GP_Serveur));
    ASSERT_TRUE(serveurs.back().first) << source;
  }
  const auto demander = [](ClientBloquant& AServeur, Integer AIdent, bool AServeursSeulement) {
    TCommandeRecupererBaseUtilisateurs base;
    base.ServeursSeulement = AServeursSeulement;
    return AServeur.Commander(AIdent, base, true);
  };
  for (auto& [serveur, ident] : serveurs) ASSERT_TRUE(demander(*serveur, ident, false));
  ASSERT_TRUE(demander(*serveurs[0].first, serveurs[0].second, true));
  auto [client, identClient] = Loguer("127.0.0.7");
  EXPECT_TRUE(client);

  // The next message AServeur receives: a reply read into ACommande, without error.
  const auto lire = [](ClientBloquant& AServeur, auto& ACommande) {
    const auto m = AServeur.Recevoir();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Ordre, OrdreRepondreOrdreReseau);
    const auto r = LireChargeReponse(m->Parametre);
    ASSERT_TRUE(r);
    EXPECT_FALSE(LireReponseOrdre(r->Corps, nullptr, ACommande));
    EXPECT_EQ(ACommande.Resultat(), nullptr);
  };
  std::vector<TBytes> recues;
  for (auto& [serveur, ident] : serveurs) {
    TCommandeRecupererBaseUtilisateurs base;
    ASSERT_NO_FATAL_FAILURE(lire(*serveur, base));
    EXPECT_FALSE(base.ServeursSeulement);
    recues.push_back(base.FluxBase()->Bytes());
  }
  TCommandeRecupererBaseUtilisateurs serveursSeulement;
  ASSERT_NO_FATAL_FAILURE(lire(*serveurs[0].first, serveursSeulement));
  EXPECT_TRUE(serveursSeulement.ServeursSeulement);
  EXPECT_LT(serveursSeulement.FluxBase()->Size(), static_cast<Int64>(recues[0].size()));
  EXPECT_EQ(recues[1], recues[0]);
  EXPECT_EQ(recues[2], recues[0]);
  // The base read back holds every user.
  Ref<TInstanciateurBasesEssai> instanciateur(Creer<TInstanciateurBasesEssai>());
  Paire relue(*instanciateur, 1);
  TMemoryStream flux(recues[0]);
  auto formateur = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), &flux, false);
  relue.Net->LireBaseDepuisStream(formateur.get());
  EXPECT_GE(relue.Base->XiUtilisateurs()->GetNombreArticles(), 5'000u);
  // The file of the base, copied into its reply as it is written, is the file on disk.
  TCommandeFichierProfils fichier;
  ASSERT_TRUE(serveurs[1].first->Commander(serveurs[1].second, fichier, true));
  ASSERT_NO_FATAL_FAILURE(lire(*serveurs[1].first, fichier));
  ASSERT_TRUE(fichier.Contenu);
  const std::string surDisque = Lire(CheminBase());
  EXPECT_GT(surDisque.size(), 100'000u);
  EXPECT_EQ(fichier.Contenu->Bytes(), TBytes(surDisque.begin(), surDisque.end()));
  Arreter(controleur);
}

// Users created while a data server's whole-base export is being made (a slice at a time, the
// controller serving the creations between two slices, the export begun again when they changed
// the base) each reach that server once: in the base it receives, or replicated after it, in the
// order they were made; one replicated before the base is in it (the base does not undo it).
// ADemander sends the server's request for the base; ARecevoir reads what the server receives
// next. The creations come from a server process logged in as the supervisor, through the
// services of the published base.
void OctetsTenus::CreerPendantLExport(const std::function<bool(TCommandeRecupererBaseUtilisateurs&)>& ADemander,
                                      const std::function<std::optional<MessageLu>()>& ARecevoir) {
  const TChangeur changeur = ConnecterChangeur();
  ASSERT_TRUE(changeur.Utilisateurs);
  const Ref<IServiceUtilisateur>& utilisateurs = changeur.Utilisateurs;

  // This process reads the creations replicated to the data server.
  AccepterOrdresReplication();
  TCommandeRecupererBaseUtilisateurs demande;
  ASSERT_TRUE(ADemander(demande));
  std::vector<String> logins;
  for (int i = 0; i < 8; ++i) {
    logins.push_back(u"pendant-" + IntToStr(i));
    Cardinal n = 0;
    utilisateurs->Creer(String(), u"Pendant " + IntToStr(i), String(), TypeLoginChiffre::DepuisTexte(logins.back()), GU_Standard, n);
    ASSERT_NE(n, 0u);
  }

  // What the data server receives: the base, and the creations replicated before and after it,
  // up to that of a user created once the base came (its frames come in order: nothing replicated
  // for the users created before can follow it).
  std::unique_ptr<Paire> base;
  Ref<TInstanciateurBasesEssai> instanciateur(Creer<TInstanciateurBasesEssai>());
  std::multiset<String> avant;
  std::vector<String> apres;
  const String temoin = u"apres-la-base";
  const auto dansBase = [&](const String& ALogin) { return base && base->Base->XiUtilisateurs()->ChercherParLogin(ALogin) != 0; };
  std::string recus;
  for (bool temoinRecu = false; !temoinRecu;) {
    const auto m = ARecevoir();
    ASSERT_TRUE(m) << "the base or a creation did not come; received: " << recus;
    if (m->Ordre == OrdreRepondreOrdreReseau && !base) {
      const auto r = LireChargeReponse(m->Parametre);
      ASSERT_TRUE(r);
      TCommandeRecupererBaseUtilisateurs reponse;
      ASSERT_FALSE(LireReponseOrdre(r->Corps, nullptr, reponse));
      ASSERT_EQ(reponse.Resultat(), nullptr);
      base = std::make_unique<Paire>(*instanciateur, 1);
      TMemoryStream flux(reponse.FluxBase()->Bytes());
      auto formateur = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), &flux, false);
      base->Net->LireBaseDepuisStream(formateur.get());
      ASSERT_GE(base->Base->XiUtilisateurs()->GetNombreArticles(), 30'000u);
      recus += "base; ";
      Cardinal n = 0;
      utilisateurs->Creer(String(), u"Témoin", String(), TypeLoginChiffre::DepuisTexte(temoin), GU_Standard, n);
      ASSERT_NE(n, 0u);
      continue;
    }
    TOrdreReseauPossede ordre = OrdreReseauRecu(*m, TOrdreModificationUtilisateur::StaticClass()->ClassName(), &recus);
    auto* creation = dynamic_cast<TOrdreModificationUtilisateur*>(ordre.get());
    if (!creation || creation->Genre() != GM_Creation) continue;
    const String login = creation->Article.LoginUtilisateur.GetValeur();
    recus += Utf8Encode(login) + "; ";
    if (login == temoin)
      temoinRecu = true;
    else if (base)
      apres.push_back(login);
    else
      avant.insert(login);
  }
  EXPECT_FALSE(dansBase(temoin));
  for (const String& l : logins) {
    SCOPED_TRACE(Utf8Encode(l));
    EXPECT_EQ((dansBase(l) ? 1 : 0) + std::count(apres.begin(), apres.end(), l), 1) << "in the base, then after it: " << recus;
    if (avant.count(l)) {
      EXPECT_TRUE(dansBase(l)) << "replicated before a base that does not hold it: " << recus;
    }
  }
  EXPECT_TRUE(std::is_sorted(apres.begin(), apres.end(), [&](const String& x, const String& y) {
    return std::find(logins.begin(), logins.end(), x) < std::find(logins.begin(), logins.end(), y);
  })) << recus;
}

TEST_F(OctetsTenus, DesUtilisateursCreesPendantLExportDeLaBaseArriventAuServeurQuiLaDemande) {
  EcrireBase(30'000);
  const pid_t controleur = Demarrer();
  const auto serveur = Loguer("127.0.0.4", u"SPR", Utf8Decode(kMotDePasseSPR), GP_Serveur);
  ASSERT_TRUE(serveur.first);
  CreerPendantLExport(
      [&](TCommandeRecupererBaseUtilisateurs& ADemande) { return serveur.first->Commander(serveur.second, ADemande, true); },
      [&] { return serveur.first->Recevoir(); });
  Arreter(controleur);
}

// The same through a relay, for a data server behind it while another data server behind the
// relay is logged in: a relay hands a message for all its clients to each of them, so a change
// the first one's base holds must not reach the relay for all after that base.
TEST_F(OctetsTenus, DesUtilisateursCreesPendantLExportArriventUneFoisAuServeurDerriereUnRelais) {
  EcrireBase(30'000);
  const pid_t controleur = Demarrer();
  RelaisEssai relais(FPort, "127.0.0.4");
  ASSERT_NE(relais.Ident, 0);
  const Integer serveur = relais.NouveauClient(1), autre = relais.NouveauClient(2);
  ASSERT_TRUE(relais.LoguerComme(serveur, GP_Serveur, Utf8Decode(kMotDePasseSPR))) << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(relais.LoguerComme(autre, GP_Serveur, Utf8Decode(kMotDePasseSPR))) << Lire(FRacine + "/erreurs");
  CreerPendantLExport(
      [&](TCommandeRecupererBaseUtilisateurs& ADemande) { return relais.Lien.Envoyer(RelaisEssai::TrameDemande(serveur, ADemande)); },
      // What reaches the data server: its own messages, and those for all the relay's clients.
      [&] { return relais.Attendre([&](const MessageLu& AMessage) { return AMessage.Ident == serveur || AMessage.Ident == 0; }); });
  // The other data server, which the first one's held messages do not hold, got every creation
  // once, in order, the witness's last.
  const String temoin = u"apres-la-base";
  std::vector<String> autres;
  const auto creation = [&](const MessageLu& AMessage) -> std::optional<String> {
    if (AMessage.Ident != autre && AMessage.Ident != 0) return std::nullopt;
    TOrdreReseauPossede ordre = OrdreReseauRecu(AMessage, TOrdreModificationUtilisateur::StaticClass()->ClassName());
    auto* o = dynamic_cast<TOrdreModificationUtilisateur*>(ordre.get());
    if (!o || o->Genre() != GM_Creation) return std::nullopt;
    return o->Article.LoginUtilisateur.GetValeur();
  };
  for (const MessageLu& m : relais.Recus)
    if (const auto login = creation(m)) autres.push_back(*login);
  // The witness's copy for it alone may come behind the first one's.
  if (autres.empty() || autres.back() != temoin) {
    const auto m = relais.Attendre([&](const MessageLu& AMessage) { return creation(AMessage) == temoin; });
    if (m) autres.push_back(temoin);
  }
  std::vector<String> attendus;
  for (int i = 0; i < 8; ++i) attendus.push_back(u"pendant-" + IntToStr(i));
  attendus.push_back(temoin);
  EXPECT_EQ(autres, attendus);
  Arreter(controleur);
}

// A data server asks for the whole base and reads nothing for a while: the base waits in its queue.
// Meanwhile 180 connections of six addresses that never identified each send 1 MiB of a frame,
// more than the budget of all bytes held: those not logged in may hold a quarter of it, the ones
// beyond wait unread (their bytes in the system's buffers, until their frame's delay closes them)
// or are closed, and the data server then receives its whole base. Another peer logs in.
TEST_F(OctetsTenus, DesTramesDePairsNonIdentifiesNeCoupentPasLaBaseQuUnServeurRecoit) {
  constexpr Integer kUtilisateurs = 30'000;
  EcrireBase(kUtilisateurs);
  const pid_t controleur = Demarrer();
  const long avant = StatutKio(controleur, "VmHWM");
  ASSERT_GT(avant, 0);
  auto [serveur, ident] = Loguer("127.0.0.2", u"SPR", Utf8Decode(kMotDePasseSPR), GP_Serveur);
  ASSERT_TRUE(serveur);
  ASSERT_TRUE(DemanderBaseEnLisantPeu(*serveur, ident));
  // Its first bytes come once the whole reply is queued.
  pollfd p{serveur->Socket, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 120'000), 1);

  std::mutex verrou;
  std::vector<std::unique_ptr<ClientBloquant>> attaquants;
  std::vector<std::thread> attaques;
  for (int adresse = 1; adresse <= 6; ++adresse) {
    attaques.emplace_back([&, source = "127.0.1." + std::to_string(adresse)] {
      Octets trame{1, 1};
      AjouterU32(trame, 1u << 20);
      trame.resize(1u << 20, 0x55);  // 6 bytes short of whole
      for (int i = 0; i < 30; ++i) {
        auto c = std::make_unique<ClientBloquant>(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1",
                                                  source.c_str());
        // Cut short when the controller closes it, or left there when it is not read.
        const timeval delai{0, 250'000};
        ::setsockopt(c->Socket, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
        c->Envoyer(trame);
        const std::lock_guard<std::mutex> garde(verrou);
        attaquants.push_back(std::move(c));
      }
    });
  }
  for (std::thread& t : attaques) t.join();
  // Those beyond the quarter of the budget wait unread, or are closed (refused, or let go when the
  // whole budget is passed): they read the end of their stream.
  std::vector<bool> fermes(attaquants.size(), false);
  int nombreFermes = 0, nonLus = 0;
  for (const auto fin = Horloge::now() + std::chrono::seconds(60); nombreFermes + nonLus < 180 - 48 && Horloge::now() < fin;) {
    nombreFermes += static_cast<int>(CompterFermes(attaquants, fermes));
    nonLus = SocketsNonLus(controleur, FPort, 64 * 1024);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_GE(nombreFermes + nonLus, 180 - 48) << nombreFermes << " connections closed, " << nonLus << " unread";

  RecevoirBaseEntiere(*serveur, kUtilisateurs);
  auto [voisin, identVoisin] = Loguer("127.0.0.3");
  EXPECT_TRUE(voisin);
  const long pic = StatutKio(controleur, "VmHWM");
  EXPECT_LT(pic - avant, 256 * 1024) << "VmHWM " << avant << " KiB before, " << pic << " KiB after";
  attaquants.clear();
  Arreter(controleur);
}

// Peers logged in with an ordinary account (the web service's user, no administrator), each holding
// 1 MiB of a frame it never finishes: past their account's share of the budget the one holding the
// most goes, the others at the delay of their frame; the data server's whole base arrives whole.
TEST_F(OctetsTenus, DesPairsLoguesQuiTiennentDesTramesNeCoupentPasLaBaseQuUnServeurRecoit) {
  constexpr Integer kUtilisateurs = 10'000;
  EcrireBase(kUtilisateurs);
  const pid_t controleur = Demarrer();
  const long avant = StatutKio(controleur, "VmHWM");
  std::vector<std::unique_ptr<ClientBloquant>> teneurs;
  Octets trame{1, 1};
  AjouterU32(trame, 1u << 20);
  trame.resize(1u << 20, 0x55);  // 6 bytes short of whole
  for (int i = 0; i < 24; ++i) {
    // An address each: the report of one that goes shuts its own address out alone.
    const std::string source = "127.0.2." + std::to_string(1 + i);
    auto [c, ident] = Loguer(source.c_str(), kLoginServiceWeb, kMotDePasseServiceWeb, GP_ServiceWeb);
    ASSERT_TRUE(c) << i;
    const timeval delai{0, 250'000};
    ::setsockopt(c->Socket, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
    c->Envoyer(trame);
    teneurs.push_back(std::move(c));
  }
  auto [serveur, ident] = Loguer("127.0.0.2", u"SPR", Utf8Decode(kMotDePasseSPR), GP_Serveur);
  ASSERT_TRUE(serveur);
  ASSERT_TRUE(DemanderBaseEnLisantPeu(*serveur, ident));
  // Every holder goes: most at once past their share, the last at the delay of its frame.
  std::vector<bool> fermes(teneurs.size(), false);
  std::size_t nombreFermes = 0;
  for (const auto fin = Horloge::now() + std::chrono::seconds(120); nombreFermes < teneurs.size() && Horloge::now() < fin;) {
    nombreFermes += CompterFermes(teneurs, fermes);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(nombreFermes, teneurs.size());
  RecevoirBaseEntiere(*serveur, kUtilisateurs);
  const long pic = StatutKio(controleur, "VmHWM");
  EXPECT_LT(pic - avant, 256 * 1024) << "VmHWM " << avant << " KiB before, " << pic << " KiB after";
  // Their reports shut the holders' address out; another address logs in.
  auto [voisin, identVoisin] = Loguer("127.0.0.3");
  EXPECT_TRUE(voisin);
  teneurs.clear();
  Arreter(controleur);
}

// Three data servers ask for the whole base (some 120 MB of reply, a frame of some 90 MB that hardly
// compresses). The first never reads: at the next one's turn its queue goes, told to come back,
// and the event journal says which connection and why. The second reads at about 1 MB/s with a
// pause of 3 s after each MiB, as a server on a slow link: it is never let go, neither at the
// third's turn nor once the third's reply is counted beyond the budget of bytes held beside its
// queue. The third gets its base meanwhile; then the second reads the rest of its own, whole.
TEST_F(OctetsTenus, UnServeurQuiLitLentementNEstPasCongediPourLaBaseDUnAutre) {
  constexpr Integer kUtilisateurs = 60'000;
  EcrireBase(kUtilisateurs, 2'000);
  const pid_t controleur = Demarrer();
  const auto serveur = [&](const char* ASource) { return Loguer(ASource, u"SPR", Utf8Decode(kMotDePasseSPR), GP_Serveur); };
  auto [muet, identMuet] = serveur("127.0.0.2");
  auto [lent, identLent] = serveur("127.0.0.3");
  auto [autre, identAutre] = serveur("127.0.0.4");
  ASSERT_TRUE(muet && lent && autre);
  ASSERT_TRUE(DemanderBaseEnLisantPeu(*muet, identMuet));
  // Its reply is queued before the next one is asked for.
  pollfd p{muet->Socket, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 400'000), 1);
  // Its system keeps little ahead of what it reads, as a slow link does: the controller's socket
  // takes bytes only as it reads them.
  const int petit = 128 * 1024;
  ::setsockopt(lent->Socket, SOL_SOCKET, SO_RCVBUF, &petit, sizeof petit);
  TCommandeRecupererBaseUtilisateurs demande;
  ASSERT_TRUE(lent->Commander(identLent, demande, true));

  std::atomic<bool> vite{false};
  std::atomic<std::size_t> lus{0};
  const int socketLent = lent->Socket;
  std::thread lecture([&, &client = *lent] {
    Octets d(64 * 1024);
    std::size_t dansLeMio = 0;
    while (!(client.Recu.size() >= 6 && client.Recu.size() >= 6 + LireU32(client.Recu, 2))) {
      // Its reply may take minutes to be made on a loaded machine.
      pollfd q{client.Socket, POLLIN, 0};
      if (::poll(&q, 1, 400'000) != 1) return;
      const ssize_t n = ::recv(client.Socket, d.data(), d.size(), 0);
      if (n <= 0) return;
      client.Recu.insert(client.Recu.end(), d.begin(), d.begin() + n);
      lus += static_cast<std::size_t>(n);
      if (vite) continue;
      // About 1 MB a second, then a pause of 3 s after each MiB.
      std::this_thread::sleep_for(std::chrono::milliseconds(62 * n / static_cast<ssize_t>(d.size())));
      dansLeMio += static_cast<std::size_t>(n);
      if (dansLeMio >= (1u << 20)) {
        dansLeMio = 0;
        for (int i = 0; i < 30 && !vite; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  });
  // Ended whatever happens below: a failed step stops the reading.
  const std::shared_ptr<void> finLecture(nullptr, [&](void*) {
    if (!lecture.joinable()) return;
    vite = true;
    ::shutdown(socketLent, SHUT_RDWR);
    lecture.join();
  });
  // The third asks once the second has read for a second.
  const auto fin = Horloge::now() + std::chrono::seconds(400);
  while (lus < (1u << 20) && Horloge::now() < fin) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_GE(lus, 1u << 20) << "the slow server got no reply to read";
  ASSERT_TRUE(autre->Commander(identAutre, demande, true));
  ASSERT_NO_FATAL_FAILURE(RecevoirBaseEntiere(*autre, kUtilisateurs));
  const std::size_t lusAvant = lus;
  vite = true;
  lecture.join();
  // The other did not wait for the slow one's transfer: at its pace (about 0.25 MiB/s) the slow one
  // was still reading, however long the machine took to make the other's reply.
  ASSERT_GE(lent->Recu.size(), 6u);
  EXPECT_LT(lusAvant, 6 + LireU32(lent->Recu, 2)) << "the slow server had read its whole base before the other had its own";
  ASSERT_NO_FATAL_FAILURE(RecevoirBaseEntiere(*lent, kUtilisateurs));

  // The silent one was let go, and the journal says so; the slow one was not.
  const std::string journal = JournalEvenements();
  EXPECT_NE(journal.find("QueueAbandonnee"), std::string::npos) << journal;
  EXPECT_NE(journal.find("Connexion #" + std::to_string(identMuet) + " (127.0.0.2)"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("Connexion #" + std::to_string(identLent) + " "), std::string::npos) << journal;
  Arreter(controleur);
}

TEST_F(OctetsTenus, UnPairQuiNeLitPasEstCongedieQuandSaQueueDepasseSaBorne) {
  EcrireBase(30'000);
  const pid_t controleur = Demarrer();
  const long repos = StatutKio(controleur, "VmRSS");
  // A data server that asks for the whole base twelve times and reads nothing: some 50 MB of
  // replies, far more than its queue's bound and what the system's buffers take.
  constexpr std::size_t kDemandes = 12;
  auto [muet, identMuet] = Loguer("127.0.0.2", u"SPR", Utf8Decode(kMotDePasseSPR), GP_Serveur);
  ASSERT_TRUE(muet);
  for (std::size_t i = 0; i < kDemandes; ++i) {
    TCommandeRecupererBaseUtilisateurs base;
    const Octets m = Message(OrdreEnvoyerOrdreReseau, identMuet, GE_Unique,
                             ChargeOrdre(identMuet, GE_Unique, base.NomOrdre(), 0, 8,
                                         SerialiserRequeteOrdre(base, nullptr, true), 1));
    ASSERT_TRUE(muet->Envoyer(TrameChiffree(muet->Cle, m)));
  }
  // Another peer logs in meanwhile: the whole-base transfers wait their turn one at a time, so it
  // does not wait for them all.
  auto [voisin, identVoisin] = Loguer("127.0.0.3");
  EXPECT_TRUE(voisin);
  // Its transfers come one after the other while it reads nothing, until one finds the last
  // reply still waiting in its queue: the controller lets it go.
  EXPECT_TRUE(AttendreFermeture(identMuet, 240)) << "the controller kept the connection";

  // It is told to come back, then its connection ends: what it reads ends with the notice.
  std::optional<MessageLu> dernier;
  std::size_t recus = 0;
  muet->DelaiMs = 60000;
  while (auto m = muet->Recevoir()) {
    ++recus;
    dernier = m;
    if (m->Ordre == OrdreDeconnexion) break;
  }
  ASSERT_TRUE(dernier) << recus << " messages read";
  EXPECT_EQ(dernier->Ordre, OrdreDeconnexion) << recus << " messages read";
  ASSERT_EQ(dernier->Parametre.size(), 16u);
  EXPECT_EQ(dernier->Parametre[0], MDA_DeconnexionParAdministrateurAvantRedemarrage);
  EXPECT_LE(recus, kDemandes);
  Octets reste(4096);
  pollfd p{muet->Socket, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 30000), 1);
  EXPECT_LE(::recv(muet->Socket, reste.data(), reste.size(), 0), 0) << "the connection stays open";

  muet.reset();
  const long rss = AttendreResidentSous(controleur, repos + 48 * 1024);
  EXPECT_LE(rss, repos + 48 * 1024) << "VmRSS " << repos << " KiB before, " << rss << " KiB after";
  Arreter(controleur);
}

// The first whole base asked after a start is exported as the base stands, its file and the
// journal of the changes beside it left as they are: the journal is not folded into the file for
// it (a whole write of the base on the main loop, which held every other request meanwhile).
TEST_F(OctetsTenus, LaPremiereBaseDemandeeApresUnDemarrageNEcritPasLeFichier) {
  constexpr Integer kUtilisateurs = 2'000;
  EcrireBase(kUtilisateurs);
  const pid_t controleur = Demarrer();
  // A change, appended to the journal beside the base's file.
  const TChangeur changeur = ConnecterChangeur();
  ASSERT_TRUE(changeur.Utilisateurs);
  Cardinal n = 0;
  changeur.Utilisateurs->Creer(String(), u"Avant la base", String(), TypeLoginChiffre::DepuisTexte(u"avant-la-base"), GU_Standard, n);
  ASSERT_NE(n, 0u);
  const String journal = CheminBase() + u".journal";
  const std::string fichierAvant = Lire(CheminBase()), journalAvant = Lire(journal);
  ASSERT_FALSE(journalAvant.empty());

  auto [serveur, ident] = Loguer("127.0.0.3", u"SPR", Utf8Decode(kMotDePasseSPR), GP_Serveur);
  ASSERT_TRUE(serveur);
  TCommandeRecupererBaseUtilisateurs demande;
  ASSERT_TRUE(serveur->Commander(ident, demande, true));
  ASSERT_NO_FATAL_FAILURE(RecevoirBaseEntiere(*serveur, kUtilisateurs + 1));
  EXPECT_TRUE(Lire(CheminBase()) == fichierAvant) << "the base's file was written again for the export";
  EXPECT_EQ(Lire(journal), journalAvant);
  Arreter(controleur);
}

// A data server that asked for the whole base and reads none of it, then another that asks and
// reads: the second reply is not made while the first waits in its queue, unread and taking bytes
// still. It is made once the first stood still and went, as the two would pass the budget of
// bytes held: the controller never holds two such replies beside each other.
TEST_F(OctetsTenus, UneReponseLongueNEstPasFaiteTantQuUneAutreAttendNonLue) {
  ASSERT_NO_FATAL_FAILURE(ActiverTraceReseau());
  constexpr Integer kUtilisateurs = 60'000;
  EcrireBase(kUtilisateurs, 2'000);
  const pid_t controleur = Demarrer();
  const auto serveur = [&](const char* ASource) { return Loguer(ASource, u"SPR", Utf8Decode(kMotDePasseSPR), GP_Serveur); };
  auto [muet, identMuet] = serveur("127.0.0.2");
  auto [lecteur, identLecteur] = serveur("127.0.0.3");
  ASSERT_TRUE(muet && lecteur);
  ASSERT_TRUE(DemanderBaseEnLisantPeu(*muet, identMuet));
  // Its reply is queued: the other asks at once.
  pollfd p{muet->Socket, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 120'000), 1);
  TCommandeRecupererBaseUtilisateurs demande;
  ASSERT_TRUE(lecteur->Commander(identLecteur, demande, true));
  ASSERT_NO_FATAL_FAILURE(RecevoirBaseEntiere(*lecteur, kUtilisateurs));
  EXPECT_TRUE(AttendreFermeture(identMuet, 60)) << "the controller kept the silent one";
  Arreter(controleur);

  // In the trace: the silent one's record gone before the reader's reply was handed to be framed.
  const std::string trace = TraceReseau();
  const std::size_t parti = trace.find("Suppression du client #" + std::to_string(identMuet) + " --->");
  const std::size_t faite = trace.find("/#" + std::to_string(identLecteur) + ").RepondreOrdreReseau (OrdreReseau : " +
                                       Utf8Encode(demande.NomOrdre()) + "), pr");
  ASSERT_NE(parti, std::string::npos) << trace.substr(0, 4000);
  ASSERT_NE(faite, std::string::npos) << trace.substr(0, 4000);
  EXPECT_LT(parti, faite) << "the reader's reply was made beside the unread one";
  const std::string journal = JournalEvenements();
  EXPECT_NE(journal.find("Connexion #" + std::to_string(identMuet) + " (127.0.0.2)"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("Connexion #" + std::to_string(identLecteur) + " "), std::string::npos) << journal;
}

// Data servers that ask for the whole base once each and leave without reading, all asks made
// before the first reply is done: the controller sees each of them leave while it waits (its
// "Reseau" trace, turned on in the test's registry, says so), makes no reply for them (at most the
// one whose export was under way when they left, beside the one of the data server that reads
// afterwards and gets its whole base), comes back to its memory at rest and stops within a bound
// that only a stop held by their work would pass.
TEST_F(OctetsTenus, LesDemandesDeConnexionsPartiesNeSontPasFaitesEtNeRetiennentPasLArret) {
  ASSERT_NO_FATAL_FAILURE(ActiverTraceReseau());
  constexpr Integer kUtilisateurs = 30'000;
  EcrireBase(kUtilisateurs);
  const pid_t controleur = Demarrer();
  const long repos = StatutKio(controleur, "VmRSS");
  constexpr std::size_t kDemandeurs = 12;
  std::vector<std::pair<std::unique_ptr<ClientBloquant>, Integer>> demandeurs;
  for (std::size_t i = 0; i < kDemandeurs; ++i) {
    auto demandeur = Loguer(("127.0.4." + std::to_string(i + 1)).c_str(), u"SPR", Utf8Decode(kMotDePasseSPR), GP_Serveur);
    ASSERT_TRUE(demandeur.first) << i;
    TCommandeRecupererBaseUtilisateurs base;
    const Octets m = Message(OrdreEnvoyerOrdreReseau, demandeur.second, GE_Unique,
                             ChargeOrdre(demandeur.second, GE_Unique, base.NomOrdre(), 0, 8,
                                         SerialiserRequeteOrdre(base, nullptr, true), 1));
    ASSERT_TRUE(demandeur.first->Envoyer(TrameChiffree(demandeur.first->Cle, m)));
    demandeurs.push_back(std::move(demandeur));
  }
  std::vector<Integer> partis;
  for (auto& [client, ident] : demandeurs) {
    partis.push_back(ident);
    client.reset();
  }
  for (const Integer ident : partis) EXPECT_TRUE(AttendreFermeture(ident, 120)) << "#" << ident << " kept";
  // A data server that reads gets its whole base.
  auto [lecteur, identLecteur] = Loguer("127.0.4.100", u"SPR", Utf8Decode(kMotDePasseSPR), GP_Serveur);
  ASSERT_TRUE(lecteur);
  TCommandeRecupererBaseUtilisateurs demande;
  ASSERT_TRUE(lecteur->Commander(identLecteur, demande, true));
  RecevoirBaseEntiere(*lecteur, kUtilisateurs);
  lecteur.reset();
  const long rss = AttendreResidentSous(controleur, repos + 48 * 1024);
  EXPECT_LE(rss, repos + 48 * 1024) << "VmRSS " << repos << " KiB before, " << rss << " KiB after";
  // The stop: a generous bound, far below what the replies of the departed would take.
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  int statut = -1;
  const auto fin = Horloge::now() + std::chrono::seconds(60);
  while (::waitpid(controleur, &statut, WNOHANG) == 0 && Horloge::now() < fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const bool arrete = Horloge::now() < fin || ::waitpid(controleur, &statut, WNOHANG) == controleur;
  if (!arrete) ::kill(controleur, SIGKILL);
  EXPECT_TRUE(arrete) << "the stop took more than 60 s";
  Attendre(controleur);
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << Lire(FRacine + "/erreurs");

  const std::string trace = TraceReseau();
  ASSERT_FALSE(trace.empty()) << "no network trace";
  const auto compter = [&trace](const std::string& ATexte) {
    std::size_t n = 0;
    for (std::size_t p = trace.find(ATexte); p != std::string::npos; p = trace.find(ATexte, p + 1)) ++n;
    return n;
  };
  std::size_t vus = 0;
  for (const Integer ident : partis) vus += compter("Client #" + std::to_string(ident) + " suspendu : son pair est parti") != 0;
  // The one whose reply was done before it left was read again, its end seen as usual.
  EXPECT_GE(vus, kDemandeurs - 1) << trace.substr(0, 4000);
  // Each reply made is traced as it is handed to be framed ("..., préparée à part").
  const std::size_t faites = compter("(OrdreReseau : " + Utf8Encode(TCommandeRecupererBaseUtilisateurs().NomOrdre()) + "), pr");
  EXPECT_GE(faites, 1u) << "the reader's reply is not in the trace";
  EXPECT_LE(faites, 2u) << "replies made for the departed";
}

}  // namespace
