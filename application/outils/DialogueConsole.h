#pragma once
// The pages of the administration tool as a command-line dialogue, for a machine without display:
// the services page (the suite's services with their state and start mode; commands to start,
// stop and delete one, to install or remove the controller's service, to give the local accounts
// full control on a folder, to reload) and the proxy page's explanation. Reads commands a line at
// a time until "f" or the end of the input. Main thread.
#include <iosfwd>

#include "application/outils/ConfigAdminWindows.h"

class TDialogueConsole {
 public:
  TDialogueConsole(std::istream& AEntree, std::ostream& ASortie) : FEntree(AEntree), FSortie(ASortie) {}

  // The message functions of a TConfigAdminWindows shown on this console.
  TConfigAdminWindows::TAfficher Afficheur();
  TConfigAdminWindows::TConfirmer Confirmateur();
  // Runs the pages of the applied request until closed. AParametres: the controller's service.
  void Executer(TConfigAdminWindows& AConfig, Ref<IParametresServicesNT> AParametres);

 private:
  void AfficherPages(TConfigAdminWindows& AConfig);

  std::istream& FEntree;
  std::ostream& FSortie;
};
