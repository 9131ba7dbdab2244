#pragma once
// Hexadecimal text of byte buffers: upper-case digits, two per byte, high nibble first. Decoding
// accepts upper-case digits only.
#include <cstddef>
#include <span>
#include <string_view>

#include "foundation/support/Types.h"

String OctetsVersHexa(const void* ADonnees, std::size_t ALongueur);
inline String OctetsVersHexa(std::span<const Byte> AOctets) { return OctetsVersHexa(AOctets.data(), AOctets.size()); }
// 0..15 for "0"-"9" and "A"-"F"; false for anything else, lower-case letters included.
bool CaractereHexaVersValeur(char16_t AC, Byte& AValeur);
// False unless the text has exactly 2 x ALongueur characters; decodes pairs in order and answers
// false at the first character that is not a digit (the bytes before it are written).
bool EssayerHexaVersOctets(std::u16string_view ATexte, void* ADonnees, std::size_t ALongueur);
// The same, raising EConvertError "Valeur héxadécimale incorrecte".
void HexaVersOctets(std::u16string_view ATexte, void* ADonnees, std::size_t ALongueur);
