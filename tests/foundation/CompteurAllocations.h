#pragma once
// Measures the heap storage a piece of code reserves: the highest amount, above what was held
// when the measure began, of storage allocated and not yet freed, counting every allocation of the
// process while the measure lasts.
#include <cstddef>

namespace essai {

class TMesureAllocations {
 public:
  TMesureAllocations();
  ~TMesureAllocations();
  TMesureAllocations(const TMesureAllocations&) = delete;
  TMesureAllocations& operator=(const TMesureAllocations&) = delete;
  // The peak, in bytes, since the measure began; what is held now above what was held then (0
  // when less).
  std::size_t Pic() const;
  std::size_t Courant() const;
};

}  // namespace essai
