/*
 * Provides text helpers: trimming, splitting, locale comparison, escaping and line breaking.
 * Positions and lengths count UTF-16 code units. Comparison and sort keys share one step that
 * strips accents through ICU before the text goes to the general string routines. Joining and
 * splitting of string arrays form a pair that must keep the same separator and escape character.
 * The line-break functions all take their break from RetourChariot, except CouperLignes, which
 * receives it from its caller.
 */
#include "foundation/support/ChainesUtilitaires.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include "foundation/support/Encodage.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Chaine_RS_TableauChainesMalForme, u"Chaîne de caractères tronquée");

namespace {

// Only space and tab count as blanks, so trimming stops at a line break.
bool EstBlanc(char16_t c) { return c == u' ' || c == u'\t'; }

// The text without its non-spacing marks ("é" gives "e").
String SansMarques(std::u16string_view S) {
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&err);
  if (U_FAILURE(err)) return String(S);
  String decompose(S.size() * 3 + 8, u'\0');
  int32_t len = unorm2_normalize(nfd, reinterpret_cast<const UChar*>(S.data()), static_cast<int32_t>(S.size()),
                                 reinterpret_cast<UChar*>(decompose.data()), static_cast<int32_t>(decompose.size()),
                                 &err);
  // Any failure, including a decomposed text longer than the buffer, falls back to the original
  // text with its marks.
  if (U_FAILURE(err)) return String(S);
  String r;
  r.reserve(len);
  for (int32_t i = 0; i < len;) {
    const int32_t debut = i;
    UChar32 c;
    U16_NEXT(decompose.data(), i, len, c);
    // "é" decomposes into "e" and a combining accent, and only the accent is skipped. U16_NEXT
    // moves i past a whole code point, so a surrogate pair is copied intact. The result is not
    // recomposed.
    if (u_charType(c) != U_NON_SPACING_MARK) r.append(decompose, debut, i - debut);
  }
  return r;
}

}  // namespace

// The position is one-based, which leaves 0 free to mean absent: the last dot of "a.b.c" is at 4.
Integer DernierePositionCaractere(char16_t AC, std::u16string_view S) {
  const size_t p = S.rfind(AC);
  return p == std::u16string_view::npos ? 0 : static_cast<Integer>(p + 1);
}

void SupprimerCaracteres(String& S, std::u16string_view ACaracteres) {
  std::erase_if(S, [&](char16_t c) { return ACaracteres.find(c) != std::u16string_view::npos; });
}

Integer SupprimerBlancsAGauche(String& S) {
  size_t n = 0;
  while (n < S.size() && EstBlanc(S[n])) ++n;
  S.erase(0, n);
  return static_cast<Integer>(n);
}

Integer SupprimerBlancsADroite(String& S) {
  size_t n = 0;
  while (n < S.size() && EstBlanc(S[S.size() - 1 - n])) ++n;
  S.resize(S.size() - n);
  return static_cast<Integer>(n);
}

Integer SupprimerBlancs(String& S) {
  // A text made only of blanks is emptied by this first call, so the second finds none and no
  // blank is counted twice.
  const Integer droite = SupprimerBlancsADroite(S);
  return droite + SupprimerBlancsAGauche(S);
}

// Takes the text before the first separator out of S: "a;b;c" gives "a" and leaves "b;c". Both "a"
// and "a;" leave S empty, so the caller cannot tell from S whether a last, empty element followed.
void ExtrairePremierElementChaine(String& S, std::u16string_view ASeparateur, String& AElement) {
  const size_t p = ASeparateur.empty() ? String::npos : S.find(ASeparateur);
  if (p == String::npos) {
    AElement = std::move(S);
    // A moved-from string has an unspecified content, so it is emptied explicitly.
    S.clear();
    return;
  }
  AElement = S.substr(0, p);
  S.erase(0, p + ASeparateur.size());
}

void ExtrairePremierElement(String& S, char16_t ASeparateur, String& AElement) {
  ExtrairePremierElementChaine(S, std::u16string_view(&ASeparateur, 1), AElement);
}

bool EstChiffre(char16_t AC) { return AC >= u'0' && AC <= u'9'; }

bool CaractereDansChaine(char16_t AC, std::u16string_view S) { return S.find(AC) != std::u16string_view::npos; }

// A negative AN sets no limit, zero gives no part, and a positive AN is the largest number of
// parts, the last one keeping the rest unsplit: "a,b,c" with AN = 2 gives "a" and "b,c". An empty
// text still gives one empty part.
void DecouperChaine(std::u16string_view S, std::u16string_view ASeparateur, Integer AN, TArrayString& AParties) {
  AParties.clear();
  if (AN == 0) return;
  size_t debut = 0;
  // Stops one part short of AN because the remainder is always appended after the loop.
  while (AN < 0 || static_cast<Integer>(AParties.size()) < AN - 1) {
    const size_t p = ASeparateur.empty() ? std::u16string_view::npos : S.find(ASeparateur, debut);
    if (p == std::u16string_view::npos) break;
    AParties.emplace_back(S.substr(debut, p - debut));
    debut = p + ASeparateur.size();
  }
  AParties.emplace_back(S.substr(debut));
}

Integer ComparerChainesLocale(std::u16string_view S1, std::u16string_view S2, Integer AFlags) {
  const bool ignorerCasse = (AFlags & NORM_IGNORECASE) != 0;
  if ((AFlags & NORM_IGNORENONSPACE) != 0) {
    const String a = SansMarques(S1), b = SansMarques(S2);
    return ignorerCasse ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
  }
  return ignorerCasse ? AnsiCompareText(S1, S2) : AnsiCompareStr(S1, S2);
}

// Treats the two flags exactly as ComparerChainesLocale does; a change to one must be made in the
// other, or keys and direct comparisons would no longer look at the same text.
void AjouterCleTriLocale(std::u16string_view S, Integer AFlags, std::string& ACle) {
  const bool ignorerCasse = (AFlags & NORM_IGNORECASE) != 0;
  if ((AFlags & NORM_IGNORENONSPACE) != 0) AjouterCleTri(ignorerCasse, SansMarques(S), ACle);
  else AjouterCleTri(ignorerCasse, S, ACle);
}

String ConcatenerTableauChaines(const TArrayString& ATableau, char16_t ASeparateur, char16_t AEchappement) {
  String r;
  for (const String& element : ATableau) {
    for (char16_t c : element) {
      if (c == ASeparateur || c == AEchappement) r.push_back(AEchappement);
      r.push_back(c);
    }
    // The separator ends each element, the last included, so an empty array (empty text) differs
    // from an array of one empty element (a lone separator). With ';' and '\', the elements "a;b"
    // and "c" give "a\;b;c;".
    r.push_back(ASeparateur);
  }
  return r;
}

TArrayString DecomposerTableauChaines(std::u16string_view S, char16_t ASeparateur, char16_t AEchappement) {
  TArrayString r;
  String courant;
  bool enCours = false;  // characters read since the last separator
  for (size_t i = 0; i < S.size(); ++i) {
    char16_t c = S[i];
    if (c == AEchappement) {
      // An escape character with nothing after it means the text was cut in the middle of a pair.
      if (i + 1 >= S.size()) throw Exception(Chaine_RS_TableauChainesMalForme);
      courant.push_back(S[++i]);
      enCours = true;
    } else if (c == ASeparateur) {
      r.push_back(std::move(courant));
      courant.clear();
      enCours = false;
    } else {
      courant.push_back(c);
      enCours = true;
    }
  }
  // Each element must be closed by its separator, so leftover characters show a truncated text:
  // "a;b" raises where "a;b;" gives two elements.
  if (enCours) throw Exception(Chaine_RS_TableauChainesMalForme);
  return r;
}

// Works on raw text only: an "&amp;" already present becomes "&amp;amp;".
String EchapperXml(std::u16string_view S, bool AGuillemets) {
  String r;
  r.reserve(S.size());
  for (char16_t c : S) {
    switch (c) {
      case u'&': r += u"&amp;"; break;
      case u'<': r += u"&lt;"; break;
      case u'>': r += u"&gt;"; break;
      case u'"':
        if (AGuillemets) r += u"&quot;";
        else r.push_back(c);
        break;
      default: r.push_back(c); break;
    }
  }
  return r;
}

// Only the full "\r\n" pair is matched; a lone "\r" or "\n" gets no tag.
String RetoursChariotEnBr(std::u16string_view S) { return StringReplaceAll(S, u"\r\n", u"<br>\r\n"); }

std::u16string_view RetourChariot(TTextLineBreakStyle AGenre) { return AGenre == tlbsLF ? u"\n" : u"\r\n"; }

String AjusterRetoursChariot(std::u16string_view S, TTextLineBreakStyle AGenre) {
  const std::u16string_view retour = RetourChariot(AGenre);
  String r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    const char16_t c = S[i];
    if (c == u'\r' || c == u'\n') {
      const char16_t autre = c == u'\r' ? u'\n' : u'\r';
      // Two different break characters in a row make one break, in either order, while two equal
      // ones make two: "\n\n" keeps its blank line.
      if (i + 1 < S.size() && S[i + 1] == autre) ++i;
      r += retour;
    } else {
      r.push_back(c);
    }
  }
  return r;
}

String AjusterRetoursChariotParDefaut(std::u16string_view S) {
  return AjusterRetoursChariot(S, DefaultTextLineBreakStyle);
}

String CouperLignes(std::u16string_view S, std::u16string_view ARetour, Integer ALargeur) {
  const size_t largeur = static_cast<size_t>(ALargeur);
  // A width below 1 turns wrapping off; it would also leave the cutting loop without progress.
  if (ALargeur < 1 || S.size() <= largeur) return String(S);
  // Each piece between existing breaks is wrapped alone; long texts need no recursion.
  String r;
  size_t debut = 0;
  for (;;) {
    const size_t p = ARetour.empty() ? std::u16string_view::npos : S.find(ARetour, debut);
    std::u16string_view morceau = S.substr(debut, p == std::u16string_view::npos ? std::u16string_view::npos : p - debut);
    while (morceau.size() > largeur) {
      const size_t espace = morceau.substr(0, largeur).rfind(u' ');
      // Cuts after the last space within the width, which stays at the end of its line, or at the
      // full width when there is none. With width 5, "ab cdefgh" gives "ab ", "cdefg" and "h". The
      // cut is at least 1, so the loop always advances.
      const size_t coupe = espace == std::u16string_view::npos ? largeur : espace + 1;
      r.append(morceau.substr(0, coupe));
      r.append(ARetour);
      morceau.remove_prefix(coupe);
    }
    r.append(morceau);
    if (p == std::u16string_view::npos) break;
    r.append(ARetour);
    debut = p + ARetour.size();
  }
  return r;
}

String CouperLignesGenre(std::u16string_view S, Integer ALargeur, TTextLineBreakStyle AGenre) {
  return CouperLignes(S, RetourChariot(AGenre), ALargeur);
}

String CouperLignesParDefaut(std::u16string_view S, Integer ALargeur) {
  return CouperLignesGenre(S, ALargeur, DefaultTextLineBreakStyle);
}
