#pragma once
// TFiltreFailleXSS: the filters that keep only the safe characters of a value coming from a client
// before it is written to a journal or a settings file: every character outside the kept class
// becomes the replacement. Any thread (the compiled expressions are shared and read-only).
#include "foundation/support/Types.h"

class TFiltreFailleXSS {
 public:
  TFiltreFailleXSS() = delete;

  // ASCII letters only.
  static String AutoriserAlphabetique(const String& ATexte, const String& ARemplacement);
  // Each "/" becomes two backslashes, then letters, digits, "." and "\" are kept.
  static String FiltrerURIPourLog(const String& ATexte, const String& ARemplacement);
  // Digits, ".", white space and square brackets.
  static String FiltrerXForwardedForPourLog(const String& ATexte, const String& ARemplacement);
  // Letters, digits, ".", ";", ":" and "_".
  static String FiltrePourParametreSecuriteClientServeur(const String& ATexte, const String& ARemplacement);
};
