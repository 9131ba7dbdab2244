#include "comm/fil/BufferDynamique.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Lire(TBufferDynamique& B, Integer N) {
  std::string s(static_cast<std::size_t>(N), '\0');
  if (!B.Get(s.data(), N)) return "<court>";
  return s;
}

TEST(BufferDynamique, GetAcrossChunksAndRestore) {
  auto b = TBufferDynamique::Creer();
  b->Put("ab", 2);
  b->Put("", 0);
  b->Put("cde", 3);
  EXPECT_EQ(b->NombreMorceaux(), 2u);
  EXPECT_EQ(b->GetSize(), 5);
  b->Sauver();
  EXPECT_EQ(Lire(*b, 1), "a");
  EXPECT_EQ(Lire(*b, 3), "bcd");
  b->Restaurer();
  EXPECT_EQ(Lire(*b, 1), "a");
  EXPECT_EQ(Lire(*b, 3), "bcd");
  // Not enough left: nothing moves.
  EXPECT_EQ(Lire(*b, 2), "<court>");
  EXPECT_EQ(b->GetSize(), 1);
  // Restaurer without a save point does nothing.
  b->Restaurer();
  EXPECT_EQ(Lire(*b, 1), "e");
  EXPECT_EQ(b->GetFreeSize(), 0x7FFFFFE);
}

TEST(BufferDynamique, ReadChunksAreFreedOnlyByReInitOrClear) {
  auto b = TBufferDynamique::Creer();
  b->Put("abc", 3);
  b->Put("def", 3);
  b->Put("ghi", 3);
  b->Sauver();
  EXPECT_EQ(Lire(*b, 4), "abcd");
  b->ReInitSauvegarde();
  // The first chunk is gone, the one being read stays; no save point any more.
  EXPECT_EQ(b->NombreMorceaux(), 2u);
  b->Restaurer();
  EXPECT_EQ(Lire(*b, 5), "efghi");
  EXPECT_TRUE(b->EstVide());
  EXPECT_EQ(b->NombreMorceaux(), 2u);
  b->ReInitSauvegarde();
  EXPECT_EQ(b->NombreMorceaux(), 0u);
  b->Put("x", 1);
  b->Clear();
  EXPECT_TRUE(b->EstVide());
  EXPECT_EQ(b->NombreMorceaux(), 0u);
}

TEST(BufferDynamique, CountedHoldersKeepItAlive) {
  auto b = TBufferDynamique::Creer();
  TBufferDynamique* brut = b.get();
  brut->AddRef();
  b.reset();  // one holder left: still usable (the sanitizer run checks the memory)
  brut->Put("z", 1);
  EXPECT_EQ(brut->GetSize(), 1);
  brut->ReleaseRef();
}

// Queues that share a total add what they hold to it (read chunks kept included) and take it off
// as they free it, also when one outlives the others.
TEST(BufferDynamique, SharedTotalFollowsWhatEachQueueHolds) {
  auto total = std::make_shared<Int64>(0);
  auto a = TBufferDynamique::Creer();
  a->Put("abcd", 4);
  a->Compter(total);
  EXPECT_EQ(*total, 4);
  auto b = TBufferDynamique::Creer();
  b->Compter(total);
  b->Put("efghij", 6);
  EXPECT_EQ(*total, 10);
  a->Sauver();
  EXPECT_EQ(Lire(*a, 4), "abcd");
  EXPECT_EQ(*total, 10);  // read, not yet freed
  a->ReInitSauvegarde();
  EXPECT_EQ(*total, 6);
  EXPECT_EQ(a->OctetsTenus(), 0u);
  b->Clear();
  EXPECT_EQ(*total, 0);
  b->Put("k", 1);
  a.reset();
  b.reset();
  EXPECT_EQ(*total, 0);
}

// A queue counts in a part besides its total: what it holds moves with it from one part to
// another (or to none), the total staying as it was.
TEST(BufferDynamique, APartFollowsWhatItsQueuesHoldAndMovesWithThem) {
  auto total = std::make_shared<Int64>(0), avant = std::make_shared<Int64>(0), apres = std::make_shared<Int64>(0);
  auto a = TBufferDynamique::Creer();
  a->Compter(total);
  a->Put("abc", 3);
  a->CompterPart(avant);
  auto b = TBufferDynamique::Creer();
  b->Compter(total);
  b->CompterPart(avant);
  b->Put("de", 2);
  EXPECT_EQ(*avant, 5);
  a->CompterPart(apres);
  EXPECT_EQ(*avant, 2);
  EXPECT_EQ(*apres, 3);
  a->Put("f", 1);
  b->CompterPart(nullptr);
  b->Put("g", 1);
  EXPECT_EQ(*avant, 0);
  EXPECT_EQ(*apres, 4);
  EXPECT_EQ(*total, 7);
  a->Clear();
  EXPECT_EQ(*apres, 0);
  a.reset();
  b.reset();
  EXPECT_EQ(*total, 0);
}

// Bytes held for the connection out of the queue (a long message taken from it) count with the
// queue until given back; clearing the queue keeps them, freeing it gives them back.
TEST(BufferDynamique, BytesHeldOutOfTheQueueCountUntilGivenBackOrFreed) {
  auto total = std::make_shared<Int64>(0);
  auto a = TBufferDynamique::Creer();
  a->Compter(total);
  a->Put("abcd", 4);
  a->Retenir(1000);
  EXPECT_EQ(a->OctetsTenus(), 1004u);
  EXPECT_EQ(*total, 1004);
  a->Clear();
  EXPECT_EQ(a->OctetsTenus(), 1000u);
  EXPECT_EQ(*total, 1000);
  a->Rendre(1000);
  EXPECT_EQ(*total, 0);
  // More given back than held gives back what is held.
  a->Retenir(10);
  a->Rendre(20);
  EXPECT_EQ(*total, 0);
  a->Put("ef", 2);
  a->Retenir(500);
  a.reset();
  EXPECT_EQ(*total, 0);
}

// Dropping what waits keeps the rest of the chunk begun (a frame partly sent leaves whole), nothing
// when none is begun.
TEST(BufferDynamique, DroppingKeepsOnlyTheRestOfTheChunkBegun) {
  struct Cas {
    Integer Envoyes;  // bytes already taken from the head
    std::string Reste;
    std::size_t Abandonnes;
  };
  for (const Cas& c : {Cas{0, "", 9}, Cas{2, "c", 6}, Cas{3, "", 6}, Cas{5, "f", 3}}) {
    auto total = std::make_shared<Int64>(0);
    auto b = TBufferDynamique::Creer();
    b->Compter(total);
    for (const char* morceau : {"abc", "def", "ghi"}) b->Put(morceau, 3);
    b->EcrireAvec([&, n = c.Envoyes](const Byte*, Integer ATaille) mutable -> Int64 {
      const Int64 pris = std::min<Int64>(n, ATaille);
      n -= static_cast<Integer>(pris);
      return pris;
    });
    EXPECT_EQ(b->AbandonnerSaufEntame(), c.Abandonnes) << c.Envoyes;
    EXPECT_EQ(Lire(*b, b->GetSize()), c.Reste) << c.Envoyes;
    EXPECT_EQ(*total, static_cast<Int64>(c.Reste.size())) << c.Envoyes;
  }
}

// Each chunk (a frame put at once) is offered whole in one call, however long; what the socket
// does not take stays, its rest offered first next time.
TEST(BufferDynamique, OffersEachChunkWholeAndKeepsWhatTheSocketRefused) {
  std::string donnees(4500, '\0');
  for (std::size_t i = 0; i < donnees.size(); ++i) donnees[i] = static_cast<char>(i * 7);
  struct Cas {
    Int64 PremierEnvoi;
    std::vector<Integer> Offerts, OffertsEnsuite;
    Integer Reste;
  };
  const Cas cas[] = {{500, {500, 4000}, {}, 0},
                     {300, {500}, {200, 4000}, 4200},
                     {0, {500}, {500, 4000}, 4500},
                     {-1, {500}, {500, 4000}, 4500},
                     {2000, {500, 4000}, {}, 0}};  // an answer beyond what was offered takes the chunk alone
  for (const Cas& c : cas) {
    auto b = TBufferDynamique::Creer();
    b->Put(donnees.data(), 500);
    b->Put(donnees.data() + 500, 4000);
    std::vector<Integer> offerts;
    std::string envoye;
    const auto envoyer = [&](Int64 APris) {
      return [&, APris](const Byte* D, Integer N) -> Int64 {
        offerts.push_back(N);
        const Int64 pris = offerts.size() == 1 ? std::min<Int64>(APris, N) : N;
        if (pris > 0) envoye.append(reinterpret_cast<const char*>(D), static_cast<std::size_t>(pris));
        return offerts.size() == 1 ? APris : pris;
      };
    };
    b->EcrireAvec(envoyer(c.PremierEnvoi));
    EXPECT_EQ(offerts, c.Offerts) << c.PremierEnvoi;
    EXPECT_EQ(b->GetSize(), c.Reste) << c.PremierEnvoi;
    // The socket takes all next time: the rest leaves in order, the chunk begun first.
    offerts.clear();
    b->EcrireAvec(envoyer(1 << 30));
    EXPECT_EQ(offerts, c.OffertsEnsuite) << c.PremierEnvoi;
    EXPECT_EQ(envoye, donnees) << c.PremierEnvoi;
    EXPECT_TRUE(b->EstVide());
  }
}

TEST(BufferDynamique, ReadsAndWritesARealSocket) {
  int paire[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, paire), 0);
  auto emission = TBufferDynamique::Creer();
  auto reception = TBufferDynamique::Creer();
  EXPECT_FALSE(reception->LireSocket(paire[1]));  // nothing waiting
  emission->Put("bonjour", 7);
  emission->Put(" tous", 5);
  EXPECT_TRUE(emission->EcrireSocket(paire[0]));
  EXPECT_TRUE(emission->EstVide());
  EXPECT_TRUE(reception->LireSocket(paire[1]));
  EXPECT_EQ(reception->NombreMorceaux(), 1u);
  EXPECT_EQ(Lire(*reception, 12), "bonjour tous");
  // A read takes at most what it is allowed; the rest waits on the socket for the next one.
  emission->Put("0123456789", 10);
  EXPECT_TRUE(emission->EcrireSocket(paire[0]));
  EXPECT_TRUE(reception->LireSocket(paire[1], 4));
  EXPECT_EQ(reception->GetSize(), 4);
  EXPECT_TRUE(reception->LireSocket(paire[1], 64));
  EXPECT_EQ(Lire(*reception, 10), "0123456789");
  EXPECT_FALSE(reception->LireSocket(paire[1], 64));
  close(paire[0]);
  close(paire[1]);
}

}  // namespace
