/*
 * Fetches the application information service and copies its version number and version title out
 * to the caller.
 */
#include "comm/serveur/VersionApplication.h"

#include "application/information/InformationApplication.h"

bool LireVersionApplication(TypeVersion& AVersion, String& ATexte) {
  Ref<IInformationApplication> information;
  // Stays ahead of both assignments, so a failed lookup leaves the caller's values as they were.
  if (!EssayerObtenirIInformationApplication(information) || !information) return false;
  AVersion = information->GetVersion();
  ATexte = information->TitreVersion(4, Ref<IFournisseurChaineVS>(), 0);
  return true;
}
