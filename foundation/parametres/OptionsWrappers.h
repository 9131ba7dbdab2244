#pragma once
// The two option sets of the foundation: "Options Librairies" over OptionsLibrairies() and
// "Options CommunProduits" over OptionsCommunProduits(). ChargerFichiersOptions applies both files
// once, at start-up, before the application object exists.
#include "foundation/parametres/OptionsCommunProduits.h"
#include "foundation/parametres/OptionsWrapper.h"
#include "foundation/support/OptionsLibrairies.h"

class TOptionsWrapperLibrairies : public TOptionsWrapperRTTI<TypeOptionsLibrairies> {
  DECLARE_CLASS(TOptionsWrapperLibrairies, TOptionsWrapperRTTIBase)
 public:
  TOptionsWrapperLibrairies();
};

class TOptionsWrapperCommunProduits : public TOptionsWrapperRTTI<TypeOptionsCommunProduits> {
  DECLARE_CLASS(TOptionsWrapperCommunProduits, TOptionsWrapperRTTIBase)
 public:
  TOptionsWrapperCommunProduits();
};

void ChargerFichiersOptions();
