#pragma once
// The stored form of a skin: one zlib stream (RFC 1950) whose content, little-endian, is
//   "SVSK", version (u32), skin name (text),
//   entry count (u32), each entry: control name (text), key count (u32), each key: name (text),
//     type (u8: 1 number i32, 2 rectangle 4 x i32, 3 point 2 x i32, 4 text), value,
//   picture count (u32), each picture: name (text), PNG length (u32), PNG bytes;
// a text is its length in UTF-16 code units (u32) and the code units. Reading never trusts a count
// or a length: each is checked against what remains before anything is read or reserved, the
// content is inflated by chunks up to TailleMaxContenuSkin, pictures are PNG of at most 4096 pixels
// a side and 4 M pixels (checked from their header before decoding), and every fault raises ESkinInvalide
// naming its offset (in the compressed bytes for a damaged or cut stream, in the content
// otherwise).
#include <string>
#include <utility>
#include <vector>

#include "platform/skinpack/SkinData.h"

struct TContenuSkin {
  std::u16string Nom;
  std::vector<TbsSkinEntry> Entrees;
  std::vector<std::pair<std::u16string, TBitmap>> Images;
};

constexpr size_t TailleMaxContenuSkin = 32u << 20;

// The content of a skin stream, checked throughout.
TContenuSkin LireFluxSkin(const TOctets& AOctets);
// The inflated content without its reading (for tests that cut it).
TOctets DecompresserFluxSkin(const TOctets& AOctets);
TOctets CompresserFluxSkin(const TOctets& AContenu);
// Content and stream of a skin.
TOctets EcrireContenuSkin(const TContenuSkin& AContenu);
TContenuSkin LireContenuSkin(const TOctets& AContenu);
TOctets EcrireFluxSkin(const TContenuSkin& AContenu);
