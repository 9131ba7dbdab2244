/*
 * Keeps a private activation event with the blacklist guard attached to it, and checks an
 * activation by firing that event. An exception raised by the guard reaches the caller of
 * Verifier.
 */
#include "comm/moduleserveur/GardeActivation.h"

#include "comm/securite/ControleurBlacklistageAvantActivation.h"

struct TGardeActivation::TImpl {
  Ref<IInvocateurMultiple<TEvenementQueryActivation>> Query;
  std::unique_ptr<TControleurBlacklistageAvantActivation> Garde;
};

TGardeActivation::TGardeActivation(TClassBlackListageClientServeur* ABlackList) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Query = Ref<IInvocateurMultiple<TEvenementQueryActivation>>(static_cast<IInvocateurMultiple<TEvenementQueryActivation>*>(
      Creer<TObjInvocateurMultiplePtrMethode<TypeContexteActivation&>>()));
  FImpl->Garde = std::make_unique<TControleurBlacklistageAvantActivation>(FImpl->Query, ABlackList);
}

TGardeActivation::~TGardeActivation() {
  // The guard was built on the event in Query, so it is released first.
  FImpl->Garde.reset();
  FImpl->Query = nullptr;
}

void TGardeActivation::Verifier(TypeContexteActivation& AContexte) { FImpl->Query->Instance()(AContexte); }
