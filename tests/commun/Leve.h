#pragma once
// What a call raises, as text for an assertion: "rien" when it raises nothing.
#include <functional>
#include <string>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"

// The message of what the call raises, u"rien" when it raises nothing.
inline String MessageLeve(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"rien";
}

// The same in UTF-8.
inline std::string Leve(const std::function<void()>& AAppel) { return Utf8Encode(MessageLeve(AAppel)); }

// The same, the exception's class name first ("EClasse: message").
inline std::string LeveAvecClasse(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return Utf8Encode(e.ClassName() + u": " + e.Message());
  }
  return "rien";
}
