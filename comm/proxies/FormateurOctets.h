#pragma once
// A binary formatter (UTF-8 strings) over bytes in memory, carrying a serialisation context: what
// call parameters, replies and exceptions are written with. It writes into bytes of its own, and
// reads either bytes of its own or, in place, bytes the caller keeps alive while it reads (a
// received message is read without being copied).
#include <optional>
#include <span>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Stream.h"

class TFormateurOctets {
 public:
  explicit TFormateurOctets(IContexteSerialisation* AContexte, TBytes AContenu = {});
  // Reads AOctets in place.
  TFormateurOctets(IContexteSerialisation* AContexte, std::span<const Byte> AOctets);
  TFormateurOctets(const TFormateurOctets&) = delete;
  TFormateurOctets& operator=(const TFormateurOctets&) = delete;

  IFormatter* Formateur() { return FFormateur.get(); }
  // The bytes written, taken away from the stream.
  TBytes Prendre();
  // Bytes not read yet.
  Int64 Restant() { return Flux().Size() - Flux().Position(); }

 private:
  TStream& Flux() { return FLus ? static_cast<TStream&>(*FLus) : FFlux; }
  TMemoryStream FFlux;
  std::optional<TFluxOctetsLus> FLus;
  TPossede<TBinaryFormatter> FFormateur;
};
