#pragma once
// The date-time remotable type: a TDateTime in local time that travels as an XML Schema dateTime
// (with the local offset from UTC), where a bare TDateTime would travel as a number.
#include "foundation/types/TypeInfo.h"

struct TXSDateTime {
  TDateTime Valeur = 0;
};
DECLARE_RECORD(TXSDateTime, Valeur)
