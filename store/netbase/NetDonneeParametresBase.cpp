/*
 * Keeps the name-to-handler table and routes each received parameter command through it: the
 * command is unwrapped, its name looked up and its operation and parameters passed on.
 */
#include "store/netbase/NetDonneeParametresBase.h"

#include "foundation/support/ResourceString.h"
#include "store/tables/AgregationErreurs.h"
#include "store/netbase/CommandeModificationParametreBase.h"

RESOURCESTRING(NetDonneeParametresBase_RS_PasUneCommandeParametres,
               u"La commande n'est pas une modification de paramètres de la base");

void TNetDonneeParametresBase::DeclarerGroupe(const String& ANom, const Ref<IGestionnaireGroupeParametresBase>& AGestionnaire) {
  // Erasing on null keeps the table free of empty references.
  if (AGestionnaire)
    FGroupes[ANom] = AGestionnaire;
  else
    FGroupes.erase(ANom);
}

Ref<IGestionnaireGroupeParametresBase> TNetDonneeParametresBase::GetGroupe(const String& ANom) const {
  auto it = FGroupes.find(ANom);
  return it == FGroupes.end() ? nullptr : it->second;
}

void TNetDonneeParametresBase::AppliquerCommande(ICommandeModification* ACommande, Ref<IErreur>& AErreur) {
  // A null wrapper, an empty one and another command class all give null here.
  auto* commande = dynamic_cast<TCommandeModificationParametreBase*>(ACommande != nullptr ? ACommande->Commande() : nullptr);
  if (commande == nullptr) {
    AErreur = CreerErreur(NetDonneeParametresBase_RS_PasUneCommandeParametres.Texte());
    return;
  }
  // Held for the call: a handler may unregister its group.
  Ref<IGestionnaireGroupeParametresBase> gestionnaire = GetGroupe(commande->Nom());
  // AErreur stays untouched, so the caller sees no failure.
  if (!gestionnaire) return;
  try {
    gestionnaire->AppliquerModificationParametres(commande->Operation(), commande->Parametres());
  } catch (const Exception& e) {
    // Only the Exception family becomes an error; other types propagate.
    AErreur = CreerErreur(e.Message());
  }
}
