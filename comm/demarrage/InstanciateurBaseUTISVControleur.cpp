/*
 * Passes ModeBaseReplication to the base constructor; it does no other work.
 */
#include "comm/demarrage/InstanciateurBaseUTISVControleur.h"

#include "userbase/notification/AccesBaseUtilisateurs.h"

TInstanciateurBaseUTISVControleur::TInstanciateurBaseUTISVControleur()
    : TInstanciateurBaseUTIServeur(ModeBaseReplication) {}
