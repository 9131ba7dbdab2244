/*
 * Converts IPv4 addresses between text and the integer a socket address holds. Parse does the
 * reading, and both TryParse forms wrap it to give an error object instead of an empty optional;
 * EnChaine does the writing.
 */
#include "comm/fil/IPAddress.h"

#include <arpa/inet.h>

#include <cstring>

#include "foundation/serialisation/Resultat.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(KvIPAddress_RS_KvIPAddress_TryParse, u"la chaîne %s n'est pas une adresse valide");

namespace {

// The four bytes in memory order as one little-endian integer, and back.
Integer DepuisOctets(const Byte AOctets[4]) {
  return static_cast<Integer>(Cardinal(AOctets[0]) | Cardinal(AOctets[1]) << 8 | Cardinal(AOctets[2]) << 16 |
                              Cardinal(AOctets[3]) << 24);
}

}  // namespace

TIPAddress TIPAddress::Loopback() { return *Parse(u"127.0.0.1"); }

std::optional<TIPAddress> TIPAddress::Parse(std::u16string_view AChaine) {
  String texte;
  for (char16_t c : AChaine) {
    if (c != u' ') texte += c;
  }
  if (texte == u"255.255.255.255") return TIPAddress(-1);
  std::string ascii;
  for (char16_t c : texte) {
    // A zero character would end the C string early and hide what follows it; one above 0x7F would
    // be changed by the cast to char.
    if (c == 0 || c > 0x7F) return std::nullopt;
    ascii += static_cast<char>(c);
  }
  in_addr adresse{};
  if (ascii.empty() || inet_aton(ascii.c_str(), &adresse) == 0) return std::nullopt;
  Byte octets[4];
  std::memcpy(octets, &adresse.s_addr, 4);
  const Integer valeur = DepuisOctets(octets);
  // The all-ones value is the conversion's failure value, unless written exactly so (above).
  if (valeur == -1) return std::nullopt;
  return TIPAddress(valeur);
}

Ref<IErreur> TIPAddress::TryParse(std::u16string_view AChaine) {
  String ignoree;
  return TryParse(AChaine, ignoree);
}

Ref<IErreur> TIPAddress::TryParse(std::u16string_view AChaine, String& AIPFormattee) {
  const auto adresse = Parse(AChaine);
  if (!adresse) {
    const String message = Format(LoadResString(KvIPAddress_RS_KvIPAddress_TryParse), {String(AChaine)});
    return Ref<IErreur>(static_cast<IErreur*>(Creer<TErreur>(message)));
  }
  AIPFormattee = adresse->ToString();
  return nullptr;
}

String TIPAddress::EnChaine(Integer AAdresse) {
  // Unsigned, so that v >> 24 brings in no sign bits: -1 gives 255.255.255.255.
  const Cardinal v = static_cast<Cardinal>(AAdresse);
  return Format(u"%d.%d.%d.%d", {v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24});
}
