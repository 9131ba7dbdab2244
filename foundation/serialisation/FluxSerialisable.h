#pragma once
// TFluxSerialisable: a memory stream that crosses process boundaries (the bytes of a posted file).
// Written through the binary formatter as its whole content (size, then bytes) followed by its
// position (64-bit), and read back in the same order; its position is restored both ways. It
// answers IFSTout and IAvecMetaInfoClasse without counting references: its owner frees it.
#include "foundation/objets/MetaInfo.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/support/Stream.h"

class TFluxSerialisable : public TMemoryStream, public IFSTout, public IAvecMetaInfoClasse, public TAvecInterfaceObjet {
  DECLARE_CLASS(TFluxSerialisable, TMemoryStream)

 public:
  using TMemoryStream::TMemoryStream;
  TFluxSerialisable() = default;

  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override;
  Integer _AddRef() override { return 1; }
  Integer _Release() override { return 1; }
  IInterface* InterfaceObjet() override { return static_cast<IFSTout*>(this); }

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  Ref<IMetaInfoClasse> GetMetaInfoClasse() override;

  // A factory that creates empty instances, under IInstanciateur.
  static void DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo);
};
