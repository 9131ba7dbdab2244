/*
 * Hands the outcome of a service action to one replaceable handler held in a file-wide variable
 * or, while that handler is empty, turns it into a line of text for the application journal.
 */
#include "application/outils/JournalActionsServices.h"

#include <utility>

#include "application/services/JournalApplication.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(JournalActionsServices_RS_Echec_S, u"Échec : %s");

namespace {
// Main thread only: installed at start-up, read when a service action ends.
TJournalActionsServices gJournal;
}  // namespace

// The exchange returns the former handler, so a caller can reinstall it afterwards.
TJournalActionsServices DefinirJournalActionsServices(TJournalActionsServices AJournal) {
  return std::exchange(gJournal, std::move(AJournal));
}

void JournaliserActionService(bool AReussi, const String& AAction) {
  if (gJournal) gJournal(AReussi, AAction);
  else JournaliserActionServiceProgramme(AReussi, AAction);
}

void JournaliserActionServiceProgramme(bool AReussi, const String& AAction) {
  JournaliserApplication(TexteActionService(AReussi, AAction));
}

String TexteActionService(bool AReussi, const String& AAction) {
  return AReussi ? AAction : Format(JournalActionsServices_RS_Echec_S.Texte(), {AAction});
}
