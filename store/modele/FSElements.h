#pragma once
// The "elements" serialisation format: objects answering IFSElements write and read themselves in
// their elements form (a parameter: its value alone; base parameters: their elements); any other
// object is written in the full form.
#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/serialisation/Formatter.h"

struct IFSElements : IInterface {
  DECLARE_IID(IFSElements, "{AAFF827C-3801-422D-9B48-C8EE525F3E50}")
  virtual void SerialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

class TFSElements
    : public TFSAvecRepli<IFSElements, &IFSElements::SerialiserElements, &IFSElements::DeserialiserElements> {
 public:
  static TypeClasseFormatSerialisation Classe();

 protected:
  using TFSAvecRepli::TFSAvecRepli;
};
