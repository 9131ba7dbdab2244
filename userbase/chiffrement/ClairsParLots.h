#pragma once
// Values unscrambled by lots (DechiffrerOctetsParLots) into buffers of one's own, which serve lot
// after lot and are wiped after each: the logins of a whole base for their index keys and their
// identification keys.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/support/Types.h"

class TClairsParLots {
 public:
  TClairsParLots() = default;
  TClairsParLots(const TClairsParLots&) = delete;
  TClairsParLots& operator=(const TClairsParLots&) = delete;
  ~TClairsParLots() { Effacer(); }

  // The values of a lot unscrambled (the previous lot's bytes wiped).
  void Dechiffrer(std::span<const std::span<const Byte>> AValeurs);
  // The bytes of value I of the lot, or none when it is malformed.
  std::optional<std::string_view> Clair(std::size_t I) const;
  // The lot's bytes wiped now.
  void Effacer();

 private:
  std::vector<Byte> FZone;
  std::vector<Byte*> FClairs;
  std::vector<std::ptrdiff_t> FTailles;
};
