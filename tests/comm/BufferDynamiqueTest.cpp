#include "comm/fil/BufferDynamique.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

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

TEST(BufferDynamique, WritesInPiecesOf1024AndKeepsWhatTheSocketRefused) {
  std::string donnees(1500, '\0');
  for (std::size_t i = 0; i < donnees.size(); ++i) donnees[i] = static_cast<char>(i * 7);
  struct Cas {
    Int64 PremierEnvoi;
    std::vector<Integer> Offerts;
    Integer Reste;
  };
  const Cas cas[] = {{1024, {1024, 476}, 0}, {600, {1024}, 900}, {0, {1024}, 1500}, {-1, {1024}, 1500}};
  for (const Cas& c : cas) {
    auto b = TBufferDynamique::Creer();
    b->Put(donnees.data(), 500);
    b->Put(donnees.data() + 500, 1000);
    std::vector<Integer> offerts;
    std::string envoye;
    b->EcrireAvec([&](const Byte* D, Integer N) -> Int64 {
      offerts.push_back(N);
      const Int64 pris = offerts.size() == 1 ? std::min<Int64>(c.PremierEnvoi, N) : N;
      if (pris > 0) envoye.append(reinterpret_cast<const char*>(D), static_cast<std::size_t>(pris));
      return pris;
    });
    EXPECT_EQ(offerts, c.Offerts) << c.PremierEnvoi;
    EXPECT_EQ(b->GetSize(), c.Reste);
    EXPECT_EQ(envoye + Lire(*b, b->GetSize()), donnees);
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
  close(paire[0]);
  close(paire[1]);
}

}  // namespace
