#pragma once
// Small routines the curl calls of this folder share (this folder only).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/commun/Ascii.h"

namespace outilscurl {

// curl's global state, made once for the process.
void InitialiserCurl();

// curl's write function appending to the std::vector<std::uint8_t> it is given.
inline std::size_t AjouterAuCorps(char *ADonnees, std::size_t ATaille,
                                  std::size_t ANombre, void *ACorps) {
  auto *corps = static_cast<std::vector<std::uint8_t> *>(ACorps);
  corps->insert(corps->end(), ADonnees, ADonnees + ATaille * ANombre);
  return ATaille * ANombre;
}

// ATexte without its leading and trailing blanks (spaces, tabs, CR, LF).
inline std::string SansBlancs(const std::string &ATexte) {
  size_t debut = 0, fin = ATexte.size();
  auto blanc = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (debut < fin && blanc(ATexte[debut])) ++debut;
  while (fin > debut && blanc(ATexte[fin - 1])) --fin;
  return ATexte.substr(debut, fin - debut);
}

} // namespace outilscurl
