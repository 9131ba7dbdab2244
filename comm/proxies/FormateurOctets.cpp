/*
 * Sets a binary formatter over one of two streams, the owned one or the in-place reader, as the
 * constructor chosen decides.
 */
#include "comm/proxies/FormateurOctets.h"

#include "foundation/support/Encodage.h"

TFormateurOctets::TFormateurOctets(IContexteSerialisation* AContexte, TBytes AContenu)
    : FFlux(std::move(AContenu)), FFormateur(CreerPossede<TBinaryFormatter>(TEncoding::UTF8(), &FFlux, false)) {
  FFormateur->SetContexteSerialisation(Ref<IContexteSerialisation>(AContexte));
}

// FFormateur keeps the address of FLus, which must therefore stay declared before it.
TFormateurOctets::TFormateurOctets(IContexteSerialisation* AContexte, std::span<const Byte> AOctets)
    : FLus(std::in_place, AOctets.data(), AOctets.size()),
      FFormateur(CreerPossede<TBinaryFormatter>(TEncoding::UTF8(), &*FLus, false)) {
  FFormateur->SetContexteSerialisation(Ref<IContexteSerialisation>(AContexte));
}

TBytes TFormateurOctets::Prendre() { return FFlux.Prendre(); }
