/*
 * Scrambles texts and reads them back, writes the bytes and mode as hexadecimal, and compares
 * values by their clear texts. Comparer, Valeur and EgalTexte raise on a malformed value, an empty
 * one included, while the index functions give it a place in the order. ComparerPourIndex and
 * CleIndexDe each express that order, so a change to one must be made in the other.
 */
#include "userbase/chiffrement/ValeurChiffree.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Hexa.h"
#include "foundation/support/String.h"
#include "userbase/chiffrement/Brouillage.h"
#include "userbase/chiffrement/ClairsParLots.h"

namespace ValeurChiffree {

namespace {
constexpr std::size_t ChiffresMode = 8;
}

// An empty text still gives 20 bytes, the seed and a full block of padding, so it stays distinct
// from a value never set, which has none.
TBytes Chiffrer(std::u16string_view ATexte) { return ChiffrerTexte(Trim(ATexte)); }

String Valeur(std::span<const Byte> AValeur) { return DechiffrerTexteOuErreur(AValeur); }

String ValeurNormalisee(std::span<const Byte> AValeur, Cardinal AMode) {
  return NormaliserSelonModeComparaison(Valeur(AValeur), static_cast<Integer>(AMode));
}

// Mode 1 ends the text as 01000000.
String EnHexa(std::span<const Byte> AValeur, Cardinal AMode) {
  const Byte mode[4] = {static_cast<Byte>(AMode), static_cast<Byte>(AMode >> 8), static_cast<Byte>(AMode >> 16),
                        static_cast<Byte>(AMode >> 24)};
  return OctetsVersHexa(AValeur) + OctetsVersHexa(mode, sizeof mode);
}

void DepuisHexa(std::u16string_view ATexte, TBytes& AValeur, Cardinal& AMode) {
  // Decoded aside first: a malformed text leaves the value as it was.
  const std::size_t nbOctets = ATexte.size() >= ChiffresMode ? (ATexte.size() - ChiffresMode) / 2 : 0;
  TBytes valeur(nbOctets);
  Byte mode[4] = {};
  // The last 8 characters are the mode: 48 characters give 40 for a 20-byte value. A text shorter
  // than 8 goes whole to the mode, where it raises.
  const std::u16string_view octets = ATexte.substr(0, ATexte.size() >= ChiffresMode ? ATexte.size() - ChiffresMode : 0);
  const std::u16string_view chiffresMode = ATexte.substr(octets.size());
  HexaVersOctets(octets, valeur.data(), nbOctets);  // raises on an odd count or a bad digit
  HexaVersOctets(chiffresMode, mode, sizeof mode);  // raises unless 8 digits
  AValeur = std::move(valeur);
  AMode = static_cast<Cardinal>(mode[0]) | static_cast<Cardinal>(mode[1]) << 8 | static_cast<Cardinal>(mode[2]) << 16 |
          static_cast<Cardinal>(mode[3]) << 24;
}

namespace {
bool MemesOctets(std::span<const Byte> A, std::span<const Byte> B) {
  return A.size() == B.size() && (A.data() == B.data() || std::equal(A.begin(), A.end(), B.begin()));
}
}  // namespace

Integer Comparer(std::span<const Byte> A, std::span<const Byte> B, Cardinal AFlags) {
  // Equal bytes hold the same seed and text, even when malformed. Different bytes prove nothing,
  // since each scrambling takes a fresh seed, so the texts must then be compared.
  if (MemesOctets(A, B)) return 0;
  const String a = DechiffrerTexteOuErreur(A);
  const String b = DechiffrerTexteOuErreur(B);
  return ComparerChainesLocale(a, b, static_cast<Integer>(AFlags));
}

Integer ComparerPourIndex(std::span<const Byte> A, std::span<const Byte> B, Cardinal AFlags) {
  if (MemesOctets(A, B)) return 0;
  String a, b;
  const bool lisibleA = DechiffrerTexte(A, a), lisibleB = DechiffrerTexte(B, b);
  if (lisibleA && lisibleB) return ComparerChainesLocale(a, b, static_cast<Integer>(AFlags));
  if (lisibleA != lisibleB) return lisibleA ? 1 : -1;
  if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
  // Equality was ruled out above, so not less means greater.
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end()) ? -1 : 1;
}

namespace {
// The key of a value from its text, or from its bytes when it cannot be read.
void CleIndexDe(std::span<const Byte> AValeur, const String* AClair, Cardinal AFlags, std::string& ACle) {
  ACle.clear();
  if (AClair != nullptr) {
    ACle.push_back('\x01');
    AjouterCleTriLocale(*AClair, static_cast<Integer>(AFlags), ACle);
    return;
  }
  // Malformed: before every well-formed value, then by size, then by bytes.
  ACle.push_back('\x00');
  const auto taille = static_cast<std::uint32_t>(AValeur.size());
  // Highest byte first, so that memcmp follows the numeric order: 20 gives 00 00 00 14, before 256
  // as 00 00 01 00. Lowest first would reverse these two.
  for (int decalage = 24; decalage >= 0; decalage -= 8) ACle.push_back(static_cast<char>(taille >> decalage));
  ACle.append(reinterpret_cast<const char*>(AValeur.data()), AValeur.size());
}
}  // namespace

void CleIndex(std::span<const Byte> AValeur, Cardinal AFlags, std::string& ACle) {
  String clair;
  const bool lisible = DechiffrerTexte(AValeur, clair);
  CleIndexDe(AValeur, lisible ? &clair : nullptr, AFlags, ACle);
}

// ACles must have room for one string per value. The keys match those of CleIndex because both
// decode the bytes through TexteDesOctetsClairs and build the key in CleIndexDe.
void ClesIndex(std::span<const std::span<const Byte>> AValeurs, Cardinal AFlags, std::string* ACles) {
  TClairsParLots lot;
  lot.Dechiffrer(AValeurs);
  String clair;
  for (std::size_t i = 0; i < AValeurs.size(); ++i) {
    const std::optional<std::string_view> octets = lot.Clair(i);
    if (octets) clair = TexteDesOctetsClairs(reinterpret_cast<const Byte*>(octets->data()), octets->size());
    CleIndexDe(AValeurs[i], octets ? &clair : nullptr, AFlags, ACles[i]);
  }
}

bool EgalTexte(std::span<const Byte> AValeur, Cardinal AMode, std::u16string_view AEnClair) {
  // Only the given text is trimmed here; Chiffrer trimmed the stored one before scrambling it.
  return ComparerChainesLocale(Valeur(AValeur), Trim(AEnClair), static_cast<Integer>(AMode)) == 0;
}

TBytes DepuisAncienFormat(const void* ABuffer, std::size_t ATaille) {
  return Chiffrer(DechiffrerChaineAncienFormat(ABuffer, ATaille));
}

}  // namespace ValeurChiffree
