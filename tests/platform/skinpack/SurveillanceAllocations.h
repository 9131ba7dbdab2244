#pragma once
// The largest single allocation made while a TSurveillanceAllocations lives (the test binary
// replaces the global operator new to see them; not under AddressSanitizer, which has its own and
// whose allocation limit the fuzz target of the reader uses instead).
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLVARA_SANS_SURVEILLANCE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOLVARA_SANS_SURVEILLANCE 1
#endif

class TSurveillanceAllocations {
 public:
  TSurveillanceAllocations();
  ~TSurveillanceAllocations();
  static size_t PlusGrande();
};
