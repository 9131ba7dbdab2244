// The giving back of freed memory: never on the thread that asks, at most once per interval
// however many ask, and once more after asks that came meanwhile; a connection queue asks when it
// frees a megabyte or more.
#include "comm/fil/RestitutionMemoire.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "comm/fil/BufferDynamique.h"

namespace {

using THorloge = TRestitutionMemoire::THorloge;

struct TAppels {
  std::mutex Verrou;
  std::condition_variable Changement;
  std::vector<std::pair<std::thread::id, THorloge::time_point>> Liste;

  void Noter() {
    {
      std::lock_guard verrou(Verrou);
      Liste.emplace_back(std::this_thread::get_id(), THorloge::now());
    }
    Changement.notify_all();
  }
  // False when fewer than AN came within a minute.
  bool Attendre(std::size_t AN) {
    std::unique_lock verrou(Verrou);
    return Changement.wait_for(verrou, std::chrono::seconds(60), [&] { return Liste.size() >= AN; });
  }
};

TEST(RestitutionMemoire, GivesBackOffTheAskingThreadAtMostOncePerInterval) {
  constexpr std::chrono::milliseconds kIntervalle(200);
  TAppels appels;
  TRestitutionMemoire restitution([&] { appels.Noter(); }, kIntervalle);
  restitution.Demander();
  ASSERT_TRUE(appels.Attendre(1));
  // A burst: served together, once the interval since the first has passed.
  for (int i = 0; i < 100; ++i) restitution.Demander();
  ASSERT_TRUE(appels.Attendre(2));
  restitution.Demander();
  ASSERT_TRUE(appels.Attendre(3));
  EXPECT_EQ(restitution.Demandes(), 102u);
  std::lock_guard verrou(appels.Verrou);
  for (std::size_t i = 0; i < appels.Liste.size(); ++i) {
    EXPECT_NE(appels.Liste[i].first, std::this_thread::get_id()) << i;
    if (i > 0) { EXPECT_GE(appels.Liste[i].second - appels.Liste[i - 1].second, kIntervalle) << i; }
  }
}

TEST(RestitutionMemoire, AQueueAsksWhenItFreesAMegabyteOrMore) {
  constexpr Integer kMega = 1024 * 1024;
  struct Cas {
    const char* Nom;
    std::vector<Integer> Morceaux;
    bool ParLiberation;  // freed by its last holder rather than cleared
    std::uint64_t Attendues;
  };
  const Cas cas[] = {
      {"a megabyte in many chunks, cleared", std::vector<Integer>(256, kMega / 256), false, 1},
      {"one byte short, cleared", {kMega / 2, kMega / 2 - 1}, false, 0},
      {"a megabyte, freed", {kMega}, true, 1},
  };
  TRestitutionMemoire& processus = TRestitutionMemoire::Processus();
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const std::uint64_t avant = processus.Demandes();
    auto b = TBufferDynamique::Creer();
    for (Integer taille : c.Morceaux) {
      const std::vector<Byte> octets(static_cast<std::size_t>(taille), 7);
      b->Put(octets.data(), taille);
    }
    if (c.ParLiberation) {
      b.reset();
    } else {
      b->Clear();
    }
    EXPECT_EQ(processus.Demandes() - avant, c.Attendues);
  }
  // And the process's giving back follows.
  const auto limite = THorloge::now() + std::chrono::seconds(60);
  while (processus.Faites() == 0 && THorloge::now() < limite) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(processus.Faites(), 0u);
}

// Pages given back at once: the whole pages of the range read as zeros and leave the resident
// memory; the bytes of the pages it only touches are kept.
TEST(RestitutionMemoire, TheWholePagesOfARangeGoBackAndTheBytesAroundStay) {
  const auto resident = [] {
    long pages = 0, residentes = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld %ld", &pages, &residentes) != 2) residentes = 0;
      std::fclose(f);
    }
    return residentes * ::sysconf(_SC_PAGESIZE);
  };
  constexpr std::size_t kTaille = std::size_t{64} << 20;
  std::vector<Byte> octets(kTaille, 7);
  const long avant = resident();
  const std::size_t debut = 100, fin = kTaille - 100;
  TRestitutionMemoire::RendrePages(octets.data() + debut, fin - debut);
  EXPECT_LT(resident(), avant - long{48 << 20});
  const long page = ::sysconf(_SC_PAGESIZE);
  const auto adresse = [&](std::size_t i) { return reinterpret_cast<std::uintptr_t>(octets.data() + i); };
  // Zeros exactly from the first whole page to the end of the last one.
  const std::size_t premier = (adresse(debut) + page - 1) / page * page - adresse(0);
  const std::size_t dernier = adresse(fin) / page * page - adresse(0);
  EXPECT_EQ(std::count(octets.begin() + debut, octets.begin() + premier, Byte{7}), std::ptrdiff_t(premier - debut));
  EXPECT_EQ(std::count(octets.begin() + premier, octets.begin() + dernier, Byte{0}), std::ptrdiff_t(dernier - premier));
  EXPECT_EQ(std::count(octets.begin() + dernier, octets.end(), Byte{7}), std::ptrdiff_t(kTaille - dernier));
  // Nothing, and no failure, for a range within one page or none.
  TRestitutionMemoire::RendrePages(octets.data() + 1, 10);
  TRestitutionMemoire::RendrePages(nullptr, 1 << 20);
  EXPECT_EQ(octets[1], 7);
}

}  // namespace
