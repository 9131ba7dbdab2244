#pragma once
// TAction_MiseAJour: the menu command "Mise à jour ..." that opens the update settings (the
// dialog "Mise à jour" around TFrameConfigMaj over the published IClientSvcMaj). It refuses while
// the program's network base 0 has unsaved changes ("Vous devez enregistrer la base avant de
// lancer une mise à jour."). Enabled by default; a menu item or button linked to it runs it with
// Execute. Main thread only.
#include "platform/vcl/actions/Action.h"

class TAction_MiseAJour : public TAction {
 public:
  TAction_MiseAJour();
  // The execution handler: the check of the base, then the modal dialog.
  void MiseAJourExecute(TCustomAction* ASender);
};
