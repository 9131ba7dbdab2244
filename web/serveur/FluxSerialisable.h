#pragma once
// TFluxSerialisable: a memory stream handed out by an exchange (the bytes of a posted file).
#include "foundation/support/Stream.h"

class TFluxSerialisable : public TMemoryStream {
  DECLARE_CLASS(TFluxSerialisable, TMemoryStream)

 public:
  using TMemoryStream::TMemoryStream;
};
