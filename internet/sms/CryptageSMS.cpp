/*
 * Scrambles and unscrambles a byte buffer in place; both directions start from the same key and
 * step it on the scrambled byte, which each of them has at hand, so their keys stay equal.
 */
#include "internet/sms/CryptageSMS.h"

#include <algorithm>

#include "foundation/support/ResourceString.h"

RESOURCESTRING(CryptageSMS_RS_MauvaisFormatFlux, u"Format de flux incorrect.");

namespace {

constexpr std::uint16_t kCleInitiale = 0x3B5E;
constexpr std::uint8_t kEntete[] = {'x', 'm', 'l', '='};

// Only the low 16 bits survive, so a wrap in the 32-bit product changes nothing: key 0x3B5E and
// scrambled byte 0x7A give 0x8463.
std::uint16_t Avancer(std::uint16_t ACle, std::uint8_t AOctetCrypte) {
  return static_cast<std::uint16_t>((static_cast<std::uint32_t>(ACle) + AOctetCrypte) * 69413u + 79403u);
}

}  // namespace

void CrypterFlux(TBytes& AFlux) {
  TBytes sortie(std::begin(kEntete), std::end(kEntete));
  sortie.reserve(AFlux.size() + 4);
  std::uint16_t cle = kCleInitiale;
  for (std::uint8_t p : AFlux) {
    const auto c = static_cast<std::uint8_t>(p ^ (cle >> 8));
    sortie.push_back(c);
    cle = Avancer(cle, c);
  }
  AFlux = std::move(sortie);
}

void DecrypterFlux(TBytes& AFlux) {
  // The size is tested first so that the comparison does not read past a short buffer.
  if (AFlux.size() < 4 || !std::equal(std::begin(kEntete), std::end(kEntete), AFlux.begin()))
    throw EMauvaisFormat(CryptageSMS_RS_MauvaisFormatFlux.Texte());
  TBytes sortie;
  sortie.reserve(AFlux.size() - 4);
  std::uint16_t cle = kCleInitiale;
  for (std::size_t i = 4; i < AFlux.size(); ++i) {
    const std::uint8_t c = AFlux[i];
    sortie.push_back(static_cast<std::uint8_t>(c ^ (cle >> 8)));
    cle = Avancer(cle, c);
  }
  AFlux = std::move(sortie);
}
