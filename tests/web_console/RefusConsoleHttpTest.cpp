// The console's refusals, counted per account and address on a clock of the test's: one event at
// the first, then one with the count when the minute is over, and the rest when the console stops.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/support/String.h"
#include "web/console/RefusConsoleHttp.h"

namespace {

struct TJournalEssai {
  std::vector<std::string> Lignes;
  void operator()(const String& ACompte, const String& AAdresse, Integer ANombre) {
    Lignes.push_back(Utf8Encode(ACompte) + "@" + Utf8Encode(AAdresse) + ":" + std::to_string(ANombre));
  }
};

}  // namespace

TEST(RefusConsoleHttp, EachAccountAndAddressIsToldOnceAMinuteWithItsCount) {
  using namespace std::chrono_literals;
  auto maintenant = std::chrono::steady_clock::time_point{} + 1000s;
  TJournalEssai journal;
  TRefusConsoleHttp refus([&](const String& C, const String& A, Integer N) { journal(C, A, N); }, [&] { return maintenant; });
  for (int i = 0; i < 50; ++i) refus.Compter(u"nobody", u"127.0.0.1");
  refus.Compter(u"zoe", u"127.0.0.1");
  refus.Compter(u"nobody", u"::1");
  EXPECT_EQ(journal.Lignes, (std::vector<std::string>{"nobody@127.0.0.1:1", "zoe@127.0.0.1:1", "nobody@::1:1"}));

  maintenant += 59s;
  refus.JournaliserEchus();
  EXPECT_EQ(journal.Lignes.size(), 3u);
  // The minute over: the 49 counted since are told once; those with nothing more are forgotten.
  maintenant += 1s;
  refus.JournaliserEchus();
  EXPECT_EQ(journal.Lignes.back(), "nobody@127.0.0.1:49");
  EXPECT_EQ(journal.Lignes.size(), 4u);
  EXPECT_EQ(refus.NombreSuivis(), 1u);
  // A refusal within the new minute waits; one after it is told with those before it.
  refus.Compter(u"nobody", u"127.0.0.1");
  maintenant += 61s;
  refus.Compter(u"nobody", u"127.0.0.1");
  EXPECT_EQ(journal.Lignes.back(), "nobody@127.0.0.1:2");
  refus.Compter(u"nobody", u"127.0.0.1");
  refus.ToutJournaliser();
  EXPECT_EQ(journal.Lignes.back(), "nobody@127.0.0.1:1");
  EXPECT_EQ(journal.Lignes.size(), 6u);
  EXPECT_EQ(refus.NombreSuivis(), 0u);
}
