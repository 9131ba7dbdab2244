/*
 * Supplies the system clock and turns day fractions into whole milliseconds: half a day gives
 * 43200000.
 */
#include "comm/securite/Horloge.h"

#include <cmath>

#include "foundation/support/DateTime.h"

THorloge HorlogeSysteme() { return [] { return Now(); }; }

Int64 DureeEnMillisecondes(TDateTime ADuree) { return std::llround(ADuree * MSecsParJour); }

Int64 EcartMillisecondes(TDateTime ADebut, TDateTime AFin) { return DureeEnMillisecondes(AFin - ADebut); }
