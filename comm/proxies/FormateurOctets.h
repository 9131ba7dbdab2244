#pragma once
// A binary formatter (UTF-8 strings) over bytes in memory, carrying a serialisation context: what
// call parameters, replies and exceptions are written with.
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Stream.h"

class TFormateurOctets {
 public:
  explicit TFormateurOctets(IContexteSerialisation* AContexte, TBytes AContenu = {});
  TFormateurOctets(const TFormateurOctets&) = delete;
  TFormateurOctets& operator=(const TFormateurOctets&) = delete;

  IFormatter* Formateur() { return FFormateur.get(); }
  // The bytes written, taken away from the stream.
  TBytes Prendre();
  // Bytes not read yet.
  Int64 Restant() { return FFlux.Size() - FFlux.Position(); }

 private:
  TMemoryStream FFlux;
  TPossede<TBinaryFormatter> FFormateur;
};
