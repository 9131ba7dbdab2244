#pragma once
// A captured call of an invocable interface method: the address of every parameter value, in the
// order of the method's parameter descriptions (the result first when the method has one).
// Values passed by reference are the caller's own variables.
#include "foundation/support/Types.h"

// Passing modes of a parameter, stored as bits of one byte.
enum TypeModeParametre : Byte { mpEntrant = 0, mpSortant = 1, mpParReference = 2 };
using TypeModesParametre = Byte;
constexpr TypeModesParametre ModeBit(TypeModeParametre AMode) { return static_cast<TypeModesParametre>(1u << AMode); }
constexpr TypeModesParametre MP_ENTRANT = ModeBit(mpEntrant);
constexpr TypeModesParametre MP_SORTANT = ModeBit(mpSortant);
constexpr TypeModesParametre MP_PAR_REFERENCE = ModeBit(mpParReference);

struct TTrameAppel {
  void** Valeurs = nullptr;
  int Nombre = 0;
};
