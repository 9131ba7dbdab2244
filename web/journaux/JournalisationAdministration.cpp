/*
 * Adds administration events to the published journal, naming the current caller if there is one.
 * That caller is a single static value, which TContexteAppelantAdministration replaces and later
 * restores, so contexts must end in the reverse order of their creation.
 */
#include "web/journaux/JournalisationAdministration.h"

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "web/journaux/AdminServeurJournalEvenement.h"

RESOURCESTRING(JournalisationAdministration_RS_Appelant, u"%s (compte %s, adresse %s)");

namespace {

TAppelantAdministration& Appelant() {
  static TAppelantAdministration appelant;
  return appelant;
}

}  // namespace

const TAppelantAdministration& AppelantAdministration() { return Appelant(); }

// The old caller is copied before being overwritten; with B nested in A, leaving B brings A back,
// even through an exception.
TContexteAppelantAdministration::TContexteAppelantAdministration(TAppelantAdministration AAppelant) : FPrecedent(Appelant()) {
  Appelant() = std::move(AAppelant);
}

TContexteAppelantAdministration::~TContexteAppelantAdministration() { Appelant() = std::move(FPrecedent); }

void JournaliserAdministration(const String& ACategorie, Integer AStatut, const String& AMessage) {
  Ref<IAdminJournalEvenement> journal;
  if (!EssayerObtenirIAdminJournalEvenement(journal)) return;
  const TAppelantAdministration& appelant = Appelant();
  // One non-empty field is enough to add the caller, the other then showing as blank.
  journal->AjouterEvenement(ACategorie, AStatut,
                            appelant.Compte.empty() && appelant.Adresse.empty()
                                ? AMessage
                                : Format(JournalisationAdministration_RS_Appelant.Texte(), {AMessage, appelant.Compte, appelant.Adresse}));
}
