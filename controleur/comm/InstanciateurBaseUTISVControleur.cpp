#include "controleur/comm/InstanciateurBaseUTISVControleur.h"

#include "userbase/notification/AccesBaseUtilisateurs.h"

TInstanciateurBaseUTISVControleur::TInstanciateurBaseUTISVControleur()
    : TInstanciateurBaseUTIServeur(ModeBaseReplication) {}
