/*
 * Lets an executable switch on its web administration and record its administration version,
 * outside the service itself. Each function builds the few objects it needs from the application's
 * information, makes its calls and keeps nothing afterwards.
 */
#include "web/installation/AdministrationWebExecutable.h"

#include "application/dossiers/DossierSpecial.h"
#include "application/dossiers/ListePersistanceParametresApplicatif.h"
#include "application/servicent/ParametresServiceNT.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "web/administration/GestionAdministrationADistance.h"
#include "web/administration/ParametresServiceWebAdmin.h"

// The text of the exception raised when the settings cannot be saved.
RESOURCESTRING(AdministrationWebExecutable_RS_EchecEnregistrement,
               u"Les paramètres de l'administration web n'ont pas pu être enregistrés.");

void ActiverAdministrationWebPourExecutable(const String& APort) {
  Ref<IDossierSpecial> dossiers(::Creer<TDossierSpecial>(CreerInformationApplication(), Ref<IContexteExecution>()));
  // The settings object below writes through this same file object, so the final Sauvegarder call
  // reports on the file that received the changes.
  Ref<IPersistanceParametresApplicatif> fichier = CreerParametresPourExecutable(dossiers, nullptr);
  Ref<IGestionParametresServiceWebAdmin> parametres(::Creer<TParametresServiceWebAdmin>(fichier));
  // The port goes in before the switch: as each change is saved, the file does not show
  // administration enabled with the former port.
  parametres->SetPortTcp(APort);
  parametres->SetAdministrable(true);
  // Each change saved the file; a file that refuses to save is reported, not ignored.
  if (!fichier->Sauvegarder()) throw Exception(AdministrationWebExecutable_RS_EchecEnregistrement);
}

void SignalerPresenceAppAdminPourExecutable() {
  // The same information object serves the folders, the service settings and the manager, so all
  // three describe one application.
  Ref<IInformationApplication> information = CreerInformationApplication();
  Ref<IDossierSpecial> dossiers(::Creer<TDossierSpecial>(information, Ref<IContexteExecution>()));
  Ref<IGestionAdministrationADistance> gestion(::Creer<TGestionAdministrationADistance>(
      information, nullptr, nullptr, nullptr, u"ADMINCONTROLEUR", CreerParametresServicesNT(information),
      CreerParametresDansDossierSpecial(dossiers, NDS_AppliVersionnee, BaseDonneesCommunes, nullptr), dossiers,
      Ref<IContexteExecution>(), nullptr, nullptr, nullptr));
  gestion->MettreAJourVersionInstallation();
}
