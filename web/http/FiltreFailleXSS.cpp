/*
 * Replaces the characters outside a permitted class in a text, using PCRE2 over UTF-16. Each
 * public filter fetches its own negated class, compiled on the first call and kept for the life of
 * the program, and hands the text to the shared replacement routine. As matching works on code
 * units, a character stored as a surrogate pair is replaced twice.
 */
#include "web/http/FiltreFailleXSS.h"

// Must come before the include: it makes the generic pcre2 names stand for the 16-bit functions,
// whose code units match char16_t.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>
#include <stdexcept>

#include "foundation/support/String.h"

namespace {

// One compiled expression, default options (no UTF: each UTF-16 code unit is one character).
class TExpression {
 public:
  explicit TExpression(std::u16string_view AMotif) {
    int erreur = 0;
    PCRE2_SIZE position = 0;
    FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(AMotif.data()), AMotif.size(), 0, &erreur, &position, nullptr);
    if (FCode == nullptr) throw std::logic_error("motif de filtre incorrect");
  }
  ~TExpression() { pcre2_code_free(FCode); }
  // A copy would free the same compiled code twice.
  TExpression(const TExpression&) = delete;
  TExpression& operator=(const TExpression&) = delete;

  // Every match replaced by the replacement, taken literally.
  String Remplacer(const String& ATexte, const String& ARemplacement) const {
    if (ATexte.empty()) return ATexte;
    // The match data is created for each call, so threads sharing the expression do not write to a
    // common block.
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> donnees(
        pcre2_match_data_create_from_pattern(FCode, nullptr), &pcre2_match_data_free);
    // Each character is replaced at most once by the whole replacement.
    PCRE2_SIZE taille = ATexte.size() * (ARemplacement.size() > 1 ? ARemplacement.size() : 1) + 1;
    // Three characters and a two-character replacement give 3 * 2 + 1 = 7 units, the last one for
    // the closing zero that the engine writes.
    String resultat(taille, u'\0');
    // The literal option keeps a $ in the replacement from being read as a group reference. With
    // the overflow option, a buffer that is too small yields the needed size in taille, which the
    // second attempt uses.
    const uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    int rc = pcre2_substitute(FCode, reinterpret_cast<PCRE2_SPTR>(ATexte.data()), ATexte.size(), 0, options,
                              donnees.get(), nullptr, reinterpret_cast<PCRE2_SPTR>(ARemplacement.data()),
                              ARemplacement.size(), reinterpret_cast<PCRE2_UCHAR*>(resultat.data()), &taille);
    if (rc == PCRE2_ERROR_NOMEMORY) {
      resultat.assign(taille, u'\0');
      rc = pcre2_substitute(FCode, reinterpret_cast<PCRE2_SPTR>(ATexte.data()), ATexte.size(), 0, options,
                            donnees.get(), nullptr, reinterpret_cast<PCRE2_SPTR>(ARemplacement.data()),
                            ARemplacement.size(), reinterpret_cast<PCRE2_UCHAR*>(resultat.data()), &taille);
    }
    // A failure of the engine keeps nothing of the value.
    if (rc < 0) return String();
    // On success taille holds the length written, without the closing zero.
    resultat.resize(taille);
    return resultat;
  }

 private:
  pcre2_code* FCode = nullptr;
};

const TExpression& Alphabetique() {
  static const TExpression e(u"[^a-zA-Z]");
  return e;
}
const TExpression& URIPourLog() {
  // Four backslashes in the source are two in the expression, which stand for one literal
  // backslash.
  static const TExpression e(u"[^0-9a-zA-Z.\\\\]");
  return e;
}
const TExpression& XForwardedFor() {
  static const TExpression e(u"[^0-9.\\s\\[\\]]");
  return e;
}
const TExpression& ParametreSecurite() {
  static const TExpression e(u"[^0-9a-zA-Z.;:_]");
  return e;
}

}  // namespace

String TFiltreFailleXSS::AutoriserAlphabetique(const String& ATexte, const String& ARemplacement) {
  return Alphabetique().Remplacer(ATexte, ARemplacement);
}

String TFiltreFailleXSS::FiltrerURIPourLog(const String& ATexte, const String& ARemplacement) {
  // The slashes are converted before filtering, since the class does not keep them and they would
  // become the replacement.
  return URIPourLog().Remplacer(StringReplaceAll(ATexte, u"/", u"\\\\"), ARemplacement);
}

String TFiltreFailleXSS::FiltrerXForwardedForPourLog(const String& ATexte, const String& ARemplacement) {
  return XForwardedFor().Remplacer(ATexte, ARemplacement);
}

String TFiltreFailleXSS::FiltrePourParametreSecuriteClientServeur(const String& ATexte, const String& ARemplacement) {
  return ParametreSecurite().Remplacer(ATexte, ARemplacement);
}
