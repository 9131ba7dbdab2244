#include "web/journauxhttp/EvenementsHttp.h"

#include "web/serveur/ConnexionHttp.h"

TReceptionDonneesRequeteHttp::TReceptionDonneesRequeteHttp(IConnexionHttp* AConnexion)
    : TEvenementConnexion(GEH_DonneesRequete, AConnexion), FPostedDataBuffer(AConnexion->GetDonneesRecues()) {}

void TGestionnaireJournauxHttp::EnregistrerPuisLibererEvenement(std::unique_ptr<TEvenementHttp> AEvenement) {
  if (!AEvenement) return;
  for (const Ref<IJournalHttp>& journal : FJournaux) {
    try {
      if (journal->GetActif() && journal->AccepteEvenement(*AEvenement)) journal->EnregistrerEvenement(*AEvenement);
    } catch (...) {
      // A journal that fails loses the event; the others and the server go on.
    }
  }
}
