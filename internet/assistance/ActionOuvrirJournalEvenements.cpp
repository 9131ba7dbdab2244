/*
 * Sets up a menu action whose handler asks the held journals for the HTML one. The handler reads
 * the member at each execution, so it captures the action itself, not the journals.
 */
#include "internet/assistance/ActionOuvrirJournalEvenements.h"

#include "foundation/support/ResourceString.h"

RESOURCESTRING(ActionOuvrirJournalEvenements_RS_OuvrirJournalEvenementsControleur,
               u"Ouvrir le journal d'évènements du contrôleur SOLVARA");

TAction_OuvrirJournalEvenements::TAction_OuvrirJournalEvenements(Ref<IJournauxEvenements> AJournaux)
    : FJournaux(std::move(AJournaux)) {
  Name = u"Action_OuvrirJournalEvenements";
  Category = u"Assistance";
  SetCaption(ActionOuvrirJournalEvenements_RS_OuvrirJournalEvenementsControleur.Texte());
  OnExecute = [this](TCustomAction*) {
    if (FJournaux) FJournaux->Afficher(GJE_HTML);
  };
}
