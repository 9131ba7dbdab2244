/*
 * Ties a subscription to the server's activation query to the lifetime of one object: the
 * constructor adds the handler, the destructor removes it, and a query coming in between is passed
 * on to the blacklist's check. Without a query or a blacklist it does nothing.
 */
#include "comm/securite/ControleurBlacklistageAvantActivation.h"

#include "comm/securite/BlackListageClientServeur.h"

TControleurBlacklistageAvantActivation::TControleurBlacklistageAvantActivation(
    Ref<IInvocateurMultiple<TEvenementQueryActivation>> AQueryActivation, TClassBlackListageClientServeur* ABlacklist)
    : FQueryActivation(std::move(AQueryActivation)), FBlacklist(ABlacklist) {
  if (FQueryActivation)
    FQueryActivation->AjouterAbonne(
        TEvenementQueryActivation::De<&TControleurBlacklistageAvantActivation::SurQueryActivation>(this));
}

TControleurBlacklistageAvantActivation::~TControleurBlacklistageAvantActivation() {
  // Unsubscribing here keeps the query from calling a handler bound to a destroyed object.
  if (FQueryActivation)
    FQueryActivation->RetirerAbonne(
        TEvenementQueryActivation::De<&TControleurBlacklistageAvantActivation::SurQueryActivation>(this));
}

void TControleurBlacklistageAvantActivation::SurQueryActivation(const TEvenementQueryActivation_Marque*,
                                                                TypeContexteActivation& AContexte) {
  if (FBlacklist) FBlacklist->ControlerParametresAvantActivation(AContexte);
}
