#pragma once
// The version code of an embedded file: its CRC-32 written in decimal, followed by a fixed salt,
// hashed with SHA-256 and written as 64 upper-case hexadecimal digits. A file whose bytes no
// longer give the code declared for it has been altered after the build.
#include <string_view>

#include "foundation/support/Types.h"

class TProtectionCRCFichierRessource {
 public:
  static constexpr std::u16string_view KSel = u"c2d950ae-6b41-4e8a-97f6-0d3c58e1a72b";

  static String CalculerCRC32Protege(Cardinal ACrc);
  // The code of the bytes (their CRC-32, then the protection above).
  static String CalculerCodeVersion(std::string_view AOctets);
  // True when AAttendu (hexadecimal, any case) is the code of ACrc; raises EConvertError when
  // AAttendu is not 64 hexadecimal digits.
  static bool ComparerCRC32Protege(std::u16string_view AAttendu, Cardinal ACrc);
};
