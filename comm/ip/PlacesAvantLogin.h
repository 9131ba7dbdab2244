#pragma once
// TPlacesAvantLoginDe: records that never logged in, counted by the key their places count under
// (the address a direct connection came from; for a client behind a relay, its relay and the
// address the relay gives for it), so that the caps on them are weighed at each accept without a
// walk over the table.
#include <netinet/in.h>

#include <unordered_map>

#include "foundation/support/Types.h"

template <class TCle>
class TPlacesAvantLoginDe {
 public:
  // AIdent takes a place under ACle (once: counting it again changes nothing).
  void Compter(Integer AIdent, TCle ACle);
  // AIdent logged in or went: its place is free (nothing when it held none).
  void Liberer(Integer AIdent);
  void Vider();
  Cardinal Total() const { return static_cast<Cardinal>(FCles.size()); }
  Cardinal DeLAdresse(TCle ACle) const;

 private:
  std::unordered_map<Integer, TCle> FCles;
  std::unordered_map<TCle, Cardinal> FParCle;
};

using TPlacesAvantLogin = TPlacesAvantLoginDe<in_addr_t>;
extern template class TPlacesAvantLoginDe<in_addr_t>;
extern template class TPlacesAvantLoginDe<UInt64>;
