#pragma once
// Stepping through the characters of a document: a surrogate pair and the combining marks after a
// character count as one step.
#include <string_view>

inline bool MarqueCombinante(char16_t C) {
  return (C >= 0x0300 && C <= 0x036F) || (C >= 0x1AB0 && C <= 0x1AFF) || (C >= 0x1DC0 && C <= 0x1DFF) ||
         (C >= 0x20D0 && C <= 0x20FF) || (C >= 0xFE20 && C <= 0xFE2F);
}

// The position after the character at APos.
inline size_t PasCaractere(std::u16string_view ATexte, size_t APos) {
  if (APos >= ATexte.size()) return ATexte.size();
  size_t p = APos + 1;
  if (ATexte[APos] >= 0xD800 && ATexte[APos] <= 0xDBFF && p < ATexte.size() && ATexte[p] >= 0xDC00 && ATexte[p] <= 0xDFFF)
    ++p;
  while (p < ATexte.size() && MarqueCombinante(ATexte[p])) ++p;
  return p;
}
