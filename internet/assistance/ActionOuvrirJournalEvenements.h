#pragma once
// TAction_OuvrirJournalEvenements: the menu action "Ouvrir le journal d'évènements du contrôleur
// SOLVARA", which asks the set of event journals it was given to show the HTML event journal (a
// copy of the page opened in the desktop's browser). Without journals it does nothing; a failure
// to show is the journals' to report. Main thread only.
#include "platform/vcl/actions/Action.h"
#include "web/journaux/JournalEvenements.h"

class TAction_OuvrirJournalEvenements : public TAction {
 public:
  explicit TAction_OuvrirJournalEvenements(Ref<IJournauxEvenements> AJournaux);

 private:
  Ref<IJournauxEvenements> FJournaux;
};
