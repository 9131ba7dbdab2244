#pragma once
// TPlacesAvantLogin: the connections that never logged in, counted by the address they came from (a
// client behind a relay under its relay's address), so that the caps on them (per address and in
// all) are weighed at each accept without a walk over the table.
#include <netinet/in.h>

#include <unordered_map>

#include "foundation/support/Types.h"

class TPlacesAvantLogin {
 public:
  // AIdent takes a place under AAdresse (once: counting it again changes nothing).
  void Compter(Integer AIdent, in_addr_t AAdresse);
  // AIdent logged in or went: its place is free (nothing when it held none).
  void Liberer(Integer AIdent);
  void Vider();
  Cardinal Total() const { return static_cast<Cardinal>(FAdresses.size()); }
  Cardinal DeLAdresse(in_addr_t AAdresse) const;

 private:
  std::unordered_map<Integer, in_addr_t> FAdresses;
  std::unordered_map<in_addr_t, Cardinal> FParAdresse;
};
