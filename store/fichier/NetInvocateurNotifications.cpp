/*
 * Turns a notification call into a command on the base's notification datum and hands it to the
 * base.
 */
#include "store/fichier/NetInvocateurNotifications.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "store/netbase/CommandeNotification.h"
#include "store/netbase/NetDonneeNotification.h"

RESOURCESTRING(NetInvocateurNotifications_RS_SansDonnee, u"La base n'a pas de donnée NOTIFICATIONS");

void TNetInvocateurNotifications::Invoquer(const TGUID& AGuidService, Integer AIndiceMethode, TBytes& ARequete, Integer,
                                           bool, TBytes& AReponse) {
  auto* donnee = dynamic_cast<TCustomNetDonnee*>(FBase->GetNetDonneeParNom(kNomNetDonneeNotification));
  if (donnee == nullptr) throw EInvalidOperation(NetInvocateurNotifications_RS_SansDonnee);
  TBytes parametres;
  // The swap empties the caller's request without copying its bytes, which then move into the
  // command.
  parametres.swap(ARequete);
  TCommandeNotification commande(donnee, std::move(parametres), AIndiceMethode, AGuidService);
  // The command is a local object, so the base must be done with it on return: it keeps the
  // serialised form.
  FBase->EnregistrerCommandeModification(&commande, false);
  AReponse.clear();
}
