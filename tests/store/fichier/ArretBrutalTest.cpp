// A process killed at random moments while it commits: the base always opens again and holds
// every change whose commit had returned, and nothing half-written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "tests/foundation/DossierTemporaire.h"
#include "tests/store/fichier/BaseFichierTest.h"

namespace {

class ArretBrutal : public DossierTemporaire {};

// The child: opens the base, then commits one new group at a time (code = its rank), rewriting
// the whole base every 25 commits, and tells the parent each code whose commit returned.
[[noreturn]] void Travailler(const String& ANom, int ASortie) {
  auto base = NouvelleBase();
  base->LireBaseDepuisFichiers(ANom, {GOF_LectureEcritureExclusive});
  Integer code = static_cast<Integer>(base->Table(0).ListeNumeros().size());
  for (;; ++code) {
    TypeGroupeTest g{0, code, u"groupe " + IntToStr(code)};
    const Cardinal n = base->Table(0).CreerArticle(&g);
    if (code % 3 == 2) {
      // A modification in the same commit, so that replay covers more than creations.
      TypeGroupeTest lu{};
      if (base->Table(0).Lire(n, &lu)) base->Table(0).ModifierArticle(n, &lu);
    }
    if (code % 25 == 24)
      base->EcrireBase();
    else
      base->ValiderCommandes();
    if (write(ASortie, &code, sizeof code) != sizeof code) _exit(2);
  }
}

// The base hands the closing of its file to a passing thread. A fork while such a thread runs
// would give the child an allocator lock that nobody will release: fork only once it is gone.
bool AttendreUnSeulThread() {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const auto threads = std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                       std::filesystem::directory_iterator{});
    if (threads == 1) return true;
    if (std::chrono::steady_clock::now() > limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST_F(ArretBrutal, ChaqueCommitRevenuSurvitAUnSIGKILL) {
  {
    auto base = NouvelleBase();
    base->CreerBase(Chemin("base.dat"));
  }
  std::mt19937 aleas(20261212);
  Integer confirme = -1;
  // Up to 200 turns, as many as fit in a minute on a loaded machine, never fewer than 20.
  const auto debut = std::chrono::steady_clock::now();
  int tour = 0;
  for (; tour < 200 && (tour < 20 || std::chrono::steady_clock::now() - debut < std::chrono::seconds(60)); ++tour) {
    int tube[2];
    ASSERT_EQ(pipe(tube), 0);
    std::fflush(nullptr);
    ASSERT_TRUE(AttendreUnSeulThread()) << "turn " << tour;
    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
      close(tube[0]);
      try {
        Travailler(Chemin("base.dat"), tube[1]);
      } catch (...) {
        _exit(3);
      }
    }
    close(tube[1]);
    // Let a random number of commits return, then kill the child wherever it stands.
    const int attendus = std::uniform_int_distribution<int>(1, 12)(aleas);
    for (int i = 0; i < attendus; ++i) {
      Integer code = -1;
      if (read(tube[0], &code, sizeof code) != sizeof code) break;
      EXPECT_EQ(code, confirme + 1);
      confirme = code;
    }
    kill(enfant, SIGKILL);
    int etat = 0;
    waitpid(enfant, &etat, 0);
    // Codes confirmed between the last read and the kill still count.
    Integer code = -1;
    while (read(tube[0], &code, sizeof code) == sizeof code) confirme = code;
    close(tube[0]);
    ASSERT_TRUE(WIFSIGNALED(etat)) << "the child stopped by itself at turn " << tour << " with " << WEXITSTATUS(etat);

    auto base = NouvelleBase();
    ASSERT_NO_THROW(base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule})) << "turn " << tour;
    std::set<Integer> codes;
    for (Cardinal n : base->Table(0).ListeNumeros()) {
      TypeGroupeTest g{};
      base->Table(0).Lire(n, &g);
      ASSERT_EQ(g.Nom, u"groupe " + IntToStr(g.Code));
      codes.insert(g.Code);
    }
    ASSERT_EQ(codes.size(), base->Table(0).ListeNumeros().size()) << "no code twice";
    ASSERT_FALSE(codes.empty());
    // Every confirmed commit, then at most the one in progress when the child was killed.
    ASSERT_EQ(*codes.begin(), 0);
    ASSERT_EQ(*codes.rbegin(), static_cast<Integer>(codes.size()) - 1);
    ASSERT_GE(*codes.rbegin(), confirme);
    ASSERT_LE(*codes.rbegin(), confirme + 1);
    confirme = *codes.rbegin();
  }
}

}  // namespace
