/*
 * Ties the class names of the two security frames to the functions that create them, so that a
 * view can open either by name.
 */
#include "admin/securite/FichesSecurite.h"

#include "admin/principale/OngletsSV.h"
#include "admin/securite/FichePanneauControleSecuriteClientServeur.h"
#include "admin/securite/FicheParametreSecuriteClientServeur.h"

void EnregistrerFichesSecurite() {
  EnregistrerClasseFiche(TFicheParametreSecuriteClientServeur::NomClasse, &CreerFicheParametreSecuriteClientServeur);
  EnregistrerClasseFiche(TFichePanneauControleSecuriteClientServeur::NomClasse, &CreerFichePanneauControleSecuriteClientServeur);
}
