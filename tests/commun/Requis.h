#pragma once
// What a test needs of the machine that `make test` installs or CI gives (an outside program, an X
// server, the IPv6 loopback, root's rights): in CI (the variable CI set to anything but "", "0" or
// "false") a test that lacks it fails and names it; elsewhere it is skipped and says what is
// missing, which the run's summary shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/commun/ProgrammeExterne.h"

namespace essai {

inline bool EnIntegrationContinue() {
  const char* ci = std::getenv("CI");
  if (ci == nullptr) return false;
  const std::string valeur(ci);
  return !valeur.empty() && valeur != "0" && valeur != "false";
}

// The message of a miss: in CI, what fails; elsewhere, why the test is skipped.
inline std::string MessageManque(const std::string& AManque) {
  return (EnIntegrationContinue() ? "missing in CI: " : "skipped, missing here: ") + AManque;
}

// What is missing, as the messages name it (scripts/install-deps.sh installs each of them).
inline constexpr const char* kManqueXvfb = "Xvfb (/usr/bin/Xvfb, package xvfb)";
inline constexpr const char* kManqueChromium = "Chromium (/usr/bin/chromium, package chromium)";
inline constexpr const char* kManqueSlapd = "slapd and slapadd (/usr/sbin, packages slapd and ldap-utils)";
inline constexpr const char* kManqueTinyproxy = "tinyproxy (/usr/bin/tinyproxy, package tinyproxy)";
inline constexpr const char* kManqueSuds = "the suds module of /usr/bin/python3 (package python3-suds)";
inline constexpr const char* kManqueIpv6 = "the IPv6 loopback (::1)";

}  // namespace essai

// In a test's body or in SetUp (both leave the function on a miss): when ADisponible is false the
// test fails in CI and is skipped elsewhere; AManque says what is missing ("Xvfb (/usr/bin/Xvfb)").
#define EXIGER(ADisponible, AManque)                \
  if (ADisponible) {                                \
  } else if (::essai::EnIntegrationContinue())      \
    GTEST_FAIL() << ::essai::MessageManque(AManque); \
  else                                              \
    GTEST_SKIP() << ::essai::MessageManque(AManque)
