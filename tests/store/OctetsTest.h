#pragma once
// Expected bytes of the binary formatter, built by hand: little-endian int32, strings as their
// int32 byte count then their UTF-8 bytes, and the "CMD" entry around a command.
#include <cstdint>
#include <string>

#include "foundation/support/Types.h"

namespace essai {

struct TOctets {
  TBytes o;
  TOctets& Entier(std::int64_t AValeur) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<Byte>(std::uint32_t(AValeur) >> (8 * i)));
    return *this;
  }
  TOctets& Chaine(const std::string& AUtf8) {
    Entier(static_cast<std::int64_t>(AUtf8.size()));
    o.insert(o.end(), AUtf8.begin(), AUtf8.end());
    return *this;
  }
  TOctets& Brut(const TBytes& AOctets) {
    o.insert(o.end(), AOctets.begin(), AOctets.end());
    return *this;
  }
};

// "CMD", the int32 size of what follows, the alias, then the body.
inline TBytes EntreeCommande(const std::string& AAlias, const TBytes& ACorps) {
  TOctets objet;
  objet.Chaine(AAlias).Brut(ACorps);
  TOctets entree;
  entree.Chaine("CMD").Entier(static_cast<std::int64_t>(objet.o.size())).Brut(objet.o);
  return entree.o;
}

}  // namespace essai
