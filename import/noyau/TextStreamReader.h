#pragma once
// TTextStreamReader: the lines of a whole text stream, decoded at first use. A UTF-8 or UTF-16
// byte-order mark chooses the encoding; without one the default encoding decodes every byte (when
// none is given: UTF-8 when the bytes are well-formed UTF-8, as the tools of the system write
// them, else the ANSI code page, 1252). Bytes the encoding cannot read become U+FFFD, never an
// error. Lines end at CR LF, CR or LF; a final break adds no empty line. The stream is not owned.
// Also the split of a delimited line. Main thread.
#include <limits>
#include <utility>
#include <vector>

#include "foundation/support/Types.h"

class TEncoding;
class TStream;

class TTextStreamReader {
 public:
  TTextStreamReader(TStream* AStream, const TEncoding* AEncodingSiPasBOM);
  TTextStreamReader(const TTextStreamReader&) = delete;
  TTextStreamReader& operator=(const TTextStreamReader&) = delete;

  // The next line, or the empty text past the end.
  String ReadLine();
  // Back to the start: the stream to position 0, the text dropped, the cursor to 0.
  void Rembobiner();
  // Whether the cursor has reached the number of lines.
  bool Eof();
  Integer GetNbLignes();
  // Index of the next line to read, from 0.
  Integer Curseur() const { return FCurseur; }

 private:
  void Charger();

  TStream* FStream;
  const TEncoding* FDefaultEncoding;
  bool FCharge = false;
  // The whole text once, and each line as (start, length) in it.
  String FTexte;
  std::vector<std::pair<std::size_t, std::size_t>> FLignes;
  Integer FCurseur = 0;
};

// The fields of a delimited line: only the separator splits (blanks are data); a field opening with
// a double quote runs to its closing quote ("" inside is one quote), may hold the separator, and
// loses its quotes (what follows the closing quote up to the separator stays in the field). An
// empty line gives no field; at most AMax fields are made.
std::vector<String> DecouperLigne(std::u16string_view ALigne, char16_t ASeparateur,
                                  std::size_t AMax = std::numeric_limits<std::size_t>::max());
