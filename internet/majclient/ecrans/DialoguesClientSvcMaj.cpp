#include "internet/majclient/ecrans/DialoguesClientSvcMaj.h"

#include "foundation/support/ResourceString.h"
#include "internet/majclient/ecrans/FrameAfficHtml.h"
#include "internet/majclient/ecrans/OutilsEcrans.h"
#include "ui/controls/messages/KvMessagesAvecDelai.h"
#include "ui/controls/saisie/GestionSaisies.h"

RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_ConfirmationArret,
               u"Le service de mise à jour demande l'arrêt de l'application pour installer une version plus récente. "
               u"Cliquez sur \"Annuler\" si vous souhaitez annuler cette installation.");

bool TDialoguesClientSvcMaj::SaisieEnCours() { return TSingletonGestionSaisies::EstEnSaisie(); }

bool TDialoguesClientSvcMaj::ConfirmerArretPourMaj() {
  auto boite = CreerConfirmationNCheckBox<TKvConfirmationNCheckBoxAvecDelai>(BD(KvBOK) | BD(KvBCancel), SkinDataEcransSvcMaj());
  boite->SetEmpilable(false);
  boite->Delai().SetDelai(DELAI_CONFIRMATION_ARRET_MS);
  boite->NCheckBox().SetTexteMessage(ImplClientBasNiveauSvcMajGraphique_RS_ConfirmationArret.Texte());
  boite->Afficher(true);
  return boite->BoutonClique() != KvBCancel;
}

void TDialoguesClientSvcMaj::AfficherExplicationHtml(const String& ATitre, const String& AExplication,
                                                     const String& AMessageErreur, const String& AContenuHtml) {
  ::AfficherExplicationHtml(ATitre, AExplication, AMessageErreur, AContenuHtml);
}
