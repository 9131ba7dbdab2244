/*
 * Puts the administrator check before the inherited update, at each execution; the checker is
 * borrowed and must outlive the action.
 */
#include "internet/assistance/ActionMiseAJourSV.h"

TAction_MiseAJourSV::TAction_MiseAJourSV(IVerifierLoginAdministrateurPourCommande* AVerificateur) : FVerificateur(AVerificateur) {
  Name = u"Action_MiseAJourSV";
  OnExecute = [this](TCustomAction* ASender) {
    if (FVerificateur == nullptr || FVerificateur->VerifierLoginAdministrateur(false, 0)) MiseAJourExecute(ASender);
  };
}
