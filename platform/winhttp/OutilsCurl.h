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

} // namespace outilscurl
