// Network orders sent to the built controller's UDP port: nobody is logged in over UDP, so an order
// whose class may not come that way gets the forced reply, one that no class can run is answered
// that it cannot be passed on, and one sent for all connections is not run; the replies come back
// to the sender by UDP.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <thread>

#include "comm/trame/InfosEchange.h"
#include "foundation/support/String.h"
#include "tests/comm/CodecEssai.h"
#include "tests/comm/OrdresEssai.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

using essai::Octets;

class OrdresUdp : public ControleurSV {};

TEST_F(OrdresUdp, UnOrdreEnvoyeParUdpEstReponduParUdpSelonCeQuIlPeutFaire) {
  const int portUdp = PortLibre(SOCK_DGRAM);
  PoserParametres(false, std::string(), portUdp);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");

  const SocketUdpBouclage udp(portUdp);
  const int s = udp.Socket;
  // An order of that name (its body names it too) for connection 42, which is not this sender.
  const auto envoyer = [&](const std::string& ANom, Byte AGenre, Integer AInterlocuteur) {
    const TBytes corps = essai::CorpsNommant(ANom, true);
    udp.Envoyer(essai::TrameCompressee(essai::Message(
        OrdreEnvoyerOrdreReseau, 42, AGenre, essai::ChargeOrdre(42, AGenre, Utf8Decode(ANom), 0, AInterlocuteur, corps))));
  };
  const auto reponse = [&](int AMillisecondes) -> std::optional<essai::ReponseLue> {
    pollfd p{s, POLLIN, 0};
    if (::poll(&p, 1, AMillisecondes) != 1) return std::nullopt;
    Octets recu(65536);
    const ssize_t n = ::recv(s, recu.data(), recu.size(), 0);
    recu.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    const auto m = essai::DecoderTrame(recu);
    if (!m || m->Ordre != OrdreRepondreOrdreReseau) return std::nullopt;
    return essai::LireChargeReponse(m->Parametre);
  };

  // A login order: it needs a TCP connection, and is refused here.
  envoyer("TSeLoguer", GE_Unique, 8);
  auto r = reponse(5000);
  ASSERT_TRUE(r) << Lire(FRacine + "/erreurs");
  EXPECT_EQ(r->Nom, u"TOrdreDeclencherException");
  EXPECT_EQ(essai::MessageException(r->Corps), u" Réponse forcée sur requete non autorisée");
  // A class the controller does not have, broadcast: nobody can run it.
  envoyer("TOrdreInconnu", GE_Diffusion, 12);
  r = reponse(5000);
  ASSERT_TRUE(r);
  EXPECT_EQ(essai::MessageException(r->Corps),
            u"Impossible de retransmettre l'ordre réseau au destinataire approprié (non actif) !");
  // For all connections: not handled over UDP, no reply.
  envoyer("TOrdreInconnu", GE_TousConnectes, 12);
  EXPECT_FALSE(reponse(500));
  ::close(s);

  EXPECT_TRUE(Repond(FPort));
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
