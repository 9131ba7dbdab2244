// Digests made by lots of 16 are the provider's: the reference vectors, then random messages of
// every size around one block's room, in counts that fill lots and cut them short.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/chiffrement/MD5ParLots.h"
#include "foundation/support/Hexa.h"

namespace {

TEST(MD5ParLotsTest, ReferenceDigests) {
  // The last message is 80 bytes, more than one 64-byte block; the six together do not fill a lot.
  const std::vector<std::string_view> messages = {"", "a", "abc", "message digest", "abcdefghijklmnopqrstuvwxyz",
                                                   "12345678901234567890123456789012345678901234567890123456789012345678901234567890"};
  std::vector<TEmpreinteMD5> empreintes(messages.size());
  // The output needs room for one digest per message, and digests come in the order of the
  // messages.
  CalculerMD5ParLots(messages, empreintes.data());
  const char16_t* attendues[] = {u"D41D8CD98F00B204E9800998ECF8427E", u"0CC175B9C0F1B6A831C399E269772661",
                                 u"900150983CD24FB0D6963F7D28E17F72", u"F96B697D7CB7938D525A2F31AAF161D0",
                                 u"C3FCD3D76192E4007DFB496CCA67E13B", u"57EDF4A22BE3C955AC49DA2E2107B67A"};
  for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(OctetsVersHexa(empreintes[i]), attendues[i]) << i;
}

TEST(MD5ParLotsTest, EveryMessageAsTheProviderHashesIt) {
  // A fixed seed gives the same messages on each run, so a failure can be reproduced.
  std::mt19937 alea(11);
  std::vector<std::string> textes;
  // MD5 padding takes at least 9 bytes, so 55 is the longest message that fits in one 64-byte
  // block and 56 needs a second.
  for (std::size_t taille = 0; taille <= 70; ++taille)
    for (int i = 0; i < 2; ++i) {
      std::string t(taille, '\0');
      for (char& c : t) c = char(alea());
      textes.push_back(t);
    }
  // Mixes lengths within a lot, where neighbours would otherwise be of nearly the same size.
  std::shuffle(textes.begin(), textes.end(), alea);
  // The views point into textes, so they are taken after the shuffle and textes must not change
  // from here on.
  const std::vector<std::string_view> messages(textes.begin(), textes.end());
  // The full set is 142 messages: eight lots of 16 and 14 left over.
  for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(15), std::size_t(16), std::size_t(17), messages.size()}) {
    std::vector<TEmpreinteMD5> empreintes(n);
    CalculerMD5ParLots(std::span(messages).first(n), empreintes.data());
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_EQ(empreintes[i], CalculerMD5Tampon(messages[i].data(), messages[i].size()))
          << "message of " << messages[i].size() << " bytes, count " << n;
  }
}

}  // namespace
