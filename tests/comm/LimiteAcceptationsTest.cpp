// The rates of accepts per source and in all, on a clock the test moves.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/ip/LimiteAcceptations.h"

namespace {

sockaddr_storage Pair(const char* AAdresse) {
  sockaddr_storage a{};
  if (inet_pton(AF_INET, AAdresse, &reinterpret_cast<sockaddr_in&>(a).sin_addr) == 1) {
    a.ss_family = AF_INET;
  } else {
    a.ss_family = AF_INET6;
    EXPECT_EQ(inet_pton(AF_INET6, AAdresse, &reinterpret_cast<sockaddr_in6&>(a).sin6_addr), 1) << AAdresse;
  }
  return a;
}

struct Limite : ::testing::Test {
  double Maintenant = 1000;
  TLimiteAcceptations L;
  void SetUp() override {
    L.Secondes = [this] { return Maintenant; };
    L.RafaleParSource = 4;
    L.ParSecondeParSource = 2;
    L.Rafale = 10;
    L.ParSeconde = 5;
  }
  // How many of AFois accepts of AAdresse pass now.
  int Acceptes(const char* AAdresse, int AFois) {
    int n = 0;
    for (int i = 0; i < AFois; ++i) n += L.Accepter(Pair(AAdresse)) ? 1 : 0;
    return n;
  }
};

// A source has its burst, then its rate; another source is not held by it.
TEST_F(Limite, ASourceHasItsBurstThenItsRate) {
  EXPECT_EQ(Acceptes("10.1.0.1", 6), 4);
  EXPECT_EQ(Acceptes("10.1.0.2", 1), 1);
  Maintenant += 1;
  EXPECT_EQ(Acceptes("10.1.0.1", 6), 2);
  EXPECT_EQ(L.Refusees(), 6u);
  Maintenant += 100;
  EXPECT_EQ(Acceptes("10.1.0.1", 6), 4) << "a full bucket again, never more than its burst";
}

// An IPv6 host holds a whole /64: its addresses are one source; the next /64 is another. An IPv4
// peer of the dual-stack socket and the IPv6 loopback count as their IPv4 address.
TEST_F(Limite, AnIpv6SourceIsItsSlash64AndMappedAddressesAreTheirIpv4) {
  struct Cas {
    const char* Premiere;
    const char* Seconde;
    bool MemeSource;
  };
  for (const Cas& c : {Cas{"2001:db8:1:2::1", "2001:db8:1:2:ffff:1:2:3", true}, Cas{"2001:db8:1:3::1", "2001:db8:1:4::1", false},
                       Cas{"::ffff:10.2.0.1", "10.2.0.1", true}, Cas{"::1", "127.0.0.1", true},
                       Cas{"10.3.0.1", "10.3.0.2", false}}) {
    Maintenant += 1000;
    EXPECT_EQ(Acceptes(c.Premiere, 4), 4) << c.Premiere;
    EXPECT_EQ(Acceptes(c.Seconde, 1), c.MemeSource ? 0 : 1) << c.Premiere << " then " << c.Seconde;
  }
}

// Many sources, each within its own rate, share one bucket; a source a connection logged in from
// lately is not limited.
TEST_F(Limite, UnknownSourcesShareOneBucketKnownOnesPassIt) {
  L.Connues.Noter(CleSourceAcceptation(Pair("10.9.9.9")), 1);
  int acceptes = 0;
  for (int i = 0; i < 30; ++i) acceptes += Acceptes(("10.4.0." + std::to_string(i + 1)).c_str(), 1);
  EXPECT_EQ(acceptes, 10);
  EXPECT_EQ(Acceptes("10.9.9.9", 40), 40) << "known: neither its burst nor the shared one";
  EXPECT_EQ(Acceptes("10.4.1.1", 1), 0);
  Maintenant += 1;
  acceptes = 0;
  for (int i = 0; i < 30; ++i) acceptes += Acceptes(("10.4.2." + std::to_string(i + 1)).c_str(), 1);
  EXPECT_EQ(acceptes, 5);
  // A source refused by the shared bucket kept its own token.
  Maintenant += 100;
  EXPECT_EQ(Acceptes("10.4.1.1", 4), 4);
}

// Sources whose bucket is full again are forgotten; past the most kept, a new source is weighed by
// the shared bucket alone.
TEST_F(Limite, SourcesFullAgainAreForgottenAndTheirNumberIsBounded) {
  L.SourcesRetenues = 8;
  L.Rafale = 1000;
  for (int i = 0; i < 20; ++i) Acceptes(("10.5.0." + std::to_string(i + 1)).c_str(), 1);
  EXPECT_EQ(L.SourcesSuivies(), 8u);
  EXPECT_EQ(Acceptes("10.5.1.1", 10), 10) << "not kept: its own burst does not hold it";
  Maintenant += 60;
  Acceptes("10.5.2.1", 1);
  EXPECT_EQ(L.SourcesSuivies(), 1u);
}

// An IPv6 /64 a connection logged in from is known as an IPv4 address is: any address of it comes
// in unlimited; the next /64 is weighed as any unknown source.
TEST_F(Limite, AnIpv6Slash64ThatLoggedInIsKnown) {
  L.Connues.Noter(CleSourceAcceptation(Pair("2001:db8:1:2::10")), 1);
  EXPECT_EQ(Acceptes("2001:db8:1:2:abcd::1", 40), 40);
  EXPECT_EQ(Acceptes("2001:db8:1:3::10", 40), 4);
}

// One account logging in from many sources keeps a bounded share of the known ones: its own oldest
// go first, and a full list loses the oldest source of the account holding the most, never the
// older sources of accounts holding fewer.
TEST_F(Limite, OneAccountsManySourcesDoNotPushOutTheOthers) {
  TSourcesConnues& connues = L.Connues;
  connues.Retenues = 16;
  connues.ParCompte = 4;
  const auto source = [](int A, int B) { return CleSourceAcceptation(Pair(("10.6." + std::to_string(A) + "." + std::to_string(B)).c_str())); };
  connues.Noter(source(0, 1), 100);  // a site's server, logged in once long ago
  for (int i = 1; i <= 1000; ++i) connues.Noter(source(1 + i / 250, i % 250), 200);
  EXPECT_TRUE(connues.Connue(source(0, 1)));
  EXPECT_EQ(connues.DuCompte(200), 4u);
  EXPECT_TRUE(connues.Connue(source(1 + 1000 / 250, 1000 % 250))) << "its latest are known";
  EXPECT_FALSE(connues.Connue(source(1, 1))) << "its first went";
  EXPECT_EQ(Acceptes("10.6.0.1", 40), 40);
  // Full: a new source goes in at the cost of the oldest of the account holding the most.
  for (int compte = 300; compte < 303; ++compte)
    for (int i = 0; i < 4; ++i) connues.Noter(source(compte - 290, i), static_cast<UInt64>(compte));
  EXPECT_EQ(connues.Nombre(), 16u);
  connues.Noter(source(20, 1), 400);
  connues.Noter(source(20, 2), 401);
  EXPECT_EQ(connues.Nombre(), 16u);
  EXPECT_TRUE(connues.Connue(source(0, 1)) && connues.Connue(source(20, 1)) && connues.Connue(source(20, 2)));
  EXPECT_EQ(connues.DuCompte(100), 1u);
  EXPECT_EQ(connues.DuCompte(200) + connues.DuCompte(300) + connues.DuCompte(301) + connues.DuCompte(302), 13u);
  EXPECT_EQ(connues.DuCompte(200), 3u) << "the oldest of those holding the most went first";
  EXPECT_EQ(connues.DuCompte(300), 3u);
  // A source logging in again under another account moves to it, and is the newest.
  connues.Noter(source(0, 1), 401);
  EXPECT_EQ(connues.DuCompte(100), 0u);
  EXPECT_EQ(connues.DuCompte(401), 2u);
}

}  // namespace
