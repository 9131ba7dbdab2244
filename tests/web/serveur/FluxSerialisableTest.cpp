// A posted file crosses processes as a serialisable stream: content, then position, both restored.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "tests/foundation/FormateurTestUtil.h"
#include "foundation/serialisation/FluxSerialisable.h"

namespace {

TEST(FluxSerialisable, TravelsWithItsContentAndPositionThroughTheBinaryFormatter) {
  TFluxSerialisable source(TBytes{10, 20, 30, 40});
  source.SetPosition(3);
  essai::Formateur<TBinaryFormatter> ecrivain;
  ecrivain->EcrireObjet(&source, TFSTout::Classe());
  EXPECT_EQ(source.Position(), 3) << "the writer's position is restored";
  const TBytes octets = ecrivain.Octets();
  // The size and the bytes, then the 64-bit position, at the end of what was written.
  ASSERT_GE(octets.size(), 16u);
  EXPECT_EQ(TBytes(octets.end() - 16, octets.end()), (TBytes{4, 0, 0, 0, 10, 20, 30, 40, 3, 0, 0, 0, 0, 0, 0, 0}));

  auto lecteur = essai::Formateur<TBinaryFormatter>::Lecteur(octets);
  std::unique_ptr<TFluxSerialisable> lu(lecteur->LireObjetDe<TFluxSerialisable>(TFSTout::Classe()));
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->Bytes(), (TBytes{10, 20, 30, 40}));
  EXPECT_EQ(lu->Position(), 3);
}

TEST(FluxSerialisable, APositionReadFromOutsideStaysWithinTheBytes) {
  essai::Formateur<TBinaryFormatter> ecrivain;
  TFluxSerialisable source(TBytes{1, 2});
  ecrivain->EcrireObjet(&source, TFSTout::Classe());
  TBytes octets = ecrivain.Octets();
  octets[octets.size() - 8] = 0x7F;  // position 127, beyond the two bytes
  auto lecteur = essai::Formateur<TBinaryFormatter>::Lecteur(octets);
  std::unique_ptr<TFluxSerialisable> lu(lecteur->LireObjetDe<TFluxSerialisable>(TFSTout::Classe()));
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->Position(), 2);
}

}  // namespace
