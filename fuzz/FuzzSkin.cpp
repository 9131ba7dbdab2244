// libFuzzer target of the skin reader: random bytes read as a skin's zlib stream, and the same
// bytes compressed and read as its content. Bad data must end in ESkinInvalide, never in a crash,
// a sanitizer report, a leak or an allocation that only a count or a length asked for (the run sets
// a memory limit). A skin read without error is written again and must read back to the same bytes.
#include <cstddef>
#include <cstdint>

#include "platform/skinpack/SkinStream.h"

namespace {

void Lire(const TOctets& AFlux) {
  TbsSkinData skin;
  try {
    skin.LoadFromCompressedStream(AFlux);
  } catch (const ESkinInvalide&) {
    return;
  }
  const TOctets ecrit = skin.SaveToCompressedStream();
  TbsSkinData relu;
  relu.LoadFromCompressedStream(ecrit);
  if (relu.SaveToCompressedStream() != ecrit) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  const TOctets octets(AData, AData + ATaille);
  Lire(octets);
  Lire(CompresserFluxSkin(octets));
  return 0;
}
