#pragma once
// How many class finalisers the process-wide list holds (see ClasseFinalisable.h), for the checks
// of the static classes that register one.
#include <cstddef>

std::size_t NombreFinaliseursEnregistres();
