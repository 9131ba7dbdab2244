#include "application/outils/ModesOutils.h"


#include <cstdlib>
#include <cstring>
#include <ostream>

#include "application/information/InformationApplication.h"
#include "application/outils/Administrateur.h"
#include "application/outils/ApplicationInstallationHebergee.h"
#include "application/outils/DialogueConsole.h"
#include "application/outils/LancementConfigAdminWindows.h"
#include "application/outils/VerificationRequete.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/DateCourte.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/service/Service.h"
#include "platform/vcl/controles/Interface.h"

RESOURCESTRING(FrameConfigAdminWindows_RS_AdminPourModifierParams, u"Il faut être administrateur Windows pour modifier ces paramètres.");
RESOURCESTRING(Type_ParamConfigAdminWindows_RS_ParametreInccorect, u"Paramètre incorrect");

namespace {

String Argument(int AArgc, char** AArgv, int AIndice) {
  return AIndice < AArgc && AArgv[AIndice] != nullptr ? Utf8Decode(AArgv[AIndice]) : String();
}

// The executable's file name.
String NomExecutable() {
  const String chemin = CheminExecutable();
  const std::size_t barre = chemin.find_last_of(u'/');
  return barre == String::npos ? chemin : chemin.substr(barre + 1);
}

// A request that changes something, rather than only showing pages.
bool RequeteModifiante(const TypeParamConfigAdminWindows& AParam) {
  return !AParam.DossierConfig.empty() || !AParam.UrlAReserver.empty() || AParam.InfoProxyHttp.GenreConfig != 0 ||
         AParam.ServiceWindows.Action != GASW_Aucune;
}

// The administration tool's run mode: the request given on the command line, applied in this
// process (the elevated side of LancerConfigAdminWindows).
void ExecuterConfigAdminWindows(const String& AParam, std::istream& AEntree, std::ostream& ASortie, DWORD& ACode) {
  TypeParamConfigAdminWindows param;
  if (!AParam.empty()) {
    param = ChaineEnParamConfigAdminWindows(AParam);
  } else {
    param.Affichages = KTousLesAffichages;
    param.Titre = NomExecutable();
  }
  // What another process asks is checked before anything, the rights first of all.
  VerifierParamConfigAdminWindows(param);
  // Nothing elevates itself: a change asked without the rights ends the tool at once.
  if (RequeteModifiante(param) && !EstAdministrateurWindows()) {
    ACode = 50000;
    throw Exception(FrameConfigAdminWindows_RS_AdminPourModifierParams);
  }
  // With a display, the window of this process that shows requests (the program's skinned one
  // once it is installed, else the tool's own pages).
  if (AffichageJoignable() && InitialiserInterface()) {
    AfficherFenetreConfigAdminLocale(nullptr, param);
    return;
  }
  Ref<IParametresServicesNT> parametres = CreerParametresServicesNT(CreerInformationApplication());
  TDialogueConsole console(AEntree, ASortie);
  TConfigAdminWindows config(console.Afficheur(), console.Confirmateur());
  // The first message of the request's steps comes before the pages (or alone when none remains).
  config.Executer(param, [&] { console.Executer(config, parametres); });
}

}  // namespace

TypeModeOutil ModeOutil(int AArgc, char** AArgv) {
  if (AArgc < 2 || AArgv[1] == nullptr) return TypeModeOutil::Aucun;
  if (std::strcmp(AArgv[1], "CONFIG_ADMIN_WINDOWS") == 0) return TypeModeOutil::ConfigAdminWindows;
  if (std::strcmp(AArgv[1], "INSTALLATION_HB") == 0) return TypeModeOutil::InstallationHebergee;
  return TypeModeOutil::Aucun;
}

int LancerModeOutil(TypeModeOutil AMode, int AArgc, char** AArgv, std::istream& AEntree, std::ostream& ASortie,
                    std::ostream& AErreurs, std::function<void(const String&)> AActiverAdministrationWeb,
                    std::function<void()> ASignalerPresenceAppAdmin) {
  DWORD code = 0;
  try {
    // The dates the tools write (a certificate's validity) in the user's short date form, as the
    // controller's own run writes them.
    AppliquerFormatDateCourtLocale();
    if (AMode == TypeModeOutil::ConfigAdminWindows) {
      // The request is one argument, never run through a shell: a request split in several
      // arguments (a shell's word splitting) is refused rather than read in part.
      if (AArgc > 3) throw Exception(Type_ParamConfigAdminWindows_RS_ParametreInccorect);
      ExecuterConfigAdminWindows(Argument(AArgc, AArgv, 2), AEntree, ASortie, code);
    } else if (AMode == TypeModeOutil::InstallationHebergee) {
      TApplicationInstallationHebergee application(Argument(AArgc, AArgv, 2), 0, u"ADMINCONTROLEUR",
                                                   CreerParametresServicesNT(CreerInformationApplication()),
                                                   std::move(AActiverAdministrationWeb),
                                                   std::move(ASignalerPresenceAppAdmin));
      try {
        application.LancerApplication();
      } catch (...) {
        code = application.ExitCode();
        throw;
      }
    }
  } catch (const Exception& e) {
    AErreurs << Utf8Encode(e.Message()) << "\n";
    return code != 0 ? CodeSortieProcessus(code) : 1;
  } catch (const std::exception& e) {
    AErreurs << e.what() << "\n";
    return 1;
  }
  return 0;
}
