/*
 * Splits a text piece by piece: each call returns the part before the separator and removes both
 * from the caller's text.
 */
#include "comm/securite/MethodesConversionChaine.h"

String TMethodesConversionChaine::DecodeTexte(String& ATexte, const String& ASeparateur) {
  if (ASeparateur.empty()) return ATexte;
  const std::size_t p = ATexte.find(ASeparateur);
  if (p == String::npos) {
    String tout = std::move(ATexte);
    ATexte.clear();
    return tout;
  }
  String debut = ATexte.substr(0, p);
  ATexte.erase(0, p + ASeparateur.size());
  return debut;
}
