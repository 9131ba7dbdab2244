/*
 * Holds the process-wide switches, created with their defaults on first use.
 */
#include "web/fichiers/ParametresFichiersInternet.h"

TypeParametresFichiersInternet& ParametresFichiersInternet() {
  static TypeParametresFichiersInternet parametres;
  return parametres;
}
