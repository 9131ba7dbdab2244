#pragma once
// The base of every channel end: its own list of offered services, its multicast manager with the
// notification proxies, further lists registered under their network identifiers, and the routing
// of a call received from the far end to the right list.
#include <unordered_map>

#include "comm/proxies/GestionnaireInvocateursMultiplesCS.h"

struct IInterlocuteur : IInterface {
  DECLARE_IID(IInterlocuteur, "{C9C09F2B-DEB1-4224-B008-D7852952F4A4}")
  virtual Ref<IContexteSerialisation> GetContexteSerialisation() = 0;
  virtual void SetContexteSerialisation(const Ref<IContexteSerialisation>& AContexte) = 0;
  virtual TListeProxiesServicesInvocables& GetListeProxies() = 0;
  virtual TGestionnaireInvocateursMultiplesCS& GetGestionnaireInvocateursMultiplesCS() = 0;
  virtual Integer GetIdentifiant() = 0;
  // Registered under its network identifier; none is ignored. The list stays its owner's.
  virtual void EnregistrerListeProxies(TListeProxiesServicesInvocables* AListe) = 0;
  virtual void DesenregistrerListeProxies(TListeProxiesServicesInvocables* AListe) = 0;
  // Sends a call to the far end.
  virtual void InvoquerDistant(const TGUID& AGuidListe, const TGUID& AGuidService, Integer AIndiceMethode,
                               TBytes& ARequete, TBytes& ADonneesAnnexes, Integer AFlags, bool AAsynchrone,
                               TBytes& AReponse) = 0;
  // Executes a call received from the far end.
  virtual void InvoquerViaProxy(const TGUID& AGuidListe, const TGUID& AGuidService, Integer AIndiceMethode,
                                TBytes& AReponse, const TBytes& ADonneesAnnexes, const TBytes& AParametres) = 0;
};

class TInterlocuteur : public TObjetInterfacable, public IInterlocuteur {
  DECLARE_CLASS(TInterlocuteur, TObjetInterfacable)
  INTERFACES(TInterlocuteur, TObjetInterfacable, IInterlocuteur)

 public:
  explicit TInterlocuteur(Integer AIdentifiant);
  // With a list and a manager given (each created when none).
  TInterlocuteur(Integer AIdentifiant, Ref<TListeProxiesServicesInvocables> AListe,
                 Ref<TGestionnaireInvocateursMultiplesCS> AGestionnaire);

  Ref<IContexteSerialisation> GetContexteSerialisation() override { return FContexte; }
  void SetContexteSerialisation(const Ref<IContexteSerialisation>& AContexte) override { FContexte = AContexte; }
  TListeProxiesServicesInvocables& GetListeProxies() override { return *FListeProxies; }
  TGestionnaireInvocateursMultiplesCS& GetGestionnaireInvocateursMultiplesCS() override { return *FGestionnaire; }
  Integer GetIdentifiant() override { return FIdentifiant; }
  void EnregistrerListeProxies(TListeProxiesServicesInvocables* AListe) override;
  void DesenregistrerListeProxies(TListeProxiesServicesInvocables* AListe) override;
  // The notification list, the own list, then the registered lists; an unknown identifier
  // raises "Liste proxies non recensée %s".
  void InvoquerViaProxy(const TGUID& AGuidListe, const TGUID& AGuidService, Integer AIndiceMethode, TBytes& AReponse,
                        const TBytes& ADonneesAnnexes, const TBytes& AParametres) override;

 protected:
  // The list a received call addresses; none when unknown.
  TListeProxiesServicesInvocables* ListeAdressee(const TGUID& AGuidListe);

 private:
  Ref<IContexteSerialisation> FContexte;
  Integer FIdentifiant;
  Ref<TListeProxiesServicesInvocables> FListeProxies;
  Ref<TGestionnaireInvocateursMultiplesCS> FGestionnaire;
  std::unordered_map<TGUID, TListeProxiesServicesInvocables*> FListes;
};
