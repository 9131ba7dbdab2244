#pragma once
// EErreurXml: the program's exception for every failure of the XML DOM layer (malformed document,
// refused DTD, bad XPath, file not written...), with where it happened.
#include "foundation/support/Exception.h"
#include "platform/xml/DomError.h"

class EErreurXml : public Exception {
  DECLARE_EXCEPTION_MEMBERS(EErreurXml, Exception)
 public:
  DomErrorKind Genre = DomErrorKind::None;
  Integer Ligne = 0;    // 1-based, 0 when unknown
  Integer Colonne = 0;  // 1-based, 0 when unknown
};

// The user's text of a DOM failure: what, then where (file or expression, line, column).
String MessageErreurXml(const DomErrorInfo& AErreur);
[[noreturn]] void LeverErreurXml(const DomErrorInfo& AErreur);
