#pragma once
// Small string routines: characters and blanks, first element, splitting, escape-join of string
// arrays, locale comparison, XML escaping, line breaks and word wrap. Positions are 1-based;
// "blanks" are the space and the tab.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/support/Types.h"

using TArrayString = std::vector<String>;

// Position of the last AC in S, 0 when absent.
Integer DernierePositionCaractere(char16_t AC, std::u16string_view S);
// Deletes from S every occurrence of each character of ACaracteres.
void SupprimerCaracteres(String& S, std::u16string_view ACaracteres);
// Delete the leading, trailing or both runs of blanks; return how many characters went.
Integer SupprimerBlancsAGauche(String& S);
Integer SupprimerBlancsADroite(String& S);
Integer SupprimerBlancs(String& S);

// AElement receives the part of S before the first separator and S keeps the part after it; with
// no separator, AElement receives all of S and S becomes empty.
void ExtrairePremierElement(String& S, char16_t ASeparateur, String& AElement);
void ExtrairePremierElementChaine(String& S, std::u16string_view ASeparateur, String& AElement);

bool EstChiffre(char16_t AC);
bool CaractereDansChaine(char16_t AC, std::u16string_view S);

// At most AN parts, the last keeping the rest of S (separators included); AN = 0 gives none and a
// negative AN means no limit. An empty S gives one empty part; an empty separator never splits.
void DecouperChaine(std::u16string_view S, std::u16string_view ASeparateur, Integer AN, TArrayString& AParties);

// Locale comparison of the user's locale under comparison flags (NORM_IGNORECASE 1,
// NORM_IGNORENONSPACE 2, see Encodage.h): -1, 0 or 1.
Integer ComparerChainesLocale(std::u16string_view S1, std::u16string_view S2, Integer AFlags);
// Appends the whole sort key of AnsiCompareText (AIgnorerCasse) or AnsiCompareStr, terminating zero
// included: two texts compare as their keys under memcmp (for the locale generation it was made
// in, GenerationLocale). Made with the collators of String.cpp.
void AjouterCleTri(bool AIgnorerCasse, std::u16string_view AText, std::string& ACle);
// Appends the whole key of that comparison: two texts compare as their keys under memcmp (for the
// locale generation it was made in, GenerationLocale).
void AjouterCleTriLocale(std::u16string_view S, Integer AFlags, std::string& ACle);

// Every element followed by the separator, with each separator or escape character inside an
// element preceded by the escape character.
String ConcatenerTableauChaines(const TArrayString& ATableau, char16_t ASeparateur, char16_t AEchappement);
// The reverse; raises Exception "Chaîne de caractères tronquée" when the text ends with a lone
// escape character or with an element not followed by the separator.
TArrayString DecomposerTableauChaines(std::u16string_view S, char16_t ASeparateur, char16_t AEchappement);

// "&", "<", ">" (and the double quote when AGuillemets) as entities; the apostrophe stays.
String EchapperXml(std::u16string_view S, bool AGuillemets);
// Every CR LF becomes "<br>" CR LF.
String RetoursChariotEnBr(std::u16string_view S);

enum TTextLineBreakStyle : Byte { tlbsLF = 0, tlbsCRLF = 1 };
constexpr TTextLineBreakStyle DefaultTextLineBreakStyle = tlbsCRLF;
std::u16string_view RetourChariot(TTextLineBreakStyle AGenre);

// Every line break (CR, LF, CR LF or LF CR) becomes the break of the kind.
String AjusterRetoursChariot(std::u16string_view S, TTextLineBreakStyle AGenre);
String AjusterRetoursChariotParDefaut(std::u16string_view S);

// Word wrap at ALargeur characters: existing ARetour breaks are kept; a line is cut after its last
// space within the width, else after exactly ALargeur characters. A width below 1 leaves S as it is.
String CouperLignes(std::u16string_view S, std::u16string_view ARetour, Integer ALargeur);
String CouperLignesGenre(std::u16string_view S, Integer ALargeur, TTextLineBreakStyle AGenre);
String CouperLignesParDefaut(std::u16string_view S, Integer ALargeur);
