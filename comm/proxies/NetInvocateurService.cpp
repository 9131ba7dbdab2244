/*
 * Forwards each call to the channel end, adding the fixed list GUID, the current annex data and
 * the option bits.
 */
#include "comm/proxies/NetInvocateurService.h"

TNetInvocateurService::TNetInvocateurService(Ref<IInterlocuteur> AInterlocuteur, const TGUID& AGuidListe,
                                             Integer ATypeDeClient)
    : TObjetInterfacable(true), FInterlocuteur(std::move(AInterlocuteur)), FGuidListe(AGuidListe), FTypeDeClient(ATypeDeClient) {}

void TNetInvocateurService::Invoquer(const TGUID& AGuidService, Integer AIndiceMethode, TBytes& ARequete,
                                     Integer AAutorisations, bool AAsynchrone, TBytes& AReponse) {
  TBytes annexes;
  if (FGestionDonneesAnnexes) annexes = FGestionDonneesAnnexes->DonneesAnnexes();
  // The bits are merged, so neither side can clear the other's: authorisations 1 with options 4
  // give flags 5.
  FInterlocuteur->InvoquerDistant(FGuidListe, AGuidService, AIndiceMethode, ARequete, annexes, AAutorisations | FOptions,
                                  AAsynchrone, AReponse);
}
