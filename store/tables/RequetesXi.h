#pragma once
// View requests of a database object model; they carry no behaviour of their own.
#include "foundation/support/ClassInfo.h"

class TRequetesXi : public TObject {
  DECLARE_CLASS(TRequetesXi, TObject)
};

class TRequetesVisu : public TRequetesXi {
  DECLARE_CLASS(TRequetesVisu, TRequetesXi)
};
