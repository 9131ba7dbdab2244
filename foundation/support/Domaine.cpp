/*
 * Converts a week set between its bytes, a 64-bit integer and text such as "[1..3,5]". Week n is
 * bit n in both binary forms, so counting, bounds and ordering work on the masked integer, while
 * single weeks are set or cleared in their own byte. Text comes in through LireSemaine, which
 * bounds each number before it reaches the set, and goes out through a scan for runs.
 */
#include "foundation/support/Domaine.h"

#include <bit>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Domaine_RS_SemaineHorsBornes_D, u"La semaine %d n'est pas comprise entre 1 et 52");
RESOURCESTRING(Domaine_RS_TexteIncorrect_S, u"'%s' n'est pas un domaine de semaines correct");

namespace {

void VerifierSemaine(Integer ASemaine) {
  if (ASemaine < PremiereSemaineDomaine || ASemaine > DerniereSemaineDomaine) {
    throw ERangeError(Domaine_RS_SemaineHorsBornes_D, {ASemaine});
  }
}

void SauterBlancs(std::u16string_view ATexte, size_t& APos) {
  while (APos < ATexte.size() && (ATexte[APos] == u' ' || ATexte[APos] == u'\t')) ++APos;
}

// Takes at most three digits, so v cannot overflow: "100" is refused by its range, "0007" because
// its first three digits give 0. ASemaine is set only on success, but APos may have moved even on
// failure.
bool LireSemaine(std::u16string_view ATexte, size_t& APos, Integer& ASemaine) {
  SauterBlancs(ATexte, APos);
  const size_t debut = APos;
  Integer v = 0;
  while (APos < ATexte.size() && ATexte[APos] >= u'0' && ATexte[APos] <= u'9' && APos - debut < 3) {
    v = v * 10 + (ATexte[APos] - u'0');
    ++APos;
  }
  if (APos == debut || v < PremiereSemaineDomaine || v > DerniereSemaineDomaine) return false;
  ASemaine = v;
  SauterBlancs(ATexte, APos);
  return true;
}

}  // namespace

UInt64 TypeDomaine::EnEntier() const {
  // Shifted in from the highest byte down, so byte 0 ends in bits 0 to 7 whatever the machine's
  // byte order. FEmpty lands in bits 56 to 63, outside the mask.
  UInt64 v = FEmpty;
  for (int i = 6; i >= 0; --i) v = v << 8 | FSemaines[i];
  return v;
}

TypeDomaine TypeDomaine::DepuisEntier(UInt64 AValeur) {
  TypeDomaine d;
  for (int i = 0; i < 7; ++i) d.FSemaines[i] = static_cast<Byte>(AValeur >> (8 * i));
  d.FEmpty = static_cast<Byte>(AValeur >> 56);
  return d;
}

bool TypeDomaine::Contient(Integer ASemaine) const {
  if (ASemaine < PremiereSemaineDomaine || ASemaine > DerniereSemaineDomaine) return false;
  return (FSemaines[ASemaine / 8] >> (ASemaine % 8) & 1) != 0;
}

void TypeDomaine::Inclure(Integer ASemaine) {
  VerifierSemaine(ASemaine);
  FSemaines[ASemaine / 8] |= static_cast<Byte>(1u << (ASemaine % 8));
}

void TypeDomaine::Exclure(Integer ASemaine) {
  VerifierSemaine(ASemaine);
  FSemaines[ASemaine / 8] &= static_cast<Byte>(~(1u << (ASemaine % 8)));
}

Integer TypeDomaine::Compter() const { return std::popcount(EnEntier() & MasqueSemainesDomaine); }

Integer TypeDomaine::Premiere() const {
  const UInt64 v = EnEntier() & MasqueSemainesDomaine;
  return v == 0 ? 0 : std::countr_zero(v);
}

Integer TypeDomaine::Derniere() const {
  const UInt64 v = EnEntier() & MasqueSemainesDomaine;
  // Week 52 has 11 zero bits above it: 63 - 11 = 52. Without the zero test an empty set would give
  // 63 - 64 = -1.
  return v == 0 ? 0 : 63 - std::countl_zero(v);
}

String TypeDomaine::ToString() const {
  String texte;
  Integer r = 0;
  // Goes one past the last week, where Contient answers false, so that a run ending at 52 is still
  // written. With weeks 1 to 3, n = 4 finds r = 3 and writes 4 - 3 = 1, "..", then 3.
  for (Integer n = PremiereSemaineDomaine; n <= DerniereSemaineDomaine + 1; ++n) {
    if (Contient(n)) {
      ++r;
      continue;
    }
    if (r > 0) {
      if (!texte.empty()) texte += u',';
      if (r > 1) texte += IntToStr(n - r) + u"..";
      texte += IntToStr(n - 1);
      r = 0;
    }
  }
  return u"[" + texte + u"]";
}

bool TypeDomaine::TryParse(std::u16string_view ATexte, TypeDomaine& ADomaine) {
  size_t pos = 0;
  SauterBlancs(ATexte, pos);
  if (pos >= ATexte.size() || ATexte[pos] != u'[') return false;
  ++pos;
  TypeDomaine d;
  SauterBlancs(ATexte, pos);
  if (pos < ATexte.size() && ATexte[pos] == u']') {
    ++pos;
  } else {
    for (;;) {
      Integer premiere, derniere;
      if (!LireSemaine(ATexte, pos, premiere)) return false;
      derniere = premiere;
      if (ATexte.substr(pos, 2) == u"..") {
        pos += 2;
        if (!LireSemaine(ATexte, pos, derniere) || derniere < premiere) return false;
      }
      // Runs may overlap or come in any order, since the bits merge: "[5,1..3,2]" holds 1, 2, 3
      // and 5.
      for (Integer n = premiere; n <= derniere; ++n) d.Inclure(n);
      if (pos >= ATexte.size()) return false;
      if (ATexte[pos] == u']') {
        ++pos;
        break;
      }
      if (ATexte[pos] != u',') return false;
      ++pos;
    }
  }
  SauterBlancs(ATexte, pos);
  if (pos != ATexte.size()) return false;
  // Assigned only once the whole text is accepted; a refusal leaves the caller's domain untouched.
  ADomaine = d;
  return true;
}

TypeDomaine TypeDomaine::Parse(std::u16string_view ATexte) {
  TypeDomaine d;
  if (!TryParse(ATexte, d)) throw EConvertError(Domaine_RS_TexteIncorrect_S, {ATexte});
  return d;
}

Integer TComparerDomaine::ComparerDomaines(const TypeDomaine& A, const TypeDomaine& B) {
  // The highest differing week decides: {52} ranks above {1..51}.
  const UInt64 a = A.EnEntier() & MasqueSemainesDomaine, b = B.EnEntier() & MasqueSemainesDomaine;
  return a < b ? -1 : (a > b ? 1 : 0);
}

TComparerDomaine::TComparateur TComparerDomaine::GetComparateur() {
  return [](const void* A, const void* B) {
    return ComparerDomaines(*static_cast<const TypeDomaine*>(A), *static_cast<const TypeDomaine*>(B));
  };
}
