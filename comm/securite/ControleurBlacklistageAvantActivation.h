#pragma once
// TControleurBlacklistageAvantActivation: refuses to activate the server when the security
// settings allow no address at all. It subscribes to the server's activation query while it
// lives; its handler lets the blacklist's check raise, which aborts the activation. Main thread only.
#include "comm/erreurs/EvenementsActivationServeur.h"

class TClassBlackListageClientServeur;

class TControleurBlacklistageAvantActivation {
 public:
  TControleurBlacklistageAvantActivation(Ref<IInvocateurMultiple<TEvenementQueryActivation>> AQueryActivation,
                                         TClassBlackListageClientServeur* ABlacklist);
  ~TControleurBlacklistageAvantActivation();
  TControleurBlacklistageAvantActivation(const TControleurBlacklistageAvantActivation&) = delete;
  TControleurBlacklistageAvantActivation& operator=(const TControleurBlacklistageAvantActivation&) = delete;

 private:
  void SurQueryActivation(const TEvenementQueryActivation_Marque*, TypeContexteActivation& AContexte);

  Ref<IInvocateurMultiple<TEvenementQueryActivation>> FQueryActivation;
  TClassBlackListageClientServeur* FBlacklist;  // not owned
};
