#pragma once
// ASCII lower case of protocol text that compares ignoring case (header names, schemes, host
// names, URL prefixes, LDAP names); other bytes, UTF-8 among them, stay as they are.
#include <string>

inline std::string MinusculesAscii(std::string ATexte) {
  for (char& c : ATexte)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ATexte;
}
