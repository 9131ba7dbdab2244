#pragma once
// TAdressesFrequentes: the addresses seen most often among those noted (the lines a journal left
// out), on a fixed number of counters (kCompteurs): an address seen more than once in kCompteurs
// of all the notes is always among them (each note costs O(1) amortised, however many addresses
// come). Plus whether other addresses were noted than those it names. Main thread only.
#include <unordered_map>
#include <vector>

#include "foundation/support/Types.h"

class TAdressesFrequentes {
 public:
  static constexpr std::size_t kCompteurs = 64;

  void Noter(Cardinal AAdresse);
  // At most ANombre addresses, the most frequent first (equals in address order).
  std::vector<Cardinal> Premieres(std::size_t ANombre) const;
  // Whether addresses other than the ANombre first were noted.
  bool Autres(std::size_t ANombre) const;
  void Vider();

 private:
  std::unordered_map<Cardinal, UInt64> FCompteurs;
  UInt64 FNotes = 0;
};
