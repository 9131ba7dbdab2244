#pragma once
// Rounding under an explicit mode, table-driven CRCs, narrowing float conversions and the
// wrap-safe tick delay test.
#include <cstddef>
#include <cstdint>

#include "foundation/support/ClasseFinalisable.h"
#include "foundation/support/Types.h"

enum TypeArrondi : Byte { ArrondiParDefaut = 0, ArrondiAuPlusProche = 1, ArrondiParExces = 2 };

class TMethodesMathematique : public TClasseNonInstanciable {
 public:
  // Integer part towards minus infinity, clamped to +/-2147483647; a value a hair below an
  // integer counts as that integer.
  static Integer PartieEntiere(double AReel);
  // Modes 0, 1, 2 as named; any other mode rounds to nearest, halves to even.
  static Integer ReelEnEntier(Byte AArrondi, double AReel);
  // CRC-16/ARC (reflected 0xA001, start 0, no final xor).
  static Integer Crc16(const void* ABuffer, std::size_t ATaille);
  // Reflected 0xEDB88320 starting from 0 with no final xor (not the common CRC-32).
  static Cardinal Crc32(const void* ABuffer, std::size_t ATaille);
  // Over the UTF-16 little-endian code units of the text.
  static Cardinal Crc32(std::u16string_view AChaine);
  // Narrowing with every floating-point exception unmasked for the conversion.
  static float ExtendedVersSingle(long double AValeur);
  static double ExtendedVersDouble(long double AValeur);

  static const std::uint16_t TableCrc16[256];
  static const std::uint32_t TableCrc32[256];
};

// True when ADelai is 0 (no limit) or when ACourant - ADebut (unsigned 32-bit) is at most ADelai.
bool DelaiNonEcoule(Cardinal ACourant, Cardinal ADebut, Cardinal ADelai);
