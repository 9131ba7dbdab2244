// The preview's tests run without print server: CUPS_SERVER names none, whatever the machine offers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/commun/CupsdEssai.h"

namespace {

class TEnvironnementSansServeur : public ::testing::Environment {
 public:
  void SetUp() override { setenv("CUPS_SERVER", essai::SocketSansServeurCups().c_str(), 1); }
};

const auto* const gEnvironnementSansServeur = ::testing::AddGlobalTestEnvironment(new TEnvironnementSansServeur);

}  // namespace
