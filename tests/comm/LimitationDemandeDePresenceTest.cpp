/*
 * Drives the presence-request limiter with a hand-moved test clock, so whole-second boundaries are
 * hit exactly and nothing waits in real time. The cases cover the count within one second, the
 * lock-out and its release, and the history of saturation events with its text and HTML
 * renderings. Each test builds its own clock and limiter, and sets the clock before the first
 * request because the answers depend on the current second.
 */
#include <gtest/gtest.h>

#include "comm/securite/LimitationDemandeDePresence.h"
#include "tests/comm/HorlogeEssai.h"

using essai::THorlogeEssai;

namespace {

// Asks n times at the current moment of the clock; the answers in order.
std::vector<bool> Demander(TClassLimitationDemandeDePresence& L, int n) {
  std::vector<bool> r;
  for (int i = 0; i < n; ++i) r.push_back(L.AutoriserSignalerPresence());
  return r;
}

TEST(LimitationDemandeDePresence, SevenAnsweredInOneSecondThenLockedOutForMoreThanTheDelay) {
  THorlogeEssai h;
  h.AvancerMs(1100);  // second 1, not the initial 0
  TClassLimitationDemandeDePresence L(h.Horloge());
  ASSERT_EQ(L.NombreSignalerPresenceParSecondeMaximum, 5u);
  ASSERT_EQ(L.DelaiLimitationPourLesDemandesDePresenceEnSecondes, 10u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(L.AutoriserSignalerPresence()) << "request " << i + 1;
    h.AvancerMs(10);
  }
  // The loop moves the clock once more after the last request, so 10 ms come off: 1170 - 10 =
  // 1160, the moment the lock-out began.
  const Int64 septieme = h.Millisecondes - 10;
  EXPECT_TRUE(L.EstLimite());
  EXPECT_FALSE(L.AutoriserSignalerPresence()) << "the eighth";
  h.Millisecondes = septieme + 10000;
  EXPECT_FALSE(L.AutoriserSignalerPresence()) << "10 s after the seventh";
  // Elapsed time counts in whole seconds and must exceed the delay: 10999 ms gives 10, not above
  // 10, while 11000 ms gives 11 and releases.
  h.Millisecondes = septieme + 10999;
  EXPECT_FALSE(L.AutoriserSignalerPresence()) << "still 10 whole seconds";
  h.Millisecondes = septieme + 11000;
  EXPECT_TRUE(L.AutoriserSignalerPresence()) << "11 s after the seventh";
  EXPECT_FALSE(L.EstLimite());
  // The count starts again: a full second's worth is answered.
  EXPECT_EQ(Demander(L, 7), std::vector<bool>(7, true));
  // The releasing request is not counted, so the seven after it run like the first seven and the
  // last one starts a second lock-out, hence two events.
  EXPECT_EQ(L.Evenements().size(), 2u);
}

TEST(LimitationDemandeDePresence, NoLockOutAtLevelOneAnswersASecondLater) {
  THorlogeEssai h;
  h.AvancerMs(2000);
  TClassLimitationDemandeDePresence L(h.Horloge());
  L.NombreSignalerPresenceParSecondeMaximum = 1000;
  L.DelaiLimitationPourLesDemandesDePresenceEnSecondes = 0;
  // 1002 is one request that takes the second at count 0, 1000 up to the maximum, and one that
  // passes it and is still answered.
  EXPECT_EQ(Demander(L, 1002), std::vector<bool>(1002, true));
  EXPECT_FALSE(L.AutoriserSignalerPresence());
  h.AvancerMs(999);
  EXPECT_FALSE(L.AutoriserSignalerPresence()) << "no whole second yet";
  h.AvancerMs(1);
  EXPECT_TRUE(L.AutoriserSignalerPresence());
}

TEST(LimitationDemandeDePresence, TheSameClockSecondAMinuteLaterContinuesTheCount) {
  THorlogeEssai h;
  h.AvancerS(5);
  TClassLimitationDemandeDePresence L(h.Horloge());
  EXPECT_TRUE(L.AutoriserSignalerPresence());  // takes second 5, count 0
  h.AvancerS(60);
  // Had the minute counted, these six would be counts 0 to 5 and no lock-out would follow.
  EXPECT_EQ(Demander(L, 6), std::vector<bool>(6, true)) << "counts 1 to 5, then the sixth starts the lock-out";
  EXPECT_TRUE(L.EstLimite());
  EXPECT_FALSE(L.AutoriserSignalerPresence());
}

TEST(LimitationDemandeDePresence, KeepsTheTwentyNewestSaturationEvents) {
  THorlogeEssai h;
  h.AvancerMs(500);
  TClassLimitationDemandeDePresence L(h.Horloge());
  L.DelaiLimitationPourLesDemandesDePresenceEnSecondes = 0;
  EXPECT_EQ(L.ProduireChainePourAffichageHTMLEvenementLimitationDemandeDePresence(), u"");
  std::vector<TDateTime> dates;
  for (int i = 0; i < 21; ++i) {
    h.AvancerS(2);
    Demander(L, 7);
    ASSERT_TRUE(L.EstLimite());
    // The clock has not moved since the saturating request, so this equals the date the limiter
    // recorded.
    dates.push_back(h.Maintenant());
    h.AvancerS(1);
    ASSERT_TRUE(L.AutoriserSignalerPresence());
  }
  const std::vector<TDateTime> gardes = L.Evenements();
  ASSERT_EQ(gardes.size(), 20u);
  EXPECT_EQ(gardes.front(), dates.back()) << "newest first";
  EXPECT_EQ(gardes.back(), dates[1]) << "the first one was dropped";
  const String texte = L.ProduireChainePourAffichageEvenementLimitationDemandeDePresence();
  EXPECT_EQ(std::count(texte.begin(), texte.end(), u';'), 20);
  const String html = L.ProduireChainePourAffichageHTMLEvenementLimitationDemandeDePresence();
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(html.rfind(u"<BR><TABLE cellspacing=\"0\" cellpadding=\"0\" width=300px><TR><TD COLSPAN=2 class=titreborddroit>"
                       u"Saturation du serveur sur le réseau local</TD></TR><TR><TD class=contenubordgauche >",
                       0),
            0u);
  EXPECT_EQ(html.substr(html.size() - 12), u"</TABLE><BR>");
  std::size_t lignes = 0;
  // This class name appears once per event row; the title cell uses a different one.
  for (std::size_t p = html.find(u"contenuborddroit"); p != String::npos; p = html.find(u"contenuborddroit", p + 1)) ++lignes;
  EXPECT_EQ(lignes, 20u);
}

}  // namespace
