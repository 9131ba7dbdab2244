/*
 * Runs the hosted installation as one pass: the constructor turns the parameter text into FParam,
 * and LancerApplication then acts on it. The rights are tested first, the listen port and the
 * presence notice go to the functions given by the higher layer, and the service is installed or
 * removed last. Installing leans on CompteService to prepare the account and folders and on
 * TServiceControlManager to declare the unit; the preparation is undone when the declaration does
 * not follow. Failures leave as exceptions, with FExitCode telling missing rights apart.
 */
#include "application/outils/ApplicationInstallationHebergee.h"

#include "application/dossiers/DossierSpecial.h"
#include "application/information/InformationApplication.h"
#include "application/outils/Administrateur.h"
#include "application/outils/CompteService.h"
#include "application/outils/ServiceControlManager.h"
#include "application/outils/ValidationLigneDeCommande.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(ApplicationInstallationHebergee_RS_PasAdministrateur,
               u"Vous devez être un administrateur pour lancer l'application en mode installation hébergée");
RESOURCESTRING(ApplicationInstallationHebergee_RS_EchecInstallation_S, u"Le service %s n'a pas pu être installé.");
RESOURCESTRING(ApplicationInstallationHebergee_RS_EchecDesinstallation_S,
               u"Le service %s n'a pas pu être désinstallé.");
RESOURCESTRING(ApplicationInstallationHebergee_RS_EchecDemarrage_S, u"Le service %s n'a pas pu être démarré.");
RESOURCESTRING(ApplicationInstallationHebergee_RS_ExecutableNonSur_S,
               u"Le programme \"%s\" peut être modifié par d'autres comptes que root : installez-le d'abord "
               u"(make install) et lancez l'installation depuis le programme installé.");
RESOURCESTRING(ApplicationInstallationHebergee_RS_AdministrationDistanceIndisponible,
               u"L'administration à distance n'est pas disponible dans cette version.");

TApplicationInstallationHebergee::TApplicationInstallationHebergee(const String& AParam,
                                                                   TypeActionsInstallationHebergee AActions,
                                                                   const String& AIDComposant,
                                                                   Ref<IParametresServicesNT> AParametresServicesNT,
                                                                   std::function<void(const String&)> AActiverAdministrationWeb,
                                                                   std::function<void()> ASignalerPresenceAppAdmin)
    : FParametresServicesNT(std::move(AParametresServicesNT)),
      FActions(AActions),
      FIDComposant(AIDComposant),
      FActiverAdministrationWeb(std::move(AActiverAdministrationWeb)),
      FSignalerPresenceAppAdmin(std::move(ASignalerPresenceAppAdmin)) {
  // ChaineEnParamInstallationHebergee may raise here, so a wrong parameter stops the construction
  // and LancerApplication is not reached.
  if (!AParam.empty()) {
    FParam = ChaineEnParamInstallationHebergee(AParam);
  } else {
    FParam.ConfigInstallationServiceNT.Action = GAIH_Installation;
    FParam.ConfigAdministrationDistance.AdresseEcoute = u"localhost";
    FParam.ConfigAdministrationDistance.PortEcoute = u"8081";
  }
}

void TApplicationInstallationHebergee::LancerApplication() {
  if (!EstAdministrateurWindows()) {
    // Set before the raise, so that a caller that catches the exception still reads 50000 from
    // ExitCode.
    FExitCode = 50000;
    throw Exception(ApplicationInstallationHebergee_RS_PasAdministrateur);
  }
  const String& port = FParam.ConfigAdministrationDistance.PortEcoute;
  // An empty port, or no function given, leaves the console's settings as they are.
  if (!port.empty() && FActiverAdministrationWeb) FActiverAdministrationWeb(port);
  // FActions has one bit for each action, at the rank of its enumerator: 1 starts a newly made
  // service, 2 signals the presence, 3 does both.
  if (FActions & (1u << AIH_SignalerPresenceAppAdmin)) {
    if (!FSignalerPresenceAppAdmin) throw Exception(ApplicationInstallationHebergee_RS_AdministrationDistanceIndisponible);
    FSignalerPresenceAppAdmin();
  }
  const String identifiant = FParametresServicesNT->Identifiant();
  switch (FParam.ConfigInstallationServiceNT.Action) {
    case GAIH_Installation: {
      // An installation that fails undoes what it made (the account, the folders handed over).
      TPreparationService preparation;
      // Done even when the service is already installed, to hand the folders over again; in that
      // case nothing is declared or started below.
      const TOptionsUniteService options = PreparerUniteServiceControleur(&preparation);
      if (!TServiceControlManager::ServiceNTEstInstalle(identifiant)) {
        const String executable = FParametresServicesNT->Executable();
        // The preparation has already changed the machine, so this refusal and a failed
        // InstallerServiceNT both undo it before raising.
        if (CheminAbsoluValide(executable) && !ExecutableSur(executable)) {
          DefairePreparationService(preparation);
          throw Exception(ApplicationInstallationHebergee_RS_ExecutableNonSur_S, {executable});
        }
        if (!TServiceControlManager::InstallerServiceNT(identifiant, FParametresServicesNT->Titre(),
                                                        FParametresServicesNT->Description(), executable,
                                                        FParametresServicesNT->LigneDeCommande(),
                                                        FParametresServicesNT->Groupe(),
                                                        FParametresServicesNT->Dependances(), options)) {
          DefairePreparationService(preparation);
          throw Exception(ApplicationInstallationHebergee_RS_EchecInstallation_S, {identifiant});
        }
        if (FActions & (1u << AIH_DemarrerServiceWindowsSiCreation)) {
          // 4 asks for the started state. The service exists by now, so a failed start raises and
          // leaves the account and folders it runs with.
          Cardinal etat = 4, code = 0;
          if (!TServiceControlManager::ChangerEtatServiceNT(identifiant, etat, code))
            throw Exception(ApplicationInstallationHebergee_RS_EchecDemarrage_S, {identifiant});
        }
      }
      break;
    }
    // A service that is not installed passes without an error; nothing here takes the account or
    // the folders back.
    case GAIH_Desinstallation:
      if (TServiceControlManager::ServiceNTEstInstalle(identifiant) &&
          !TServiceControlManager::DesinstallerServiceNT(identifiant))
        throw Exception(ApplicationInstallationHebergee_RS_EchecDesinstallation_S, {identifiant});
      break;
    default:
      break;
  }
}
