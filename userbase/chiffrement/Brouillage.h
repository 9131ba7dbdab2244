#pragma once
// The reversible scrambling of logins, passwords and the secrets kept in settings: a 16-bit
// keystream keyed by 4 bytes, XORed over 16-bit little-endian words. A scrambled value is a 4-byte
// seed (also the key) followed by the payload padded to a multiple of 16 bytes (1 to 16 padding
// bytes, each holding the padding length). The seed is stored beside the payload, so this hides a
// secret from a glance, not from a reader of the file; values written by earlier versions must
// still read back, so the layout and the keystream are kept to the bit.
#include <cstddef>
#include <span>
#include <string_view>

#include "foundation/support/Types.h"

// The keystream: six 16-bit state words and a table of 146 words, built afresh for each use.
class TFluxBrouillage {
 public:
  static constexpr int TailleTable = 146;
  TFluxBrouillage(const Byte* AClef, std::size_t ATailleClef);
  // The next 16-bit word of the keystream.
  Word Suivant();

 private:
  Word FX1 = 48217, FY1 = 54093, FC1 = 0;
  Word FX2 = 49613, FY2 = 47531, FC2 = 1;
  Word FTable[TailleTable];
};

// XOR of ATaille bytes with the keystream of the key; source and destination may be the same
// buffer. An odd size raises ERangeError "La mémoire tampon de chiffrement doit être de taille
// paire" before anything is written.
void Brouiller(const void* ASource, void* ADestination, std::size_t ATaille, const Byte* AClef, std::size_t ATailleClef);

// A fresh 32-bit seed, from the cryptographic random generator.
Cardinal GenererGraine();

// The scrambled value of the bytes, with a fresh seed or with the seed given.
TBytes ChiffrerOctets(const TBytes& AOctets);
TBytes ChiffrerOctets(const TBytes& AOctets, Cardinal AGraine);
// False, and no bytes, when the value is malformed (length, padding).
bool DechiffrerOctets(std::span<const Byte> AValeur, TBytes& AOctets);
// The same, raising Exception "Erreur de déchiffrement." when the value is malformed.
TBytes DechiffrerOctetsOuErreur(std::span<const Byte> AValeur);
// Without allocating: the value of ATaille bytes at AValeur unscrambled into AClair (room
// for ATaille bytes, padding included); the size of the bytes, or -1 when the value is malformed.
std::ptrdiff_t DechiffrerOctetsVers(const Byte* AValeur, std::size_t ATaille, Byte* AClair);
// Many values unscrambled at once (the logins of a whole base), as DechiffrerOctetsVers would one
// by one: each value of AValeurs into the buffer at the same place of AClairs (room for the
// value's size), ATailles receiving the size of its bytes or -1. The keystreams of 32 values are
// initialised side by side, one vector instruction for the same step of all 32, instead of the
// 162 dependent steps of each one after the other; values over 256 bytes go one by one.
void DechiffrerOctetsParLots(std::span<const std::span<const Byte>> AValeurs, Byte* const* AClairs,
                             std::ptrdiff_t* ATailles);
// The text of unscrambled UTF-8 bytes: US-ASCII ones widened, others decoded.
String TexteDesOctetsClairs(const Byte* AOctets, std::size_t ATaille);
// The UTF-8 bytes of the text, scrambled.
TBytes ChiffrerTexte(std::u16string_view ATexte);
TBytes ChiffrerTexte(std::u16string_view ATexte, Cardinal AGraine);
bool DechiffrerTexte(std::span<const Byte> AValeur, String& ATexte);
String DechiffrerTexteOuErreur(std::span<const Byte> AValeur);
// Raises Exception "Erreur de déchiffrement.".
[[noreturn]] void ErreurDechiffrement();

// The clear text of an older fixed form of ATaille bytes (a seed, then UTF-16LE characters
// scrambled with the same keystream): the characters up to the first zero one. A size below 4
// gives the empty text; an odd size of characters raises ERangeError.
String DechiffrerChaineAncienFormat(const void* ABuffer, std::size_t ATaille);
// The reverse, for the tests and the tools that write old settings: the text scrambled into the
// fixed form, zero-padded, cut to the room it has; an odd size of characters raises ERangeError
// before anything is written.
void ChiffrerChaineAncienFormat(std::u16string_view ATexte, Cardinal AGraine, void* ABuffer, std::size_t ATaille);
