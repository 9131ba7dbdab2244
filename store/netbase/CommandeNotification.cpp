/*
 * Carries one notification call as an interface GUID, a method number and a block of already
 * serialised parameters, which is copied as raw bytes and not interpreted here. The read mirrors
 * the write field by field, after the base class has handled the target's name.
 */
#include "store/netbase/CommandeNotification.h"

#include "store/modele/FSElements.h"
#include "store/netbase/NetDonnee.h"

ENREGISTRER_ALIAS_COMMANDE(TCommandeNotification, u"NO", "{5F6D5B7A-1ABB-449E-8317-69ADDCC5DD77}")

TCommandeNotification::TCommandeNotification(TCustomNetDonnee* ADonnee, TBytes AParametres, Integer ANumeroMethode,
                                             const TGUID& AGuid)
    : TCommandeModification(ADonnee), FGuid(AGuid), FNumeroMethode(ANumeroMethode), FParametres(std::move(AParametres)) {
  FNomCible = ADonnee->Nom();
  FActions = {ACS_DiffusionClient};
}

void TCommandeNotification::EcrireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeModification::EcrireCorpsCommande(AFormateur, AFormat);
  AFormateur->EcrireGUID(FGuid);
  AFormateur->EcrireInteger(FNumeroMethode);
  const Integer longueur = static_cast<Integer>(FParametres.size());
  AFormateur->EcrireInteger(longueur);
  if (longueur > 0) AFormateur->EcrireDonnees(FParametres.data(), longueur);
}

void TCommandeNotification::LireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeModification::LireCorpsCommande(AFormateur, AFormat);
  AFormateur->LireGUID(FGuid);
  AFormateur->LireInteger(FNumeroMethode);
  Integer longueur = 0;
  AFormateur->LireInteger(longueur);
  // Must come before the assign: a negative length cast to size_t would ask for a huge buffer. The
  // element size is 1, so the length is compared directly with the bytes left.
  VerifierNombreElements(AFormateur, longueur, 1);
  FParametres.assign(static_cast<std::size_t>(longueur), 0);
  if (longueur > 0) AFormateur->LireDonnees(FParametres.data(), longueur);
}
