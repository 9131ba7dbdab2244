#pragma once
// New GUIDs, as values or in their registry text form.
#include "foundation/support/Guid.h"
#include "foundation/support/Types.h"

class TKvFactoryGUID {
 public:
  TKvFactoryGUID() = delete;
  // A new random GUID.
  static TGUID CreateTGUID();
  // The same as text: 32 upper-case hexadecimal digits grouped 8-4-4-4-12 between braces (38 characters).
  static String CreateGUID();
};
