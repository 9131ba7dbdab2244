#pragma once
// A screen awaited until it shows a reference picture, the test failing on what differs.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/CaptureEcran.h"

namespace e2e {

// The screen once it settled, other than AExclues, on one whose part APartie (all of it when
// empty) shows the reference picture ANom, within ALimite; when it never does, the last screen,
// and the test fails on what differs, followed by AContexte() (what the program said).
inline std::optional<TBitmap> AttendreReference(const std::string& AAffichage, std::vector<const TBitmap*> AExclues,
                                                const std::string& ANom, const TPartieEcran& APartie,
                                                const std::function<std::string()>& AContexte,
                                                std::chrono::milliseconds ALimite = std::chrono::seconds(60)) {
  std::optional<TBitmap> ecran = CapturerEcranStable(AAffichage, std::move(AExclues), ALimite, std::chrono::milliseconds(1500),
                                                     MontreLaReference(ANom, APartie));
  if (ecran) EXPECT_EQ(ComparerAuxReferences(APartie ? APartie(*ecran) : *ecran, ANom), "") << AContexte();
  else ADD_FAILURE() << "the screen of " << AAffichage << " cannot be grabbed\n" << AContexte();
  return ecran;
}

}  // namespace e2e
