/*
 * Decodes a whole stream into one string and indexes its lines as ranges, so that reading a line
 * is a lookup and a copy. ReadLine, Eof and GetNbLignes each trigger the loading when needed, and
 * Rembobiner makes the next of them load again. DecouperLigne is independent of the reader and
 * works on any line.
 */
#include "import/noyau/TextStreamReader.h"

#include <algorithm>

#include "foundation/support/DetectionUtf8.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"
#include "foundation/support/TexteFlux.h"

TTextStreamReader::TTextStreamReader(TStream* AStream, const TEncoding* AEncodingSiPasBOM)
    : FStream(AStream), FDefaultEncoding(AEncodingSiPasBOM) {}

void TTextStreamReader::Charger() {
  if (FCharge) return;
  // Set before the null check, so a missing stream counts as loaded, with no lines.
  FCharge = true;
  FTexte.clear();
  FLignes.clear();
  if (FStream == nullptr) return;
  // The mark is detected by DetecterEncodage; the bytes actually present are read, no more.
  const std::string octets = ContenuFlux(FStream);
  LireTexteFlux(octets, FTexte, FDefaultEncoding != nullptr ? FDefaultEncoding : EncodageProbableSansMarque(octets));
  const std::size_t n = FTexte.size();
  std::size_t debut = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = FTexte[i];
    if (c != u'\r' && c != u'\n') continue;
    FLignes.emplace_back(debut, i - debut);
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
    if (c == u'\r' && i + 1 < n && FTexte[i + 1] == u'\n') ++i;
    debut = i + 1;
  }
  // Only a last line without a break is left: "a\r\nb" gives (0, 1) then (3, 1), while "a\n" gives
  // (0, 1) alone.
  if (debut < n) FLignes.emplace_back(debut, n - debut);
}

String TTextStreamReader::ReadLine() {
  Charger();
  if (static_cast<std::size_t>(FCurseur) >= FLignes.size()) return String();
  const auto [debut, longueur] = FLignes[static_cast<std::size_t>(FCurseur++)];
  return FTexte.substr(debut, longueur);
}

void TTextStreamReader::Rembobiner() {
  if (FStream != nullptr) FStream->SetPosition(0);
  FCharge = false;
  FTexte.clear();
  FLignes.clear();
  FCurseur = 0;
}

bool TTextStreamReader::Eof() {
  Charger();
  return static_cast<std::size_t>(FCurseur) >= FLignes.size();
}

Integer TTextStreamReader::GetNbLignes() {
  Charger();
  return static_cast<Integer>(FLignes.size());
}

std::vector<String> DecouperLigne(std::u16string_view ALigne, char16_t ASeparateur, std::size_t AMax) {
  std::vector<String> champs;
  const std::size_t n = ALigne.size();
  std::size_t i = 0;
  while (i < n && champs.size() < AMax) {
    String champ;
    // With ';' as separator, "a;""b"c;d gives two fields: a;"bc and d. An unclosed quote runs to
    // the end of the line.
    if (ALigne[i] == u'"' && ASeparateur != u'"') {
      for (++i; i < n; ++i) {
        if (ALigne[i] != u'"') {
          champ.push_back(ALigne[i]);
        } else if (i + 1 < n && ALigne[i + 1] == u'"') {
          champ.push_back(u'"');
          ++i;
        } else {
          ++i;
          break;
        }
      }
    }
    const std::size_t fin = std::min(ALigne.find(ASeparateur, i), n);
    champ.append(ALigne.substr(i, fin - i));
    champs.push_back(std::move(champ));
    i = fin;
    if (i >= n) break;
    ++i;  // the separator
    // A trailing separator announces one more, empty field: "a;" gives "a" and "".
    if (i == n && champs.size() < AMax) champs.emplace_back();
  }
  return champs;
}
