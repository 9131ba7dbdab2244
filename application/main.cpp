// Entry of the SOLVARA network controller.
#include <cstdio>

#include "foundation/support/String.h"

namespace {
constexpr const char16_t* kNomProduit = u"SOLVARA - Contrôleur réseau";
constexpr const char16_t* kVersion = u"12.0.2";
}  // namespace

int main(int argc, char** argv) {
  // The start-up sequence is not built yet: say what this is and stop.
  std::printf("%s %s\n", Utf8Encode(kNomProduit).c_str(), Utf8Encode(kVersion).c_str());
  return 0;
}
