/*
 * Instantiates both editing templates for TypeServeurDonnees, once for all including files.
 */
#include "ui/lists/selection/ContenuServeurDonnees.h"

template class TEditeurSelecXi<TypeServeurDonnees>;
template class TContenuSelecXiEditable<TypeServeurDonnees>;
