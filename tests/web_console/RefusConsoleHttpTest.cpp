// The console's refusals, counted per account and address on a clock of the test's: one event at
// the first, then one with the count when the minute is over, and the rest when the console stops;
// every loopback address counted as one, and all the lines of a minute within a budget.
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
  TRefusConsoleHttp refus([&](const String& C, const String& A, Integer N) { journal(C, A, N); },
                          [&](Integer N) { journal(u"*", u"*", N); }, [&] { return maintenant; });
  for (int i = 0; i < 50; ++i) refus.Compter(u"nobody", u"127.0.0.1");
  refus.Compter(u"zoe", u"127.0.0.1");
  refus.Compter(u"nobody", u"10.1.2.3");
  EXPECT_EQ(journal.Lignes, (std::vector<std::string>{"nobody@127.0.0.1:1", "zoe@127.0.0.1:1", "nobody@10.1.2.3:1"}));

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

// A local account can take any address of the loopback: they are all one, and a count of refusals
// from several of them names the loopback rather than one of its addresses.
TEST(RefusConsoleHttp, EveryLoopbackAddressIsOneAddress) {
  struct Cas {
    const char16_t* Adresse;
    const char16_t* Suivie;
  } cas[] = {
      {u"127.0.0.1", u"bouclage"},  {u"127.45.6.7", u"bouclage"},       {u"::1", u"bouclage"},
      {u"[::1]", u"bouclage"},      {u"::ffff:127.9.9.9", u"bouclage"}, {u"10.0.0.1", u"10.0.0.1"},
      {u"128.0.0.1", u"128.0.0.1"}, {u"::2", u"::2"},
  };
  for (const Cas& c : cas) EXPECT_EQ(TRefusConsoleHttp::AdresseSuivie(c.Adresse), c.Suivie) << Utf8Encode(c.Adresse);

  using namespace std::chrono_literals;
  auto maintenant = std::chrono::steady_clock::time_point{} + 1000s;
  TJournalEssai journal;
  TRefusConsoleHttp refus([&](const String& C, const String& A, Integer N) { journal(C, A, N); },
                          [&](Integer N) { journal(u"*", u"*", N); }, [&] { return maintenant; });
  for (int i = 0; i < 8000; ++i)
    refus.Compter(u"nobody", u"127." + IntToStr(i / 65536) + u"." + IntToStr(i / 256 % 256) + u"." + IntToStr(i % 256));
  EXPECT_EQ(journal.Lignes, (std::vector<std::string>{"nobody@127.0.0.0:1"}));
  EXPECT_EQ(refus.NombreSuivis(), 1u);
  maintenant += 60s;
  refus.JournaliserEchus();
  EXPECT_EQ(journal.Lignes.back(), "nobody@plusieurs adresses de bouclage:7999");
  // One address only: named.
  maintenant += 60s;
  refus.Compter(u"nobody", u"127.0.0.9");
  refus.Compter(u"nobody", u"127.0.0.9");
  refus.ToutJournaliser();
  EXPECT_EQ(journal.Lignes, (std::vector<std::string>{"nobody@127.0.0.0:1", "nobody@plusieurs adresses de bouclage:7999",
                                                      "nobody@127.0.0.9:1", "nobody@127.0.0.9:1"}));
}

// However many accounts and addresses are refused, a minute holds at most kLignesParMinute lines
// of them and one line with the number of those not followed; the ones held back come in the next
// minutes, and every refusal is counted in some line.
TEST(RefusConsoleHttp, AMinuteHoldsABudgetOfLinesAndOneCountOfTheRest) {
  using namespace std::chrono_literals;
  auto maintenant = std::chrono::steady_clock::time_point{} + 1000s;
  TJournalEssai journal;
  Integer total = 0;
  TRefusConsoleHttp refus(
      [&](const String& C, const String& A, Integer N) {
        journal(C, A, N);
        total += N;
      },
      [&](Integer N) {
        journal(u"*", u"*", N);
        total += N;
      },
      [&] { return maintenant; });
  const int comptes = static_cast<int>(TRefusConsoleHttp::kSuivisMax) + 44;
  for (int fois = 0; fois < 3; ++fois)
    for (int i = 0; i < comptes; ++i) refus.Compter(u"compte" + IntToStr(i), u"10.0." + IntToStr(i / 256) + u"." + IntToStr(i % 256));
  EXPECT_EQ(journal.Lignes.size(), static_cast<std::size_t>(TRefusConsoleHttp::kLignesParMinute));
  EXPECT_EQ(refus.NombreSuivis(), TRefusConsoleHttp::kSuivisMax);
  // Each minute: its budget, and the count line once (the first minute's rest).
  std::size_t avant = journal.Lignes.size();
  for (int minute = 1; minute <= 3; ++minute) {
    maintenant += 60s;
    refus.JournaliserEchus();
    const std::size_t lignes = journal.Lignes.size() - avant;
    EXPECT_EQ(lignes, static_cast<std::size_t>(TRefusConsoleHttp::kLignesParMinute) + (minute == 1 ? 1 : 0)) << minute;
    if (minute == 1) {
      EXPECT_EQ(journal.Lignes[avant], "*@*:" + std::to_string(3 * 44)) << minute;
    }
    avant = journal.Lignes.size();
  }
  // At the stop, a minute later: what the budget leaves room for, then one count of all the rest.
  maintenant += 60s;
  refus.ToutJournaliser();
  EXPECT_EQ(journal.Lignes.size() - avant, static_cast<std::size_t>(TRefusConsoleHttp::kLignesParMinute) + 1);
  EXPECT_EQ(journal.Lignes.back().substr(0, 4), "*@*:");
  EXPECT_EQ(total, 3 * comptes);
  EXPECT_EQ(refus.NombreSuivis(), 0u);
}
