/*
 * Puts the update client's questions and explanations on screen, or answers them without a window
 * when the process has no active interface. Each of the two methods that open a window tests
 * InterfaceActive before creating anything.
 */
#include "internet/majclient/ecrans/DialoguesClientSvcMaj.h"

#include "application/messages/MessagesSimples.h"
#include "foundation/support/ResourceString.h"
#include "internet/majclient/ecrans/FrameAfficHtml.h"
#include "internet/majclient/ecrans/OutilsEcrans.h"
#include "platform/vcl/controles/Interface.h"
#include "ui/controls/messages/KvMessagesAvecDelai.h"
#include "ui/controls/saisie/GestionSaisies.h"

RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_ConfirmationArret,
               u"Le service de mise à jour demande l'arrêt de l'application pour installer une version plus récente. "
               u"Cliquez sur \"Annuler\" si vous souhaitez annuler cette installation.");

bool TDialoguesClientSvcMaj::SaisieEnCours() { return TSingletonGestionSaisies::EstEnSaisie(); }

bool TDialoguesClientSvcMaj::ConfirmerArretPourMaj() {
  // Without widgets (a run without display) nobody can answer: the stop is allowed, as when the
  // question is left unanswered.
  if (!InterfaceActive()) return true;
  auto boite = CreerConfirmationNCheckBox<TKvConfirmationNCheckBoxAvecDelai>(BD(KvBOK) | BD(KvBCancel), SkinDataEcransSvcMaj());
  boite->SetEmpilable(false);
  boite->Delai().SetDelai(DELAI_CONFIRMATION_ARRET_MS);
  boite->NCheckBox().SetTexteMessage(ImplClientBasNiveauSvcMajGraphique_RS_ConfirmationArret.Texte());
  boite->Afficher(true);
  // Only Cancel refuses the stop. Testing for OK instead would turn a confirmation closed by its
  // delay into a refusal.
  return boite->BoutonClique() != KvBCancel;
}

// The leading :: in the last call selects the free function that opens the dialog. Without it the
// name would find this method, which takes the same four strings, and the call would recurse.
void TDialoguesClientSvcMaj::AfficherExplicationHtml(const String& ATitre, const String& AExplication,
                                                     const String& AMessageErreur, const String& AContenuHtml) {
  // Without widgets the explanation goes where the messages go (the journal).
  if (!InterfaceActive()) AfficherInformationAvecTitre(AExplication + u"\r\n" + AMessageErreur, ATitre);
  else ::AfficherExplicationHtml(ATitre, AExplication, AMessageErreur, AContenuHtml);
}
