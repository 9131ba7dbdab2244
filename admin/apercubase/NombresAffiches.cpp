/*
 * Parses trimmed text with the C library and accepts it only when the conversion consumed it to
 * the end without a range error.
 */
#include "admin/apercubase/NombresAffiches.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

bool EnEntier(const String& ATexte, Int64& AValeur) {
  const std::string texte = Utf8Encode(Trim(ATexte));
  if (texte.empty()) return false;
  char* fin = nullptr;
  errno = 0;
  // Written even when the result is false, so callers must test the result before using AValeur.
  AValeur = std::strtoll(texte.c_str(), &fin, 10);
  return errno == 0 && *fin == 0;
}

bool EnDouble(const String& ATexte, double& AValeur) {
  std::string texte = Utf8Encode(Trim(ATexte));
  std::replace(texte.begin(), texte.end(), ',', '.');
  if (texte.empty()) return false;
  char* fin = nullptr;
  errno = 0;
  AValeur = std::strtod(texte.c_str(), &fin);
  return errno == 0 && *fin == 0 && std::isfinite(AValeur);
}
