/*
 * Turns bytes into hexadecimal text and back. Decoding is layered: one function values a single
 * character, EssayerHexaVersOctets pairs the values and reports failure by its result, and
 * HexaVersOctets turns that failure into an exception.
 */
#include "foundation/support/Hexa.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(Hexa_RS_ValeurHexaIncorrecte, u"Valeur héxadécimale incorrecte");

String OctetsVersHexa(const void* ADonnees, std::size_t ALongueur) {
  static constexpr char16_t kChiffres[] = u"0123456789ABCDEF";
  const auto* p = static_cast<const Byte*>(ADonnees);
  // Sized up front because the loop writes by index: byte i fills characters 2i and 2i + 1.
  String r(ALongueur * 2, u'0');
  for (std::size_t i = 0; i < ALongueur; ++i) {
    r[2 * i] = kChiffres[p[i] >> 4];
    r[2 * i + 1] = kChiffres[p[i] & 0xF];
  }
  return r;
}

bool CaractereHexaVersValeur(char16_t AC, Byte& AValeur) {
  if (AC >= u'0' && AC <= u'9') AValeur = static_cast<Byte>(AC - u'0');
  else if (AC >= u'A' && AC <= u'F') AValeur = static_cast<Byte>(AC - u'A' + 10);
  else return false;
  return true;
}

bool EssayerHexaVersOctets(std::u16string_view ATexte, void* ADonnees, std::size_t ALongueur) {
  if (ATexte.size() != 2 * ALongueur) return false;
  auto* p = static_cast<Byte*>(ADonnees);
  for (std::size_t i = 0; i < ALongueur; ++i) {
    Byte fort, faible;
    if (!CaractereHexaVersValeur(ATexte[2 * i], fort) || !CaractereHexaVersValeur(ATexte[2 * i + 1], faible)) {
      return false;
    }
    // "A1" gives 10 and 1, hence 10 << 4 | 1 = 161.
    p[i] = static_cast<Byte>(fort << 4 | faible);
  }
  return true;
}

// When a bad digit makes this raise, the bytes decoded before it are already in the buffer.
void HexaVersOctets(std::u16string_view ATexte, void* ADonnees, std::size_t ALongueur) {
  if (!EssayerHexaVersOctets(ATexte, ADonnees, ALongueur)) throw EConvertError(Hexa_RS_ValeurHexaIncorrecte);
}
