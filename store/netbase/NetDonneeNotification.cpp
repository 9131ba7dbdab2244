#include "store/netbase/NetDonneeNotification.h"

#include "foundation/support/ResourceString.h"
#include "store/tables/AgregationErreurs.h"
#include "store/netbase/CommandeNotification.h"

RESOURCESTRING(NetDonneeNotification_RS_PasUneNotification, u"La commande n'est pas une notification");

void TNetDonneeNotification::AppliquerCommande(ICommandeModification* ACommande, Ref<IErreur>& AErreur) {
  auto* commande = dynamic_cast<TCommandeNotification*>(ACommande != nullptr ? ACommande->Commande() : nullptr);
  if (commande == nullptr) {
    AErreur = CreerErreur(NetDonneeNotification_RS_PasUneNotification.Texte());
    return;
  }
  if (!FGestionnaire) return;
  try {
    TBytes resultat;
    FGestionnaire->InvoquerViaProxy(commande->Guid(), commande->NumeroMethode(), resultat, nullptr, commande->Parametres(),
                                    nullptr);
  } catch (const Exception& e) {
    AErreur = CreerErreur(e.Message());
  }
}
