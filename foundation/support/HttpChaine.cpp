/*
 * Filters a text one UTF-16 code unit at a time, so surrogate pairs pass unchanged.
 */
#include "foundation/support/HttpChaine.h"

String THttpChaine::SupprimerCaracteresInterditsXml(std::u16string_view ATexte) {
  String r;
  r.reserve(ATexte.size());
  for (char16_t c : ATexte)
    if ((c >= 32 && c != 127) || c == u'\t' || c == u'\n' || c == u'\r') r += c;
  return r;
}
