#pragma once
// TNetInvocateurNotifications: the invoker behind the multicast notifications of a network
// database. A call becomes a "NO" command of the base's "NOTIFICATIONS" datum, recorded in the
// base's current transaction (or committed at once when none is current), so that the call is
// broadcast to the processes holding a copy of the base. A notification has no result.
#include "store/fichier/NetBaseTrans.h"
#include "store/interfaces/InvocateurService.h"

class TNetInvocateurNotifications : public TObjetInterfacable, public IInvocateurService {
  DECLARE_CLASS(TNetInvocateurNotifications, TObjetInterfacable)
  INTERFACES(TNetInvocateurNotifications, TObjetInterfacable, IInvocateurService)

 public:
  // ABase outlives the invoker; AAttribut is its client kind (16 for the user base).
  TNetInvocateurNotifications(TNetBaseTrans* ABase, Integer AAttribut)
      : TObjetInterfacable(true), FBase(ABase), FAttribut(AAttribut) {}

  // The parameter bytes are taken (the caller's are emptied); the reply is empty. Raises when the
  // base has no "NOTIFICATIONS" datum.
  void Invoquer(const TGUID& AGuidService, Integer AIndiceMethode, TBytes& ARequete, Integer AAutorisations,
                bool AAsynchrone, TBytes& AReponse) override;
  Integer GetTypeDeClient() override { return FAttribut; }
  Integer GetValeur() override { return 1; }
  Integer GetOptions() override { return 0; }
  void SetOptions(Integer) override {}
  Ref<IContexteSerialisation> GetContexteSerialisation() override { return FBase->GetContexteSerialisation(); }
  Ref<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  void SetGestionDonneesAnnexes(const Ref<IGestionDonneesAnnexes>&) override {}

 private:
  TNetBaseTrans* FBase;
  Integer FAttribut;
};
