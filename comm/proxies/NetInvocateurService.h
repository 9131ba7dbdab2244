#pragma once
// The invoker of proxies that call out through a channel end: each call goes to one proxy list of
// the far end, with the annex data of the far side's manager and the invoker's option bits.
#include "comm/proxies/Interlocuteur.h"

class TNetInvocateurService : public TObjetInterfacable, public IInvocateurService {
  DECLARE_CLASS(TNetInvocateurService, TObjetInterfacable)
  INTERFACES(TNetInvocateurService, TObjetInterfacable, IInvocateurService)

 public:
  TNetInvocateurService(Ref<IInterlocuteur> AInterlocuteur, const TGUID& AGuidListe, Integer ATypeDeClient);

  void Invoquer(const TGUID& AGuidService, Integer AIndiceMethode, TBytes& ARequete, Integer AAutorisations,
                bool AAsynchrone, TBytes& AReponse) override;
  Integer GetTypeDeClient() override { return FTypeDeClient; }
  Integer GetValeur() override { return 0; }
  Integer GetOptions() override { return FOptions; }
  void SetOptions(Integer AOptions) override { FOptions = AOptions; }
  Ref<IContexteSerialisation> GetContexteSerialisation() override { return FInterlocuteur->GetContexteSerialisation(); }
  Ref<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return FGestionDonneesAnnexes; }
  void SetGestionDonneesAnnexes(const Ref<IGestionDonneesAnnexes>& AGestion) override { FGestionDonneesAnnexes = AGestion; }

 private:
  Ref<IInterlocuteur> FInterlocuteur;
  TGUID FGuidListe;
  Integer FTypeDeClient;
  Integer FOptions = 0;
  Ref<IGestionDonneesAnnexes> FGestionDonneesAnnexes;
};
