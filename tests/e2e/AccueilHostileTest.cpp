// What hostile peers can do to the built controller's intake over TCP, while honest ones come in:
// connections that send one byte and close reach nothing beyond the intake (the peers of fresh
// addresses, the owner's logins and refused identifications all get in or their answer); silent
// connections reopened from many addresses, or from the addresses two ordinary accounts logged in
// from, hold every place they may and still a newcomer holding nothing (a fresh peer, the site's
// known peer) gets in at once; an address the blacklist shuts out gets no frame, and its silent
// connections go as soon as it is shut out; a connection streaming empty frames keeps no one from
// their identifier nor their login, and goes at its delay; first frames cut just short of their
// end, from thousands of connections, leave the controller's memory where it was; the site's
// known peer logs in at once while strangers' whole frames queue for their turn.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/BaseServiceWebEssai.h"
#include "tests/e2e/ConnexionsEphemeresEssai.h"
#include "tests/e2e/PairsNouveauxEssai.h"
#include "tests/e2e/TenantsMuets.h"

using namespace e2e;

namespace {

// A connection from ASource that sends AEnvoi once accepted, then closes; false when not made.
bool ConnecterEnvoyerFermer(int APort, const std::string& ASource, const Octets& AEnvoi) {
  ClientBloquant c(static_cast<Word>(APort), std::function<void()>{}, "127.0.0.1", ASource.c_str());
  return c.Socket >= 0 && c.Envoyer(AEnvoi);
}

class AccueilHostile : public ConnexionsEphemeres {
 protected:
  // Whether AClient's connection ends within ALimite (what it still received in *ARecu).
  static bool Ferme(ClientBloquant& AClient, std::chrono::seconds ALimite, Octets* ARecu = nullptr) {
    if (AClient.Socket < 0) return true;
    for (const auto fin = Horloge::now() + ALimite; Horloge::now() < fin;) {
      pollfd p{AClient.Socket, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      Byte d[4096];
      const ssize_t n = ::recv(AClient.Socket, d, sizeof d, 0);
      if (n <= 0) return true;
      if (ARecu != nullptr) ARecu->insert(ARecu->end(), d, d + n);
    }
    return false;
  }
  // A peer of ASource that identifies with a login the base does not know is answered so, on its
  // first connection.
  bool IdentificationRefuseeRepondue(const std::string& ASource) {
    ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource.c_str());
    c.DelaiMs = 60000;
    const auto ident = AnnoncerClient(c, GP_Client);
    if (!ident) return false;
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"PERSONNE", u"rien", u"", u"");
    TDemanderIdentification id;
    const Octets bloc = etat.BlocIdentification(u"PERSONNE");
    id.Bloc = TBytes(bloc.begin(), bloc.end());
    const auto r = c.Demander(*ident, id);
    return r && LireReponseIdentification(r->Corps).Resultat == LoginInconnu;
  }
  // A peer of ASource logs in as the web service's user ALogin (its password AMotDePasse).
  bool LoginServiceWeb(const std::string& ASource, const String& ALogin, const String& AMotDePasse) {
    ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource.c_str());
    c.DelaiMs = 60000;
    const auto ident = AnnoncerClient(c, GP_ServiceWeb);
    if (!ident) return false;
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(ALogin, AMotDePasse, u"", u"");
    return LoginComplet(c, *ident, etat, ALogin);
  }
  // 50 fresh peers of 127.12.0.x, 200 ms apart, trying once a second: the tries of each, sorted.
  std::vector<EssaisPair> PairsFrais(std::string& AEssais) {
    const std::vector<EssaisPair> pairs = PairsNouveaux(
        50, [](int i) { return "127.12.0." + std::to_string(1 + i); }, std::chrono::milliseconds(200), 5,
        [this](const std::string& ASource) { return Login(ASource); });
    for (int e : EssaisTries(pairs)) AEssais += std::to_string(e) + " ";
    return pairs;
  }
  static std::vector<std::string> Sources(const std::string& APrefixe, int ANombre) {
    std::vector<std::string> sources;
    for (int i = 0; i < ANombre; ++i) sources.push_back(APrefixe + std::to_string(i / 250) + "." + std::to_string(1 + i % 250));
    return sources;
  }
  // The test's own descriptors up to its hard limit: it holds thousands of connections.
  static void DescripteursAuMax() {
    rlimit l{};
    ::getrlimit(RLIMIT_NOFILE, &l);
    l.rlim_cur = l.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &l);
  }
  // The controller's resident memory once two samples a second apart differ by less than 1 MiB
  // (KiB; 20 s at most).
  static long ResidentApaise(pid_t AControleur) {
    long avant = StatutKio(AControleur, "VmRSS");
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const long maintenant = StatutKio(AControleur, "VmRSS");
      if (std::labs(maintenant - avant) < 1024) return maintenant;
      avant = maintenant;
    }
    return avant;
  }
  void Arreter(pid_t AControleur) {
    ASSERT_EQ(::kill(AControleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(AControleur), 0) << Lire(FRacine + "/erreurs");
  }
};

// Two threads connect from 2,000 addresses, send one byte and close, as fast as they can: that is
// no frame, so none of it reaches the main loop or the rate sources share, and the fresh peers, the
// owner's logins from fresh addresses and identifications refused from fresh addresses all come in
// (or get their answer) at their first or second try.
TEST_F(AccueilHostile, UnOctetPuisLaFermetureNeFranchitPasLAccueil) {
  const pid_t controleur = Demarrer();
  std::atomic<bool> fin{false};
  std::atomic<unsigned> faites{0};
  std::vector<std::thread> flux;
  for (int t = 0; t < 2; ++t)
    flux.emplace_back([&, t] {
      for (unsigned n = t; !fin; n += 2) {
        const std::string source = "127.9." + std::to_string(n / 250 % 8) + "." + std::to_string(1 + n % 250);
        if (ConnecterEnvoyerFermer(FPort, source, Octets{1})) ++faites;
      }
    });
  for (const auto limite = Horloge::now() + std::chrono::seconds(30); faites < 2000 && Horloge::now() < limite;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const unsigned avant = faites;
  const auto debut = Horloge::now();
  int proprietaire = 0, refusees = 0;
  for (int i = 0; i < 6; ++i) {
    proprietaire += Login("127.13.0." + std::to_string(1 + i)) ? 1 : 0;
    refusees += IdentificationRefuseeRepondue("127.13.1." + std::to_string(1 + i)) ? 1 : 0;
  }
  std::string essais;
  const std::vector<EssaisPair> pairs = PairsFrais(essais);
  const double cadence = (faites - avant) / std::chrono::duration<double>(Horloge::now() - debut).count();
  fin = true;
  for (std::thread& f : flux) f.join();
  // Slower than twice the rate sources share, the flood would not keep anyone out anyway.
  EXPECT_GT(cadence, 1000.0) << "the flood was too slow to show anything";
  EXPECT_EQ(proprietaire, 6) << "the owner's logins from fresh addresses";
  EXPECT_EQ(refusees, 6) << "refused identifications answered";
  EXPECT_GE(LoguesEn(pairs, 2), 48) << "tries: " << essais << "; flood " << cadence << " connections/s";
  Arreter(controleur);
}

// The controller may open 2,304 descriptors: 1,024 places before login, 768 of them for sources not
// known. 48 fresh addresses hold 32 silent connections each, each reopened 250 ms after it is
// closed: the places are theirs, and still each fresh peer (holding none) takes the place of the
// oldest connection of an address holding the most, at its first or second try.
TEST_F(AccueilHostile, DesConnexionsMuettesDeCentainesDAdressesNeGardentPasLaPlaceDesNouveaux) {
  FLimiteDescripteurs = 2304;
  const pid_t controleur = Demarrer();
  TenantsMuets tenants(FPort, Sources("127.20.", 48), 32, std::chrono::milliseconds(250));
  // (Those that gave their place up are opened again 250 ms later: a few are always on their way.)
  for (const auto limite = Horloge::now() + std::chrono::seconds(60); tenants.Tenues() < 700 && Horloge::now() < limite;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_GE(tenants.Tenues(), 700) << "the silent connections hold the places of sources not known";
  std::string essais;
  const std::vector<EssaisPair> pairs = PairsFrais(essais);
  EXPECT_GE(LoguesEn(pairs, 2), 48) << "tries: " << essais << "; " << tenants.Tenues() << " held";
  EXPECT_GE(tenants.Tenues(), 600) << "the attack held on";
  Arreter(controleur);
}

// Two ordinary accounts log in from 32 addresses each, which makes them known sources, and then
// hold 32 silent connections from each, reopened a second after each close: an account's addresses
// hold a sixteenth of the places kept for known sources (16 of 256), so the site's known peer logs
// in every time it tries and the fresh peers come in at once.
TEST_F(AccueilHostile, LesAdressesDeDeuxComptesNeGardentPasLesPlacesDesPairsConnus) {
  FLimiteDescripteurs = 2304;
  EcrireBaseServiceWeb(*this, 2, 0, true);
  const pid_t controleur = Demarrer();
  ASSERT_TRUE(Login()) << "the site's peer logged in before";
  const std::vector<std::string> premier = Sources("127.30.", 32), second = Sources("127.31.", 32);
  for (const std::string& s : premier) ASSERT_TRUE(LoginServiceWeb(s, kLoginServiceWeb, kMotDePasseServiceWeb)) << s;
  for (const std::string& s : second) ASSERT_TRUE(LoginServiceWeb(s, banc::LoginGenere(1), banc::MotDePasseGenere(1))) << s;
  std::vector<std::string> toutes = premier;
  toutes.insert(toutes.end(), second.begin(), second.end());
  TenantsMuets tenants(FPort, toutes, 32, std::chrono::milliseconds(1000));
  for (const auto limite = Horloge::now() + std::chrono::seconds(60); tenants.Ouvertures() < 4096 && Horloge::now() < limite;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_GE(tenants.Ouvertures(), 4096u);
  EXPECT_LE(tenants.Tenues(), 2 * 16 + 8) << "each account holds its share";
  int site = 0;
  for (int i = 0; i < 10; ++i) site += Login() ? 1 : 0;
  EXPECT_EQ(site, 10) << "the site's known peer";
  std::string essais;
  const std::vector<EssaisPair> pairs = PairsFrais(essais);
  EXPECT_GE(LoguesEn(pairs, 2), 48) << "tries: " << essais;
  Arreter(controleur);
}

// An address shut out by a bad frame: its silent connections are closed long before their
// delay, and its next connection is closed at its accept, before any frame is sent to it.
TEST_F(AccueilHostile, UneAdresseBlacklisteeNeRecoitAucuneTrame) {
  const pid_t controleur = Demarrer();
  std::vector<std::unique_ptr<ClientBloquant>> muettes;
  for (int i = 0; i < 5; ++i) {
    muettes.push_back(std::make_unique<ClientBloquant>(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1",
                                                       "127.40.0.1"));
    muettes.back()->DelaiMs = 60000;
    const auto m = muettes.back()->Recevoir();
    ASSERT_TRUE(m && m->Ordre == OrdreIdentConnexion) << i;
  }
  // A frame of a version the controller does not know: scored 500 points, which shuts it out.
  ASSERT_TRUE(ConnecterEnvoyerFermer(FPort, "127.40.0.1", Octets{2, 1, 0, 0, 0, 0}));
  // Closed when it is shut out, not at the end of their 30 s.
  const auto debut = Horloge::now();
  for (const auto& c : muettes) EXPECT_TRUE(Ferme(*c, std::chrono::seconds(60))) << "a silent connection stays";
  EXPECT_LT(Horloge::now() - debut, std::chrono::seconds(20));
  for (int i = 0; i < 3; ++i) {
    ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", "127.40.0.1");
    Octets recu;
    EXPECT_TRUE(Ferme(c, std::chrono::seconds(60), &recu));
    EXPECT_TRUE(recu.empty()) << recu.size() << " bytes sent to a blacklisted address";
  }
  EXPECT_TRUE(Login()) << "another address is served";
  Arreter(controleur);
}

// A connection streams empty frames (version 1, format 1, length 0) as fast as its socket takes
// them: an empty frame is no first frame, so the intake reads it a bounded amount a turn and
// serves every other connection and the accepts between. A new connection each second gets its
// identifier within 2 s, the site's known peer logs in within 2 s each time, the fresh peers at
// their first or second try, and the stream is closed at its delay (30 s from its accept).
TEST_F(AccueilHostile, UnFluxDeTramesVidesNeRetientPersonne) {
  const pid_t controleur = Demarrer();
  ASSERT_TRUE(Login()) << "the site's peer logged in before";
  ClientBloquant flux(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", "127.50.0.1");
  flux.DelaiMs = 60000;
  const auto m = flux.Recevoir();
  ASSERT_TRUE(m && m->Ordre == OrdreIdentConnexion);
  const auto accepte = Horloge::now();
  const timeval delai{1, 0};
  ::setsockopt(flux.Socket, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
  std::atomic<bool> fin{false}, ferme{false};
  std::atomic<double> fermeApres{0};
  std::atomic<unsigned long long> envoyes{0};
  std::thread envoi([&] {
    Octets vides;
    for (int i = 0; i < 4096; ++i) vides.insert(vides.end(), {1, 1, 0, 0, 0, 0});
    while (!fin) {
      const ssize_t n = ::send(flux.Socket, vides.data(), vides.size(), MSG_NOSIGNAL);
      if (n > 0) envoyes += static_cast<unsigned long long>(n);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        fermeApres = std::chrono::duration<double>(Horloge::now() - accepte).count();
        ferme = true;
        return;
      }
    }
  });
  // A new connection a second, each awaiting its identifier.
  int sondes = 0, identifiees = 0;
  double plusLongue = 0;
  std::thread sondage([&] {
    for (int i = 0; i < 10; ++i) {
      const auto debut = Horloge::now();
      ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1",
                       ("127.50.1." + std::to_string(1 + i)).c_str());
      c.DelaiMs = 10000;
      const auto r = c.Recevoir();
      const double s = std::chrono::duration<double>(Horloge::now() - debut).count();
      ++sondes;
      if (r && r->Ordre == OrdreIdentConnexion && s <= 2) ++identifiees;
      plusLongue = std::max(plusLongue, s);
      std::this_thread::sleep_until(debut + std::chrono::seconds(1));
    }
  });
  int site = 0;
  double siteMax = 0;
  for (int i = 0; i < 5; ++i) {
    const auto debut = Horloge::now();
    const bool ok = Login();
    const double s = std::chrono::duration<double>(Horloge::now() - debut).count();
    siteMax = std::max(siteMax, s);
    site += ok && s < 2 ? 1 : 0;
  }
  std::string essais;
  const std::vector<EssaisPair> pairs = PairsFrais(essais);
  sondage.join();
  EXPECT_GT(envoyes.load(), 50'000u) << "the stream was too slow to show anything";
  EXPECT_EQ(identifiees, sondes) << "new connections identified within 2 s; the longest " << plusLongue << " s";
  EXPECT_EQ(site, 5) << "the site's known peer within 2 s; the longest " << siteMax << " s";
  EXPECT_GE(LoguesEn(pairs, 2), 48) << "tries: " << essais;
  // Closed at its delay, the empty frames counting for nothing.
  for (const auto limite = accepte + std::chrono::seconds(60); !ferme && Horloge::now() < limite;)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  fin = true;
  envoi.join();
  EXPECT_TRUE(ferme) << "the stream of empty frames is never closed";
  EXPECT_LT(fermeApres.load(), 45.0) << "closed long after its delay";
  Arreter(controleur);
}

// 80 addresses hold 32 connections each, each sending a header that announces 65,000 bytes and
// 64,999 of them, opened again as soon as it is closed: the bodies wait in their sockets (a body is
// read once whole), so the controller's memory stays within 64 MiB and the bound of the intake (32
// MiB) of what it was, and comes back within 64 MiB of it once they leave; the site's known peer
// and a fresh peer log in meanwhile.
TEST_F(AccueilHostile, DesPremieresTramesCourtesInacheveesNeGardentPasLaMemoire) {
  DescripteursAuMax();
  SansQuarantaine();
  FLimiteDescripteurs = 8192;
  const pid_t controleur = Demarrer();
  ASSERT_TRUE(Login()) << "the site's peer logged in before";
  const long repos = ResidentApaise(controleur);
  Octets trame{1, 1};
  essai::AjouterU32(trame, 65000);
  trame.resize(trame.size() + 64999, 0x5A);
  long pic = 0;
  {
    TenantsMuets tenants(FPort, Sources("127.51.", 80), 32, std::chrono::milliseconds(0),
                         [&trame](const unsigned char*, std::size_t) { return trame; });
    for (const auto limite = Horloge::now() + std::chrono::seconds(60); tenants.Tenues() < 2400 && Horloge::now() < limite;)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GE(tenants.Tenues(), 2400) << "the cut frames are held";
    for (const auto fin = Horloge::now() + std::chrono::seconds(10); Horloge::now() < fin;) {
      pic = std::max(pic, StatutKio(controleur, "VmRSS"));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(Login()) << "the site's known peer";
    EXPECT_TRUE(Login("127.52.0.1")) << "a fresh peer";
    EXPECT_GE(tenants.Tenues(), 2000) << "the attack held on";
  }
  EXPECT_LT(pic - repos, (64 + 32) * 1024) << "RSS " << repos << " KiB idle, " << pic << " KiB under the cut frames";
  long apres = StatutKio(controleur, "VmRSS");
  for (const auto limite = Horloge::now() + std::chrono::seconds(40); apres - repos >= 64 * 1024 && Horloge::now() < limite;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    apres = StatutKio(controleur, "VmRSS");
  }
  EXPECT_LT(apres - repos, 64 * 1024) << "RSS " << repos << " KiB idle, " << apres << " KiB after";
  Arreter(controleur);
}

// 48 addresses keep 32 connections each sending a whole host announcement, each closed at its
// answer and opened again: more whole first frames than the 500 a second sources not known share,
// so theirs queue for their turn. The site's known peer's first frame is handed over at once, ahead
// of them: its announcement is answered within a second every time, and it logs in.
TEST_F(AccueilHostile, LePairConnuNAttendPasDerriereLesTramesDEtrangers) {
  DescripteursAuMax();
  FLimiteDescripteurs = 8192;
  const pid_t controleur = Demarrer();
  ASSERT_TRUE(Login()) << "the site's peer logged in before";
  std::vector<double> durees;
  int logins = 0;
  unsigned ouvertes = 0;
  {
    // Each announces itself on its connection, as a peer does.
    const auto annonce = [](const unsigned char* AIdentifiant, std::size_t ALongueur) {
      const auto m = DecoderTrame(Octets(AIdentifiant, AIdentifiant + ALongueur));
      return TrameCompressee(MessageAnnonce(m ? m->Ident : 0, GP_Client));
    };
    TenantsMuets etrangers(FPort, Sources("127.53.", 48), 32, std::chrono::milliseconds(0), annonce, true);
    // The strangers' frames queue: more came than the shared rate let through.
    for (const auto limite = Horloge::now() + std::chrono::seconds(60); etrangers.Reponses() < 1500 && Horloge::now() < limite;)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GE(etrangers.Reponses(), 1500u) << "the strangers' frames are answered";
    for (int i = 0; i < 8; ++i) {
      ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", "127.0.0.1");
      c.DelaiMs = 30000;
      const auto debut = Horloge::now();
      EXPECT_TRUE(AnnoncerClient(c, GP_Client)) << i;
      durees.push_back(std::chrono::duration<double>(Horloge::now() - debut).count());
    }
    logins += Login() ? 1 : 0;
    ouvertes = etrangers.Ouvertures();
  }
  std::sort(durees.begin(), durees.end());
  std::string texte;
  for (double d : durees) texte += std::to_string(d) + " ";
  EXPECT_LT(durees.back(), 1.0) << "the known peer's announcements answered in (s): " << texte;
  EXPECT_EQ(logins, 1) << "the known peer logs in";
  EXPECT_GT(ouvertes, 3000u) << "the strangers kept coming";
  Arreter(controleur);
}

}  // namespace
