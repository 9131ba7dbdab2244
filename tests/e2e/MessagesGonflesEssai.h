#pragma once
// Messages that inflate far beyond their frame: a service call and a reply (0x70004) naming the
// service-call class, zeros after their head (they compress to a thousandth of their size).
#include <cstdint>
#include <cstring>

#include "tests/comm/SequenceLoginEssai.h"

namespace e2e {

// A message of the service-call class, its order bytes naming the class, then zeros up to
// ATaille.
inline essai::Octets AppelGonfle(Integer AIdent, std::size_t ATaille) {
  using namespace essai;
  TBytes corps = CorpsNommant("TOrdreInvocationService");
  corps.resize(ATaille, 0);
  return Message(OrdreEnvoyerOrdreReseau, AIdent, GE_Unique,
                 ChargeOrdre(AIdent, GE_Unique, u"TOrdreInvocationService", 0, 8, corps));
}

// The service call of AppelGonfle with its last byte cut off: its header announces one byte more
// than it holds.
inline essai::Octets AppelGonfleTronque(Integer AIdent, std::size_t ATaille) {
  essai::Octets message = AppelGonfle(AIdent, ATaille);
  message.pop_back();
  return message;
}

// A reply (0x70004) naming the service-call class, ATaille zeros after its head.
inline essai::Octets ReponseGonflee(Integer AIdent, std::size_t ATaille) {
  using namespace essai;
  Octets charge(TailleTeteReponseOrdreReseau, 0);
  const TypeChaineCourte128 nom(u"TOrdreInvocationService");
  std::memcpy(charge.data(), &nom, sizeof nom);
  const auto taille = static_cast<std::uint32_t>(ATaille);
  for (int i = 0; i < 4; ++i) charge[258 + i] = Byte(taille >> (8 * i));
  charge.resize(charge.size() + ATaille, 0);
  return Message(OrdreRepondreOrdreReseau, AIdent, GE_Unique, charge);
}

}  // namespace e2e
