#pragma once
// The source of configuration models of a settings file: it receives the document at every save
// and lends a read-only model document to take missing sections from. The application frame
// implements it.
#include "foundation/objets/Interface.h"
#include "platform/xml/DomDocument.h"

struct IRecuperateurConfiguration : IInterface {
  DECLARE_IID(IRecuperateurConfiguration, "{4DCE8772-2590-4388-B0B2-A5654DC7D69C}")
  // Saves the document as the running version's model; raises on failure.
  virtual void EnregistrerModele(const DomDocument& ADocument) = 0;
  // The newest applicable model, or no document; never raises.
  virtual DomDocument ChargerModele() = 0;
};
