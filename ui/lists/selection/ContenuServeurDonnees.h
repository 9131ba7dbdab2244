#pragma once
// The editable content over the data servers of the user base, the one the screens of the
// plannings derive from (they give the column texts and entries).
#include "ui/lists/selection/ContenuSelecXiEditable.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

extern template class TEditeurSelecXi<TypeServeurDonnees>;
extern template class TContenuSelecXiEditable<TypeServeurDonnees>;
using TContenuSelecXiServeurDonnees = TContenuSelecXiEditable<TypeServeurDonnees>;
