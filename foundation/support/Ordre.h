#pragma once
// Three-way orders (-1, 0 or 1) handed to the sorted containers as type parameters.
#include <cstdint>

#include "foundation/support/String.h"

// Natural order of the value type (code units for strings).
struct TOrdreNaturel {
  template <class T>
  static int Comparer(const T& A, const T& B) {
    return A < B ? -1 : (B < A ? 1 : 0);
  }
};

// Locale order of the user, case-sensitive.
struct TOrdreChaineLocale {
  static int Comparer(const String& A, const String& B) { return AnsiCompareStr(A, B); }
};

// References by their numeric value, signed: deterministic within one run, meaningless otherwise.
struct TOrdreReference {
  static int Comparer(const void* A, const void* B) {
    auto a = reinterpret_cast<std::intptr_t>(A);
    auto b = reinterpret_cast<std::intptr_t>(B);
    return a < b ? -1 : (b < a ? 1 : 0);
  }
};
