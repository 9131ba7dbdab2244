#pragma once
// Text routines over String (UTF-16): conversions, case mapping, comparisons, numbers.
#include <string>
#include <string_view>

#include "foundation/support/Types.h"

// UTF-8 <-> UTF-16. Invalid input sequences become U+FFFD.
String Utf8Decode(std::string_view AUtf8);
std::string Utf8Encode(std::u16string_view AText);

// The 8-bit code page of the program's text files (Windows-1252 unless another is named).
constexpr int CP_ANSI = 1252;
String AnsiDecode(std::string_view ABytes, int ACodePage = CP_ANSI);
// Characters the code page cannot hold become '?'.
std::string AnsiEncode(std::u16string_view AText, int ACodePage = CP_ANSI);

// Full Unicode case mapping of the root locale.
String UpperCase(std::u16string_view AText);
String LowerCase(std::u16string_view AText);

// Locale comparisons of the user's locale: -1, 0 or 1.
int AnsiCompareText(std::u16string_view A, std::u16string_view B);  // ignores case
int AnsiCompareStr(std::u16string_view A, std::u16string_view B);   // exact
// AnsiCompareStr of two texts in the ANSI code page, without decoding them when they are ASCII.
int AnsiCompareStrAnsi(std::string_view A, std::string_view B);
// The first ATaille bytes of the sort key of AnsiCompareText (AIgnorerCasse) or AnsiCompareStr,
// zeros past its end: two texts whose prefixes differ compare as the prefixes do under memcmp.
// A prefix holds for the locale generation it was made in (GenerationLocale).
void PrefixeCleTri(bool AIgnorerCasse, std::u16string_view AText, unsigned char* ADest, size_t ATaille);
// The same for AnsiCompareStrAnsi.
void PrefixeCleTriAnsi(std::string_view AText, unsigned char* ADest, size_t ATaille);
// Changes each time DefinirLocaleUtilisateur is called.
unsigned GenerationLocale();
// Case-insensitive equality by full case folding.
bool SameText(std::u16string_view A, std::u16string_view B);
// Code-unit order: -1, 0 or 1.
int CompareStr(std::u16string_view A, std::u16string_view B);
// Names the locale of the user-locale comparisons ("fr" by default).
void DefinirLocaleUtilisateur(const char* ALocale);

String Trim(std::u16string_view AText);
String TrimLeft(std::u16string_view AText);
String TrimRight(std::u16string_view AText);
String StringReplaceAll(std::u16string_view AText, std::u16string_view AOld, std::u16string_view ANew);

String IntToStr(Int64 AValue);
String UIntToStr(UInt64 AValue);
String IntToHex(UInt64 AValue, int ADigits);
// Decimal, or hexadecimal with a leading '$' or "0x"; surrounding blanks are refused.
bool TryStrToInt(std::u16string_view AText, Integer& AValue);
bool TryStrToInt64(std::u16string_view AText, Int64& AValue);
Integer StrToInt(std::u16string_view AText);  // raises EConvertError
Int64 StrToInt64(std::u16string_view AText);  // raises EConvertError
Integer StrToIntDef(std::u16string_view AText, Integer ADefault);
// A Boolean as the Pascal runtime writes and reads it: any integer (non-zero is true, "-1" is how
// it writes true), or "True"/"False" in any case.
bool TryStrToBool(std::u16string_view AText, bool& AValue);
// The characters of a text: its UTF-16 units but the trailing halves of surrogates, so a pair
// counts once (and a trailing half standing alone counts for nothing).
std::size_t NombreCaracteres(std::u16string_view AText);

// Short helper for tests and messages built from UTF-8 source text.
inline String S(std::string_view AUtf8) { return Utf8Decode(AUtf8); }
