#pragma once
// The switches of the published web files: one process-wide record, set at program start to the
// values below and changed by no screen (tests set them and put them back).
#include "foundation/support/Types.h"

struct TypeParametresFichiersInternet {
  bool RegrouperScripts = true;            // ".js" members of a merged file are served only inside it
  bool RegrouperFeuillesStyle = true;      // the same for ".css"
  bool DeclarationsEnRessource = true;     // declarations and files from the embedded files, else disk
  bool FichiersDebug = false;              // disk mode: the debug declarations and files
  bool AjouterUseStrict = false;           // a strict-mode line before the served ".js" files
  bool OffusquerScripts = false;           // disk mode: reduce ".js" files
  bool OffusquerFeuillesStyle = false;     // disk mode: reduce ".css" files
  bool TracerOffuscation = false;          // the reducer's trace "Journaux/LogOffuscation.log"
  bool SupprimerCommentaires = false;
  bool SupprimerCaracteresInutiles = false;
  bool SupprimerAssert = false;
  bool SupprimerZonesDebug = false;
  Integer NbMaxCaracteresLigne = 0;
  // The application's diagnostic switch: lookups reload the declarations when the mode changed,
  // and the message of incorrect files lists them.
  bool ModeDiagnostic = false;
};

TypeParametresFichiersInternet& ParametresFichiersInternet();
