// libFuzzer target of the script and style-sheet reducer: the first byte chooses the options and
// the language, the next one the maximum line length, the rest is the text (UTF-8). Every text
// must end in a result, never a crash, a read outside a line or a sanitizer report. With no
// option the result is the text with its line ends made CR LF, cut only where a string, comment
// or expression is left open: a prefix of that text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/support/String.h"
#include "web/minification/OffuscateurJavascript.h"

namespace {

String Normaliser(std::u16string_view ATexte) {
  String resultat;
  for (std::size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
      if (i + 1 < ATexte.size()) resultat += u"\r\n";
    } else {
      resultat += c;
    }
  }
  return resultat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 2) return 0;
  const TypeOptionsOffuscation options(Byte(AData[0] & 0x0F));
  const TypeLangageOffuscation langage = (AData[0] & 0x10) ? TLO_Css : TLO_Javascript;
  const Integer longueur = AData[1] & 0x7F;
  const String texte = Utf8Decode(std::string_view(reinterpret_cast<const char*>(AData + 2), ASize - 2));

  TOffuscateurJavascript offuscateur(langage);
  const String reduit = offuscateur.OffuscerChaine(texte, u"fuzz.js", longueur, options);
  if (options.Bits == 0 && longueur == 0) {
    const String normal = Normaliser(texte);
    if (reduit.size() > normal.size() || normal.compare(0, reduit.size(), reduit) != 0) __builtin_trap();
  }
  return 0;
}
