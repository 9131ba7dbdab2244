#pragma once
// What a call raises, as text for an assertion: "rien" when it raises nothing.
#include <functional>
#include <string>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"

inline std::string Leve(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return Utf8Encode(e.Message());
  }
  return "rien";
}

// The same, the exception's class name first ("EClasse: message").
inline std::string LeveAvecClasse(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return Utf8Encode(e.ClassName() + u": " + e.Message());
  }
  return "rien";
}
