/*
 * Records a warning in the event journal while the supervisor has no password, and reports that
 * state to the caller.
 */
#include "comm/login/SuperviseurSansMotDePasse.h"

#include "foundation/support/ResourceString.h"
#include "userbase/initiaux/MotDePasseSuperviseur.h"

RESOURCESTRING(Login_RS_PrioriteAvertissement, u"Avertissement");

bool SignalerSuperviseurSansMotDePasse(const TXiUtilisateur& AUtilisateurs, Ref<IEcritureJournalEvenements> AJournal) {
  if (!SuperviseurSansMotDePasse(AUtilisateurs)) return false;
  // A journal given is used as is; the locator is asked only when AJournal is null, and finding
  // none still answers true.
  if (AJournal || EssayerObtenirIEcritureJournalEvenements(AJournal)) {
    try {
      AJournal->Ecrire(u"Sécurité", LoadResString(Login_RS_PrioriteAvertissement), u"SuperviseurSansMotDePasse",
                       MessageSuperviseurSansMotDePasse(), 1);
    } catch (...) {
      // The state stays what it is; only the event is lost.
    }
  }
  return true;
}
