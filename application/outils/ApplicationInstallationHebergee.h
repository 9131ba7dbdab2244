#pragma once
// The hosted-installation mode ("INSTALLATION_HB"): records the listen port for the HTTP
// administration console, then installs or removes the controller's service as its parameter says
// (ParamInstallationHebergee.h), then ends. It needs administrator rights:
// without them the exit code is 50000 and it raises "Vous devez être un administrateur pour
// lancer l'application en mode installation hébergée". A failed installation or removal raises
// too (the installer is told, never a silent success); removing a service that is not installed
// does nothing. Main thread.
#include <functional>

#include "application/outils/ParamInstallationHebergee.h"
#include "application/servicent/ParametresServiceNT.h"
#include "platform/winerror/WinError.h"

enum TypeActionInstallationHebergee : Byte { AIH_DemarrerServiceWindowsSiCreation, AIH_SignalerPresenceAppAdmin };
using TypeActionsInstallationHebergee = Byte;  // bit mask of the actions above

class TApplicationInstallationHebergee {
 public:
  // Decodes AParam at once (raises "Paramètre incorrect"); an empty AParam means installation,
  // listen address "localhost" and port "8081".
  // AActiverAdministrationWeb, when given, records the listen port for the HTTP administration
  // console and enables it (the console's settings belong to a higher layer).
  // ASignalerPresenceAppAdmin, when given, is what the action AIH_SignalerPresenceAppAdmin does:
  // the remote-administration manager created and the installation's version recorded in the
  // administered-servers list (a higher layer too); without it that action raises.
  TApplicationInstallationHebergee(const String& AParam, TypeActionsInstallationHebergee AActions,
                                   const String& AIDComposant, Ref<IParametresServicesNT> AParametresServicesNT,
                                   std::function<void(const String&)> AActiverAdministrationWeb = {},
                                   std::function<void()> ASignalerPresenceAppAdmin = {});

  void LancerApplication();
  // 0, or 50000 when the rights were missing.
  DWORD ExitCode() const { return FExitCode; }
  const TypeParamInstallationHebergee& Param() const { return FParam; }

 private:
  Ref<IParametresServicesNT> FParametresServicesNT;
  TypeActionsInstallationHebergee FActions;
  String FIDComposant;
  TypeParamInstallationHebergee FParam;
  std::function<void(const String&)> FActiverAdministrationWeb;
  std::function<void()> FSignalerPresenceAppAdmin;
  DWORD FExitCode = 0;
};
