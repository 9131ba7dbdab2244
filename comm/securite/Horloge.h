#pragma once
// The clock the security components read for every delay and date: the system's local time by
// default; tests give their own and move it.
#include <functional>

#include "foundation/support/Types.h"

using THorloge = std::function<TDateTime()>;

// Now().
THorloge HorlogeSysteme();

// The time from ADebut to AFin in whole milliseconds (rounded; negative when AFin is earlier), so
// that a delay met exactly compares as equal despite the floating-point day fractions.
Int64 EcartMillisecondes(TDateTime ADebut, TDateTime AFin);
// A duration in days (TDateTime) in whole milliseconds.
Int64 DureeEnMillisecondes(TDateTime ADuree);
