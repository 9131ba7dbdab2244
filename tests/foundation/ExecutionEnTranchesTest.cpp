// A work run a slice at a time on its own stack: it gives the thread back at its pause points once
// its slice is spent, its held state is let go and taken back around each pause, and it can be
// unwound or end with an exception.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/support/ExecutionEnTranches.h"

namespace {

using std::chrono::microseconds;

// A slice spent at once: every pause point gives the thread back.
constexpr microseconds kAucune{0};

TEST(ExecutionEnTranches, AWorkPausesAtItsPointsAndGoesOnWhereItWas) {
  std::vector<std::string> trace;
  int profond = 0;
  // The work's frames hold their locals across the pauses, at any depth.
  std::function<void(int)> recursif = [&](int ANiveau) {
    const int local = ANiveau * 10;
    if (ANiveau < 3) recursif(ANiveau + 1);
    TExecutionEnTranches::PointDePause();
    trace.push_back("niveau " + std::to_string(local));
    profond = std::max(profond, ANiveau);
  };
  TExecutionEnTranches e([&] { recursif(0); }, kAucune);
  EXPECT_EQ(TExecutionEnTranches::Courante(), nullptr);
  int reprises = 0;
  while (!e.Reprendre()) {
    ++reprises;
    EXPECT_EQ(TExecutionEnTranches::Courante(), nullptr);
    trace.push_back("boucle");
  }
  EXPECT_EQ(reprises, 4);
  EXPECT_EQ(trace, (std::vector<std::string>{"boucle", "niveau 30", "boucle", "niveau 20", "boucle", "niveau 10", "boucle",
                                             "niveau 0"}));
  EXPECT_TRUE(e.Terminee());
  EXPECT_TRUE(e.Reprendre());
  // Outside a sliced work a pause point does nothing.
  TExecutionEnTranches::PointDePause();
}

TEST(ExecutionEnTranches, APausePointWithinItsSliceGoesOnAndTSansPauseNeverPauses) {
  struct Cas {
    microseconds Tranche;
    bool SansPause;
    int Reprises;
  } const cas[] = {{kAucune, false, 5}, {kAucune, true, 0}, {std::chrono::hours(1), false, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Reprises);
    int faits = 0;
    TExecutionEnTranches e(
        [&] {
          std::optional<TExecutionEnTranches::TSansPause> sans;
          if (c.SansPause) sans.emplace();
          for (int i = 0; i < 5; ++i) {
            TExecutionEnTranches::PointDePause();
            ++faits;
          }
        },
        c.Tranche);
    int reprises = 0;
    while (!e.Reprendre()) ++reprises;
    EXPECT_EQ(reprises, c.Reprises);
    EXPECT_EQ(faits, 5);
  }
}

TEST(ExecutionEnTranches, HeldStateIsLetGoInnermostFirstAndTakenBackOutermostFirst) {
  std::vector<std::string> trace;
  TExecutionEnTranches e(
      [&] {
        TExecutionEnTranches::TAutourDesPauses exterieur([&] { trace.push_back("pause ext"); },
                                                         [&] { trace.push_back("reprise ext"); });
        {
          TExecutionEnTranches::TAutourDesPauses interieur([&] { trace.push_back("pause int"); },
                                                           [&] { trace.push_back("reprise int"); });
          TExecutionEnTranches::PointDePause();
        }
        TExecutionEnTranches::PointDePause();
      },
      kAucune);
  while (!e.Reprendre()) trace.push_back("boucle");
  EXPECT_EQ(trace, (std::vector<std::string>{"pause int", "pause ext", "boucle", "reprise ext", "reprise int", "pause ext",
                                             "boucle", "reprise ext"}));
}

TEST(ExecutionEnTranches, AFailureOfTheWorkOrOfATakingBackEndsIt) {
  // The work's own exception, and one raised on coming back (every state taken back first).
  for (const bool auRetour : {false, true}) {
    SCOPED_TRACE(auRetour);
    bool interieurRepris = false, apres = false;
    TExecutionEnTranches e(
        [&] {
          TExecutionEnTranches::TAutourDesPauses exterieur(nullptr, [&] {
            if (auRetour) throw std::runtime_error("changé");
          });
          TExecutionEnTranches::TAutourDesPauses interieur(nullptr, [&] { interieurRepris = true; });
          TExecutionEnTranches::PointDePause();
          if (!auRetour) throw std::runtime_error("changé");
          apres = true;
        },
        kAucune);
    EXPECT_FALSE(e.Reprendre());
    try {
      e.Reprendre();
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& erreur) {
      EXPECT_STREQ(erreur.what(), "changé");
    }
    EXPECT_TRUE(interieurRepris);
    EXPECT_FALSE(apres);
    EXPECT_TRUE(e.Terminee());
    EXPECT_TRUE(e.Reprendre());  // raised once
  }
}

TEST(ExecutionEnTranches, AnAbandonedWorkIsUnwoundWhereItWaits) {
  struct Trace {
    std::vector<std::string>& Lignes;
    std::string Nom;
    ~Trace() { Lignes.push_back("détruit " + Nom); }
  };
  // Abandoned by its owner, by its destruction, and a work that catches the abandon once.
  for (const int cas : {0, 1, 2}) {
    SCOPED_TRACE(cas);
    std::vector<std::string> lignes;
    bool fini = false;
    {
      TExecutionEnTranches e(
          [&] {
            Trace t{lignes, "travail"};
            if (cas == 2) {
              try {
                TExecutionEnTranches::PointDePause();
              } catch (const EAbandonTranches&) {
                lignes.push_back("attrapé");
              }
            }
            TExecutionEnTranches::TAutourDesPauses autour(nullptr, [&] { lignes.push_back("repris"); });
            TExecutionEnTranches::PointDePause();
            fini = true;
          },
          kAucune);
      EXPECT_FALSE(e.Reprendre());
      if (cas != 1) {
        e.Abandonner();
        EXPECT_TRUE(e.Terminee());
        EXPECT_TRUE(e.Abandonnee());
        EXPECT_NO_THROW(EXPECT_TRUE(e.Reprendre()));
      }
    }
    EXPECT_FALSE(fini);
    const std::vector<std::string> attendu = cas == 2 ? std::vector<std::string>{"attrapé", "détruit travail"}
                                                      : std::vector<std::string>{"repris", "détruit travail"};
    EXPECT_EQ(lignes, attendu);
  }
  // Never begun: nothing to unwind.
  bool lance = false;
  TExecutionEnTranches jamais([&] { lance = true; }, kAucune);
  jamais.Abandonner();
  EXPECT_TRUE(jamais.Terminee());
  EXPECT_FALSE(lance);
}

}  // namespace
