// What peers that never logged in can make the built controller do: three connections sending
// frames of 200 MiB leave its memory small, and a presence signal sent to its UDP port once it runs
// (anyone may send one, from any address) does not stop it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/comm/CodecEssai.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

using essai::Octets;

int Connecter(int APort) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(APort));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A send that would wait longer gives up: the test never hangs on a peer that stopped reading.
  const timeval delai{10, 0};
  ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

class BudgetAvantLogin : public ControleurSV {};

TEST_F(BudgetAvantLogin, TroisConnexionsNonLogueesEnvoyantDesTramesDe200MioLaissentLaMemoirePetite) {
  SansQuarantaine();
  PoserParametres(false);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  const long avant = StatutKio(controleur, "VmHWM");
  ASSERT_GT(avant, 0);

  constexpr std::uint32_t kTaille = 0xC800000;  // the largest frame the wire allows
  std::vector<std::thread> envois;
  std::atomic<std::uint64_t> envoyes{0};
  for (int i = 0; i < 3; ++i) {
    envois.emplace_back([&] {
      const int s = Connecter(FPort);
      if (s < 0) return;
      Octets entete{1, 1};
      essai::AjouterU32(entete, kTaille);
      const Octets morceau(1024 * 1024, 0);
      bool ok = ::send(s, entete.data(), entete.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(entete.size());
      for (std::uint32_t fait = 0; ok && fait < kTaille; fait += morceau.size()) {
        const ssize_t n = ::send(s, morceau.data(), morceau.size(), MSG_NOSIGNAL);
        ok = n > 0;
        if (ok) envoyes += static_cast<std::uint64_t>(n);
      }
      ::close(s);
    });
  }
  for (std::thread& t : envois) t.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const long pic = StatutKio(controleur, "VmHWM");
  EXPECT_LT(pic - avant, 32 * 1024) << "VmHWM " << avant << " KiB before, " << pic << " KiB after, " << envoyes
                                    << " bytes sent";
  // It still serves.
  EXPECT_TRUE(Repond(FPort));
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

TEST_F(BudgetAvantLogin, UnSignalDePresenceRecuEnCoursDeMarcheNArretePasLeControleur) {
  // UDP on a port of its own beside the TCP one.
  const int portUdp = PortLibre(SOCK_DGRAM);
  PoserParametres(false, std::string(), portUdp);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  // Past the short wait for answers to its own request at activation.
  std::this_thread::sleep_for(std::chrono::seconds(4));

  const SocketUdpBouclage udp(portUdp);
  const int s = udp.Socket;
  const auto envoyer = [&](const Octets& ATrame) { udp.Envoyer(ATrame); };
  // The 21 bytes of a presence signal.
  const Octets signal = essai::TrameCompressee(essai::Message(2, 0, 2));
  envoyer(signal);
  // A presence request after it is still answered, and the TCP port still accepts.
  envoyer(essai::TrameCompressee(essai::Message(1, 0, 0, Octets(12, 0))));
  // A controller under the sanitizers on a loaded machine may take seconds to answer: only a
  // failing one waits the minute out.
  pollfd p{s, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 60000), 1) << Lire(FRacine + "/erreurs");
  Octets recu(65536);
  const ssize_t n = ::recv(s, recu.data(), recu.size(), 0);
  ASSERT_GT(n, 0);
  recu.resize(static_cast<std::size_t>(n));
  const auto m = essai::DecoderTrame(recu);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, 2u);
  ::close(s);
  EXPECT_TRUE(Repond(FPort));
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
