/*
 * Runs a service singleton through its life inside the test process: start, running, stop by
 * SIGTERM, end. The process arguments decide whether it acts as a service, so each service run
 * sets them before Demarrer. Reports are read back in sending order through a notification
 * listener, while the state, return value and exit code are asked of the singleton. Arguments and
 * singleton outlive a single test, so the fixture clears both afterwards.
 */
#include "application/servicent/ServiceNTKelvane.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "application/lignecommande/LigneDeCommande.h"
#include "foundation/support/Exception.h"
#include "platform/vcl/Application.h"
#include "tests/commun/EcouteNotification.h"

namespace {

// Arguments of a service run, and the singleton freed after each test.
class ServiceNT : public ::testing::Test {
 protected:
  // Puts a program path at index 0, as in a real argv, so tests list only what follows it.
  void Arguments(std::vector<String> AArguments) {
    AArguments.insert(AArguments.begin(), u"/opt/solvara/ControleurSV");
    DefinirArgumentsProcessus(std::move(AArguments));
  }
  // Runs even when an ASSERT ended the test early, so the next one starts without an instance or a
  // "-svc" argument.
  void TearDown() override {
    TSingletonServiceNTKelvane::Finaliser();
    DefinirArgumentsProcessus({});
  }
  static Ref<IParametresServicesNT> Parametres() { return CreerParametresServicesNT(CreerInformationApplication()); }
};

}  // namespace

TEST_F(ServiceNT, ParametersOfTheControllersService) {
  Ref<IParametresServicesNT> p = Parametres();
  EXPECT_EQ(p->Identifiant(), u"CTRLSV120Service");
  EXPECT_EQ(p->Titre(), u"Ctrl SV 120");
  EXPECT_EQ(p->Groupe(), u"SOLVARA");
  EXPECT_EQ(p->LigneDeCommande(), u"");
  EXPECT_TRUE(p->Dependances().empty());
  EXPECT_EQ(p->Description(),
            u"Contrôleur SOLVARA. Gestion de plannings annuels pour l'enseignement supérieur et la formation.");
  EXPECT_FALSE(p->Executable().empty());
  // Another version changes both the identifier and the title: the two numbers are joined without
  // a separator, so {13, 11} gives 1311.
  Ref<IInformationApplication> autre(::Creer<TInformationApplicationSV>(GAI_Controleur, TypeVersion{13, 11}));
  EXPECT_EQ(CreerParametresServicesNT(autre)->Identifiant(), u"CTRLSV1311Service");
  EXPECT_EQ(CreerParametresServicesNT(autre)->Titre(), u"Ctrl SV 1311");
}

TEST_F(ServiceNT, OutsideServiceModeEveryReportIsSkipped) {
  Arguments({u"a", u"--", u"-svc"});
  EXPECT_TRUE(TSingletonServiceNTKelvane::EstLance());  // the service's own test looks past "--"
  Arguments({u"a"});
  EXPECT_FALSE(TSingletonServiceNTKelvane::EstLance());
  // Listens from before Demarrer, so a report sent by any of the calls below would be caught.
  TEcouteNotification ecoute;
  TSingletonServiceNTKelvane::Demarrer(Parametres(), 0);
  EXPECT_FALSE(TSingletonServiceNTKelvane::EstLance());
  TSingletonServiceNTKelvane::SetStatutDemarre();
  TSingletonServiceNTKelvane::SignalerRaisonArret(RA_TropInstancesLancees);
  TSingletonServiceNTKelvane::SetStatutArretEnCours(0);
  TSingletonServiceNTKelvane::SignalerFinApplicationAuServiceControlManager();
  EXPECT_EQ(ecoute.Suivant(0), std::nullopt);
  // The stop reason given above leaves no trace here, whereas under "-svc" the same reason ends
  // with 101.
  EXPECT_EQ(TSingletonServiceNTKelvane::CodeSortie(), 0);
}

TEST_F(ServiceNT, StartFailsWithoutTheServiceManager) {
  ::unsetenv("NOTIFY_SOCKET");
  Arguments({u"-svc"});
  try {
    TSingletonServiceNTKelvane::Demarrer(Parametres(), 0);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Erreur d'initialisation du service.");
  }
  // The instance outlives the exception and keeps the error code, so a caller can still read why
  // the start failed.
  EXPECT_EQ(TSingletonServiceNTKelvane::Instance()->ReturnValue(), ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
}

TEST_F(ServiceNT, RunningThenStoppedBySigtermQuitsTheMainLoop) {
  TEcouteNotification ecoute;
  ASSERT_TRUE(ecoute.Lie());
  Arguments({u"-svc"});
  TApplication application;
  // The delay is in milliseconds and is announced in microseconds when the stop begins: 4000
  // becomes EXTEND_TIMEOUT_USEC=4000000. With a delay of 0 that line is left out.
  TSingletonServiceNTKelvane::Demarrer(Parametres(), 4000);
  EXPECT_TRUE(TSingletonServiceNTKelvane::EstLance());
  EXPECT_EQ(ecoute.Suivant(), "STATUS=Démarrage du service");
  TSingletonServiceNTKelvane::SetStatutDemarre();
  EXPECT_EQ(ecoute.Suivant(), "READY=1\nSTATUS=Service démarré");

  ::kill(::getpid(), SIGTERM);
  application.Run();  // ends through the quit the stop control posted
  EXPECT_EQ(ecoute.Suivant(), "STOPPING=1\nSTATUS=Arrêt du service en cours\nEXTEND_TIMEOUT_USEC=4000000");
  // The end of the application reports nothing more until the program ends.
  TSingletonServiceNTKelvane::SetStatutArretEnCours(0);
  TSingletonServiceNTKelvane::SetStatutDemarre();
  EXPECT_EQ(ecoute.Suivant(0), std::nullopt);
  TSingletonServiceNTKelvane::SignalerFinApplicationAuServiceControlManager();
  EXPECT_EQ(ecoute.Suivant(), "STATUS=Service arrêté");
  // A stop requested by signal with no reason recorded counts as a normal end, so both codes are
  // zero.
  EXPECT_EQ(TSingletonServiceNTKelvane::Instance()->ReturnValue(), ERROR_SUCCESS);
  EXPECT_EQ(TSingletonServiceNTKelvane::CodeSortie(), 0);
}

TEST_F(ServiceNT, StopDuringStartUpIsNeverUndoneByALaterRunningReport) {
  TEcouteNotification ecoute;
  Arguments({u"-svc"});
  TApplication application;
  TSingletonServiceNTKelvane::Demarrer(Parametres(), 0);
  EXPECT_EQ(ecoute.Suivant(), "STATUS=Démarrage du service");
  // Recording the reason sends nothing by itself; it shows up as code 1001 in the stop reports
  // that follow.
  TSingletonServiceNTKelvane::SignalerRaisonArret(RA_TropInstancesLancees);
  ::kill(::getpid(), SIGTERM);
  // Read before Run is entered: the stop is reported without waiting for the main loop.
  EXPECT_EQ(ecoute.Suivant(), "STOPPING=1\nSTATUS=Arrêt du service en cours (code 1001)");
  TSingletonServiceNTKelvane::SetStatutDemarre();
  EXPECT_EQ(TSingletonServiceNTKelvane::Instance()->EtatCourant(), SERVICE_STOP_PENDING);
  EXPECT_EQ(ecoute.Suivant(0), std::nullopt);
  // Still returns, because the quit posted before the loop began is waiting for it.
  application.Run();
  TSingletonServiceNTKelvane::SignalerFinApplicationAuServiceControlManager();
  EXPECT_EQ(ecoute.Suivant(), "STATUS=Service arrêté (code 1001)");
  EXPECT_EQ(TSingletonServiceNTKelvane::Instance()->EtatCourant(), SERVICE_STOPPED);
  // A POSIX exit status holds only 0 to 255, so the process code differs from the 1001 shown in
  // the status text.
  EXPECT_EQ(TSingletonServiceNTKelvane::CodeSortie(), 101);
}

TEST_F(ServiceNT, StopReasonsGiveTheirExitCodes) {
  const std::pair<TypeRaisonArretServiceNT, DWORD> cas[] = {
      {RA_NonSpecifiee, 0}, {RA_MiseAJour, 1000}, {RA_TropInstancesLancees, 1001}, {RA_ServeurMemeContexteExecution, 1002}};
  for (auto [raison, code] : cas) EXPECT_EQ(CodeSortieRaisonArret(raison), code);
}

TEST_F(ServiceNT, InstalledWhenItsUnitFileIsThere) {
  // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
  // folder's real name.
  std::string modele = (std::filesystem::temp_directory_path() / "unitesXXXXXX").string();
  ASSERT_NE(::mkdtemp(modele.data()), nullptr);
  ServiceDefinirDossierUnites(modele);
  EXPECT_FALSE(TSingletonServiceNTKelvane::EstInstalle());  // no instance yet
  Arguments({});
  // Even without "-svc" this creates the instance and hands it the parameters, whose identifier
  // names the unit file to look for.
  TSingletonServiceNTKelvane::Demarrer(Parametres(), 0);
  EXPECT_FALSE(TSingletonServiceNTKelvane::EstInstalle());
  EXPECT_EQ(TSingletonServiceNTKelvane::Etat(), SERVICE_STOPPED);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next check.
  std::ofstream(std::filesystem::path(modele) / "CTRLSV120Service.service") << "[Service]\n";
  EXPECT_TRUE(TSingletonServiceNTKelvane::EstInstalle());
  // The unit file is still on disk; the answer turns false because the parameters are gone.
  TSingletonServiceNTKelvane::ResetParametresServiceNT();
  EXPECT_FALSE(TSingletonServiceNTKelvane::EstInstalle());
  ServiceDefinirDossierUnites(std::string());
  std::filesystem::remove_all(modele);
}
