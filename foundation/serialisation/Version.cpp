/*
 * Parses, prints, compares and serialises versions held as a list of bytes. Text and stream both
 * carry numbers wider than a byte, and both paths keep only the low byte. Reading from a stream
 * checks the announced count against the bytes left before any storage is sized from it.
 * Comparison never pads the shorter list with zeros.
 */
#include "foundation/serialisation/Version.h"

#include "foundation/support/Exception.h"
#include "foundation/serialisation/Formatter.h"
#include "foundation/support/Stream.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Version_RS_NombreInvalide_D, u"Nombre de numéros de version invalide : %d");
RESOURCESTRING(Version_RS_VersionInvalide_S, u"'%s' n'est pas un numéro de version correct");

TypeVersion TypeVersion::Create(const TypeVersion& AVersion, int ANombreNumeros) {
  TypeVersion v = AVersion;
  // A negative count is taken as zero and gives an empty version.
  v.Numeros.resize(ANombreNumeros < 0 ? 0 : static_cast<std::size_t>(ANombreNumeros), 0);
  return v;
}

bool TypeVersion::TryParse(std::u16string_view ATexte, TypeVersion& AVersion) {
  TypeVersion v;
  // An empty text is valid and gives a version without numbers; AVersion is left untouched only on
  // failure.
  if (ATexte.empty()) {
    AVersion = v;
    return true;
  }
  std::size_t debut = 0;
  for (;;) {
    std::size_t fin = ATexte.find(u'.', debut);
    std::u16string_view morceau = ATexte.substr(debut, fin == std::u16string_view::npos ? std::u16string_view::npos : fin - debut);
    // Rejects a leading, doubled or trailing dot: in "1." the search resumes past the dot and
    // finds an empty piece.
    if (morceau.empty()) return false;
    Int64 n = 0;
    for (char16_t c : morceau) {
      if (c < u'0' || c > u'9') return false;
      n = n * 10 + (c - u'0');
      // Tested after each digit, so n never grows enough for the next multiplication by ten to
      // overflow Int64.
      if (n > 0xFFFFFFFFll) return false;
    }
    // 300 is accepted and stored as 44 (300 - 256).
    v.Numeros.push_back(static_cast<Byte>(n));
    if (fin == std::u16string_view::npos) break;
    debut = fin + 1;
  }
  AVersion = std::move(v);
  return true;
}

TypeVersion TypeVersion::Parse(std::u16string_view ATexte) {
  TypeVersion v;
  if (!TryParse(ATexte, v)) throw EConvertError(Version_RS_VersionInvalide_S, {String(ATexte)});
  return v;
}

String TypeVersion::EnChaine(std::u16string_view ASeparateur, int ACommencerA) const {
  String s;
  for (std::size_t i = ACommencerA < 0 ? 0 : static_cast<std::size_t>(ACommencerA); i < Numeros.size(); ++i) {
    if (i != static_cast<std::size_t>(ACommencerA < 0 ? 0 : ACommencerA)) s += ASeparateur;
    s += IntToStr(Numeros[i]);
  }
  return s;
}

int TypeVersion::ComparerNumeros(const std::vector<Byte>& AGauche, const std::vector<Byte>& ADroite) {
  const std::size_t n = AGauche.size() < ADroite.size() ? AGauche.size() : ADroite.size();
  for (std::size_t i = 0; i < n; ++i)
    if (AGauche[i] != ADroite[i]) return AGauche[i] < ADroite[i] ? -1 : 1;
  // With all common levels equal the length decides: 6.0 comes before 6.0.1, and 6.0 differs from
  // 6.0.0.
  if (AGauche.size() == ADroite.size()) return 0;
  return AGauche.size() < ADroite.size() ? -1 : 1;
}

Integer TypeVersion::Serialiser(IFormatter* AFormateur) const {
  Integer total = AFormateur->EcrireLongInt(static_cast<LongInt>(Numeros.size()));
  for (Byte n : Numeros) {
    if (total < 0) break;
    const Integer r = AFormateur->EcrireLongWord(n);
    // Once a write fails the total stays at -1 and the loop stops, so a partial byte count is
    // never returned.
    total = r < 0 ? -1 : total + r;
  }
  return total;
}

Integer TypeVersion::Deserialiser(IFormatter* AFormateur) {
  LongInt nombre = 0;
  Integer total = AFormateur->LireLongInt(nombre);
  if (total < 0) return total;
  // Each number takes at least 4 bytes.
  if (nombre < 0 || nombre > AFormateur->GetFlux()->Restant() / 4) {
    // Dividing the remaining bytes avoids the overflow that multiplying the count could cause:
    // with 10 bytes left, at most 2 numbers are accepted.
    if (AFormateur->GetModeStrict()) throw EReadError(Version_RS_NombreInvalide_D, {nombre});
    Numeros.clear();
    return -1;
  }
  Numeros.assign(static_cast<std::size_t>(nombre), 0);
  for (Byte& n : Numeros) {
    LongWord valeur = 0;
    const Integer r = AFormateur->LireLongWord(valeur);
    // Numeros keeps the announced size here, with zeros from the failed number onwards.
    if (r < 0) return -1;
    n = static_cast<Byte>(valeur);
    total += r;
  }
  return total;
}
