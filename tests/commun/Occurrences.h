#pragma once
// How many times a pattern occurs in a text, overlapping occurrences included.
#include <cstddef>
#include <string>
#include <type_traits>

template <class Texte>
std::size_t Occurrences(const Texte& ATexte, const std::type_identity_t<Texte>& AMotif) {
  std::size_t n = 0;
  for (std::size_t p = ATexte.find(AMotif); p != Texte::npos; p = ATexte.find(AMotif, p + 1)) ++n;
  return n;
}
