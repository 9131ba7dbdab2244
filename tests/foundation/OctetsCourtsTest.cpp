#include <gtest/gtest.h>

#include <numeric>

#include "foundation/types/BaseComparer.h"
#include "foundation/types/OctetsCourts.h"
#include "tests/foundation/FormateurTestUtil.h"

namespace {

using Courts = TOctetsCourts<23>;
using essai::Formateur;
using essai::Hex;

TBytes Suite(std::size_t ATaille, Byte APremier = 1) {
  TBytes r(ATaille);
  std::iota(r.begin(), r.end(), APremier);
  return r;
}

// Inline up to 23 bytes, on the heap beyond: every operation across that boundary.
TEST(OctetsCourts, KeepTheirBytesAcrossTheInlineLimit) {
  EXPECT_EQ(sizeof(Courts), 24u);
  EXPECT_EQ(sizeof(TOctetsCourts<39>), 40u);
  for (std::size_t taille : {0, 1, 12, 22, 23, 24, 40, 300}) {
    SCOPED_TRACE(taille);
    const TBytes octets = Suite(taille);
    Courts a(octets);
    EXPECT_EQ(a.size(), taille);
    EXPECT_EQ(a.Octets(), octets);
    EXPECT_TRUE(a == octets);

    Courts copie(a), affecte{9, 9, 9};
    affecte = a;
    EXPECT_TRUE(copie == a && affecte == a);
    affecte = static_cast<const Courts&>(affecte);  // to itself
    EXPECT_EQ(affecte.Octets(), octets);

    Courts deplace(std::move(copie));
    EXPECT_EQ(deplace.Octets(), octets);
    EXPECT_TRUE(copie.empty());
    Courts recoit(Suite(50, 7));
    recoit = std::move(deplace);
    EXPECT_EQ(recoit.Octets(), octets);

    // Growing keeps the bytes and adds zeros; shrinking keeps the first ones.
    Courts grandi(octets);
    grandi.resize(taille + 30);
    TBytes attendu = octets;
    attendu.resize(taille + 30);
    EXPECT_EQ(grandi.Octets(), attendu);
    grandi.resize(taille / 2);
    EXPECT_EQ(grandi.Octets(), TBytes(octets.begin(), octets.begin() + static_cast<std::ptrdiff_t>(taille / 2)));

    // A value given its own bytes.
    Courts soi(octets);
    soi = std::span<const Byte>(soi.data(), soi.size());
    EXPECT_EQ(soi.Octets(), octets);
    soi.clear();
    EXPECT_TRUE(soi.empty());
  }
}

// Described as a dynamic array of bytes: written and read as a TBytes field is, and ordered as one.
TEST(OctetsCourts, SerialiseAndCompareAsAnArrayOfBytes) {
  const PTypeInfo type = TypeInfo<Courts>();
  EXPECT_EQ(type->Kind, tkDynArray);
  EXPECT_EQ(type->TypeElement, TypeInfo<Byte>());
  for (std::size_t taille : {0, 5, 23, 24, 200}) {
    SCOPED_TRACE(taille);
    const TBytes octets = Suite(taille, 200);
    Formateur<TBinaryFormatter> vecteur, court;
    vecteur->EcrireValeur(&octets, TypeInfo<TBytes>());
    const Courts valeur(octets);
    court->EcrireValeur(&valeur, type);
    EXPECT_EQ(Hex(court.Octets()), Hex(vecteur.Octets()));

    auto lecteur = Formateur<TBinaryFormatter>::Lecteur(vecteur.Octets());
    Courts lu(Suite(60));  // held on the heap before, replaced
    EXPECT_GT(lecteur->LireValeur(&lu, type), 0);
    EXPECT_EQ(lu.Octets(), octets);
  }
  const TBytes valeurs[] = {{}, {0}, {1, 0}, {0, 9}, Suite(30), Suite(30, 2)};
  for (const TBytes& a : valeurs)
    for (const TBytes& b : valeurs) {
      const Courts ca(a), cb(b);
      EXPECT_EQ(type->DefaultComparer(&ca, &cb), TBaseComparer::ComparerBlob(&a, &b)) << Hex(a) << " / " << Hex(b);
    }
}

}  // namespace
