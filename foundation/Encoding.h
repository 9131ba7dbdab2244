#pragma once
// Text encodings: the conversion between String and the bytes of a stream. The standard encodings
// are shared, process-lifetime objects; borrowers never free them (see EstStandard).
#include <string_view>

#include "foundation/Types.h"

class TEncoding {
 public:
  TEncoding() = default;
  TEncoding(const TEncoding&) = delete;
  TEncoding& operator=(const TEncoding&) = delete;
  virtual ~TEncoding() = default;

  virtual TBytes GetBytes(std::u16string_view AText) const = 0;
  // Invalid input never fails: it decodes to replacement characters.
  virtual String GetString(const Byte* AOctets, std::size_t ACount) const = 0;
  String GetString(const TBytes& AOctets) const { return GetString(AOctets.data(), AOctets.size()); }
  // The byte-order mark written before a text in this encoding (empty when it has none).
  virtual TBytes GetPreamble() const { return {}; }
  virtual Integer CodePage() const = 0;
  virtual String EncodingName() const = 0;

  // True for the shared objects below.
  bool EstStandard() const;

  static const TEncoding* UTF8();
  static const TEncoding* Unicode();           // UTF-16 little-endian
  static const TEncoding* BigEndianUnicode();  // UTF-16 big-endian
  static const TEncoding* ANSI();              // the 8-bit code page of the program's text files
  static const TEncoding* ASCII();             // US-ASCII (code page 20127)
  // The encoding of a code page: the shared one for the standard code pages, else a new object
  // owned by the caller.
  static const TEncoding* GetEncoding(Integer ACodePage);
};
