// Who gets a place before login in the TCP intake, and who gives one up: sources held to their cap,
// the part kept for known sources, an account's share of it, and the oldest connection of the source
// (or account) holding the most giving its place up to a newcomer holding fewer.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "comm/ip/PlacesAccueil.h"

namespace {

using TDecision = TPlacesAccueil::TDecision;

in_addr_t Adresse(const std::string& ATexte) {
  in_addr a{};
  EXPECT_EQ(inet_pton(AF_INET, ATexte.c_str(), &a), 1) << ATexte;
  return a.s_addr;
}

struct PlacesAccueil : ::testing::Test {
  TPlacesAccueil P;
  int Suivante = 100;
  std::map<int, in_addr_t> Ouvertes;
  void SetUp() override {
    P.Max = 40;
    P.Gardees = 8;
    P.ParSource = 32;
  }
  // A newcomer of ASource: the decision, applied (the evicted connection gives its place back).
  TPlacesAccueil::TResultat Arriver(const std::string& ASource, bool AConnue = false, UInt64 ACompte = 0,
                                    std::size_t APrises = 0) {
    const in_addr_t a = Adresse(ASource);
    const TPlacesAccueil::TResultat r = P.Decider(a, AConnue, ACompte, APrises);
    if (r.Decision == TDecision::Eviction) {
      EXPECT_EQ(Ouvertes.count(r.Evincee), 1u);
      P.Rendre(r.Evincee);
      Ouvertes.erase(r.Evincee);
    }
    if (r.Decision != TDecision::Refus) {
      P.Prendre(Suivante, a, AConnue, ACompte);
      Ouvertes[Suivante++] = a;
    }
    return r;
  }
  int Remplir(const std::string& ASource, int AFois, bool AConnue = false, UInt64 ACompte = 0) {
    int entrees = 0;
    for (int i = 0; i < AFois; ++i) entrees += Arriver(ASource, AConnue, ACompte).Decision != TDecision::Refus ? 1 : 0;
    return entrees;
  }
};

TEST_F(PlacesAccueil, ASourceHoldsItsCapAndUnknownSourcesLeaveThePartKeptForKnownOnes) {
  P.ParSource = 4;
  EXPECT_EQ(Remplir("10.0.0.1", 6), 4);
  for (int i = 2; i <= 8; ++i) EXPECT_EQ(Remplir("10.0.0." + std::to_string(i), 4), 4) << i;
  // 32 held: the 8 last places are the known sources'.
  EXPECT_EQ(P.Total(), 32u);
  // A ninth holding nothing takes the place of an oldest of those holding four; one of those does
  // not take another's (it holds as many).
  EXPECT_EQ(P.Decider(Adresse("10.0.0.8"), false, 0, 0).Decision, TDecision::Refus);
  EXPECT_EQ(Arriver("10.0.0.9").Decision, TDecision::Eviction);
  EXPECT_EQ(P.Total(), 32u);
  EXPECT_EQ(Arriver("10.0.1.1", true, 7).Decision, TDecision::Place);
  // The server's records count with the intake's connections: 33 + 7 of 40 taken, a source of
  // another account holding nothing takes the place of the account holding the most.
  const auto pleine = P.Decider(Adresse("10.0.1.2"), true, 8, 7);
  EXPECT_EQ(pleine.Decision, TDecision::Eviction);
  EXPECT_EQ(Ouvertes.at(pleine.Evincee), Adresse("10.0.1.1"));
}

// Unknown sources full: each newcomer from a source holding fewer than the one holding the most
// takes the place of that source's oldest connection; equals wait.
TEST_F(PlacesAccueil, ANewcomerTakesThePlaceOfTheOldestConnectionOfTheSourceHoldingTheMost) {
  EXPECT_EQ(Remplir("10.0.0.1", 20), 20);
  EXPECT_EQ(Remplir("10.0.0.2", 12), 12);
  const int plusAncienne = Ouvertes.begin()->first;
  const auto r = Arriver("10.0.0.3");
  ASSERT_EQ(r.Decision, TDecision::Eviction);
  EXPECT_EQ(r.Evincee, plusAncienne) << "the oldest of 10.0.0.1, which holds the most";
  EXPECT_EQ(P.TenuesPar(Adresse("10.0.0.1")), 19u);
  // 10.0.0.2 (12) still takes 10.0.0.1's places (19, 18, ...) while 10.0.0.1 holds more.
  int entrees = 0;
  while (Arriver("10.0.0.2").Decision == TDecision::Eviction) ++entrees;
  EXPECT_EQ(entrees, 4);
  EXPECT_EQ(P.TenuesPar(Adresse("10.0.0.1")), 15u);
  EXPECT_EQ(P.TenuesPar(Adresse("10.0.0.2")), 16u);
  // The source holding the most waits; the one holding fewer would take one of its places.
  EXPECT_EQ(P.Decider(Adresse("10.0.0.2"), false, 0, 0).Decision, TDecision::Refus);
  EXPECT_EQ(P.Decider(Adresse("10.0.0.1"), false, 0, 0).Decision, TDecision::Eviction);
}

// Three hundred sources reopening 32 connections each at once never keep out a newcomer holding
// nothing: it gets in at its first try, each time.
TEST_F(PlacesAccueil, HundredsOfSourcesHoldingAllTheyMayNeverKeepANewcomerOut) {
  P.Max = 7404 + 2468;
  P.Gardees = 2468;
  for (int tour = 0; tour < 3; ++tour)
    for (int s = 0; s < 300; ++s) Remplir("10.1." + std::to_string(s / 250) + "." + std::to_string(1 + s % 250), 32);
  EXPECT_EQ(P.Total(), 7404u);
  for (int i = 0; i < 50; ++i) {
    const std::string pair = "10.9.0." + std::to_string(1 + i);
    EXPECT_NE(Arriver(pair).Decision, TDecision::Refus) << pair;
    // Its connection logs in and leaves; the attack takes the place back.
    P.Rendre(Suivante - 1);
    Ouvertes.erase(Suivante - 1);
    Remplir("10.1.0." + std::to_string(1 + i), 1);
  }
}

// An account's sources hold a sixteenth of the part kept for known sources at most; past it, a
// source of it holding fewer takes the place of its own account's most holding source; a known
// source of another account holding nothing finds a place even when every place is taken.
TEST_F(PlacesAccueil, AnAccountHoldsItsShareAndAKnownSourceHoldingNothingFindsAPlace) {
  P.Max = 200;
  P.Gardees = 64;  // a share of 4
  ASSERT_EQ(P.PartCompte(), 4u);
  EXPECT_EQ(Remplir("10.2.0.1", 6, true, 1), 4);
  EXPECT_EQ(P.TenuesDuCompte(1), 4u);
  const auto r = Arriver("10.2.0.2", true, 1);
  EXPECT_EQ(r.Decision, TDecision::Eviction) << "its own account's source holding the most gives way";
  EXPECT_EQ(P.TenuesDuCompte(1), 4u);
  EXPECT_EQ(Remplir("10.2.0.2", 3, true, 1), 1) << "until its sources hold as many";
  for (int compte = 2; compte < 40; ++compte)
    Remplir("10.3.0." + std::to_string(compte), 4, true, static_cast<UInt64>(compte));
  Remplir("10.4.0.1", 30);
  // Every place taken, with the server's records: the site's peer of another account still gets in,
  // at the expense of the account holding the most.
  const std::size_t prises = P.Max - P.Total();
  const auto site = Arriver("127.0.0.1", true, 999, prises);
  ASSERT_EQ(site.Decision, TDecision::Eviction);
  EXPECT_TRUE(P.Connues() > 0);
  EXPECT_EQ(P.TenuesDuCompte(999), 1u);
}

}  // namespace
