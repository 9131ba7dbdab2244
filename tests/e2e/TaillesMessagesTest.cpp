// What a logged-in peer may make the built controller hold: a frame longer than any order needs is
// refused from its header, and a small compressed message announcing tens of megabytes of an
// ordinary order (a zlib bomb) is refused before it is inflated; both are scored, which shuts
// their addresses out, the controller's memory stays small, and a peer of another address logs in
// meanwhile.
#include <gtest/gtest.h>


#include <atomic>
#include <thread>

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/ExclusionEssai.h"
#include "tests/e2e/MessagesGonflesEssai.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char16_t* kMotDePasseSobre = u"Mot de passe SPR";

class TaillesMessages : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
  }
  static ClientLogin SPR() {
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", kMotDePasseSobre, u"", u"");
    return etat;
  }
  // A peer of ASource logged in as the supervisor, and its connection identifier.
  std::pair<std::unique_ptr<ClientBloquant>, Integer> Loguer(const char* ASource) {
    auto c = std::make_unique<ClientBloquant>(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource);
    c->DelaiMs = 60000;
    const auto ident = AnnoncerClient(*c, GP_Client);
    if (!ident || !SeLoguer(*c, *ident, SPR(), u"SPR")) return {nullptr, 0};
    return {std::move(c), *ident};
  }
};

TEST_F(TaillesMessages, UneTropLongueTrameEtUneBombeZlibSontRefuseesSansGrossirLeControleur) {
  SansQuarantaine();
  const pid_t controleur = DemarrerAvecMotDePasseSPR(Utf8Encode(kMotDePasseSobre));
  auto [longue, identLongue] = Loguer("127.0.0.2");
  ASSERT_TRUE(longue);
  auto [bombe, identBombe] = Loguer("127.0.0.3");
  ASSERT_TRUE(bombe);
  const long avant = StatutKio(controleur, "VmHWM");
  ASSERT_GT(avant, 0);

  // 127.0.0.2 announces a frame of the largest length the wire allows and streams 48 MiB of it,
  // while a peer of 127.0.0.1 logs in.
  const timeval delai{10, 0};
  ::setsockopt(longue->Socket, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
  std::atomic<std::uint64_t> envoyes{0};
  std::thread envoi([&, s = longue->Socket] {
    Octets entete{1, GFD_Cryptees};
    AjouterU32(entete, 0xC800000);
    if (::send(s, entete.data(), entete.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(entete.size())) return;
    const Octets morceau(1024 * 1024, 0);
    for (int i = 0; i < 48; ++i) {
      const ssize_t n = ::send(s, morceau.data(), morceau.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      envoyes += static_cast<std::uint64_t>(n);
    }
  });
  auto [voisin, identVoisin] = Loguer("127.0.0.1");
  EXPECT_TRUE(voisin);
  envoi.join();
  ASSERT_NO_FATAL_FAILURE(AttendreExclusion(*longue));

  // 127.0.0.3 sends, under its session key, a network order of an ordinary class whose 60 MiB of
  // zeros compress to some 60 KiB.
  const Octets bombeZlib =
      TrameChiffree(bombe->Cle, Message(OrdreEnvoyerOrdreReseau, identBombe, GE_Unique,
                                        ChargeOrdre(identBombe, GE_Unique, u"TSeLoguer", 0, 8, TBytes(60 << 20, 0))));
  ASSERT_LT(bombeZlib.size(), 1u << 20);
  ASSERT_TRUE(bombe->Envoyer(bombeZlib));
  ASSERT_NO_FATAL_FAILURE(AttendreExclusion(*bombe));

  const long apres = StatutKio(controleur, "VmHWM");
  EXPECT_LT(apres - avant, 32 * 1024) << "VmHWM " << avant << " KiB before, " << apres << " KiB after, " << envoyes
                                      << " bytes of the long frame sent";
  // Still served, from another address.
  auto [encore, identEncore] = Loguer("127.0.0.4");
  EXPECT_TRUE(encore);
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

// Long messages from logged-in peers who may import a whole base: a service call whose 150 MiB of
// zeros do not make a call (its order ends long before its bytes do), and a message whose bytes
// inflate to one byte less than its header announces. Each is scored (its address shut out); the
// call is answered, and a peer of another address logs in meanwhile; the controller holds the long
// message once, not copies of it.
TEST_F(TaillesMessages, UnLongMessageMalFormeEstCompteEtLesAutresPairsSontServisPendantQuIlEstTraite) {
  SansQuarantaine();
  const pid_t controleur = DemarrerAvecMotDePasseSPR(Utf8Encode(kMotDePasseSobre));
  auto [grand, identGrand] = Loguer("127.0.0.2");
  ASSERT_TRUE(grand);
  auto [tronque, identTronque] = Loguer("127.0.0.3");
  ASSERT_TRUE(tronque);
  const long avant = StatutKio(controleur, "VmHWM");
  ASSERT_GT(avant, 0);

  constexpr std::size_t kGrand = 150u << 20;
  const Octets appel = TrameChiffree(grand->Cle, AppelGonfle(identGrand, kGrand));
  ASSERT_LT(appel.size(), 1u << 20);
  ASSERT_TRUE(grand->Envoyer(appel));
  // A peer of another address logs in while the call is inflated and read, before its answer
  // is awaited.
  std::optional<MessageLu> reponse;
  std::thread attente([&, c = grand.get()] { reponse = c->Recevoir(); });
  auto [voisin, identVoisin] = Loguer("127.0.0.1");
  attente.join();
  EXPECT_TRUE(voisin);
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->Ordre, OrdreRepondreOrdreReseau);
  ASSERT_NO_FATAL_FAILURE(AttendreExclusion(*grand));
  const long apres = StatutKio(controleur, "VmHWM");
  EXPECT_LT(apres - avant, static_cast<long>(kGrand / 1024 * 3 / 2))
      << "VmHWM " << avant << " KiB before, " << apres << " KiB after the long call";

  const Octets coupe = TrameChiffree(tronque->Cle, AppelGonfleTronque(identTronque, 24u << 20));
  ASSERT_TRUE(tronque->Envoyer(coupe));
  ASSERT_NO_FATAL_FAILURE(AttendreExclusion(*tronque));
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
