#pragma once
// THttpChaine: text routines for what goes over HTTP and into XML.
#include "foundation/support/Types.h"

class THttpChaine {
 public:
  // Without the characters XML 1.0 forbids: codes 0 to 31 other than TAB, LF and CR, and 127.
  static String SupprimerCaracteresInterditsXml(std::u16string_view ATexte);
};
