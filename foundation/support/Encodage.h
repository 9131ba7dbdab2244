#pragma once
// Text encodings: byte-order marks, conversions through a code page, and the US-ASCII forms of
// texts (file names, comparison of secrets and logins).
//
// TEncoding turns text into bytes and back. The shared standard encodings (UTF8, Unicode,
// BigEndianUnicode, ASCII, ANSI) live for the whole program; GetEncoding gives a new object that
// its holder frees with LibererEncodage.
#include <string>
#include <string_view>

#include "foundation/support/Types.h"

class TEncoding {
 public:
  virtual ~TEncoding() = default;
  // Characters the encoding cannot hold become '?' (the US-ASCII encoding first tries the plain
  // letter of an accented one: 'é' gives 'e').
  virtual std::string GetBytes(std::u16string_view ATexte) const = 0;
  // Byte sequences the encoding cannot read become U+FFFD ('?' for US-ASCII).
  virtual String GetString(std::string_view AOctets) const = 0;
  // The byte-order mark written before the text (none for the 8-bit code pages).
  virtual std::string GetPreamble() const { return {}; }
  virtual int CodePage() const = 0;
  // The name of the code page: "utf-8", "utf-16", "utf-16BE", "us-ascii", else "windows-<page>".
  String EncodingName() const;

  static const TEncoding* UTF8();              // 65001, mark EF BB BF
  static const TEncoding* Unicode();           // 1200, UTF-16 little-endian, mark FF FE
  static const TEncoding* BigEndianUnicode();  // 1201, UTF-16 big-endian, mark FE FF
  static const TEncoding* ASCII();             // 20127
  static const TEncoding* ANSI();              // the 8-bit code page of the program's files (1252)
  static const TEncoding* Default() { return ANSI(); }
  static bool IsStandardEncoding(const TEncoding* AEncodage);
  // A new encoding of that code page (65001, 1200, 1201, 20127 or an 8-bit code page); raises
  // EConvertError for a code page the platform does not know.
  static TEncoding* GetEncoding(int ACodePage);
};

// Frees an encoding unless it is a shared standard one, and clears the reference.
void LibererEncodage(const TEncoding*& AEncodage);

// The encoding named by the byte-order mark at the start of the buffer (UTF-8, then UTF-16
// little-endian, then big-endian), else AEncodageParDefaut. Returns the length of the mark.
Integer DetecterEncodage(std::string_view ABuffer, const TEncoding*& AEncodage, const TEncoding* AEncodageParDefaut);

// The text encoded and decoded back: characters the encoding cannot hold come back replaced.
String ConvertirParEncodage(std::u16string_view S, const TEncoding* AEncodage);
bool ContientCaracteresNonAscii(std::u16string_view S);

// A file-name form of a text: US-ASCII, spaces as "_", and none of ?*,"~/\<>:| (characters
// without an ASCII form become '?' and so disappear).
String NomFichierAscii(std::u16string_view S);

// Comparison flags of a comparison mode.
constexpr Integer NORM_IGNORECASE = 1;
constexpr Integer NORM_IGNORENONSPACE = 2;
// Mode 1: lower case; mode 3: lower case in US-ASCII; any other mode: the text unchanged.
String NormaliserSelonModeComparaison(std::u16string_view S, Integer AMode);
