#pragma once
// The transport-independent part of the end of a channel to another process: an outgoing call
// becomes a request, its reply a result or the far side's exception raised here; a request from
// the far side is run and answered, its exception turned into an exception reply.
#include "comm/proxies/Interlocuteur.h"

struct IInterlocuteurDistant : IInterlocuteur {
  DECLARE_IID(IInterlocuteurDistant, "{C73F2B75-0929-4E3E-B38A-40CE97F995A0}")
  // Sends the request bytes; the reply bytes come back unless the call is asynchronous.
  virtual void EnvoyerRequete(TBytes& AMessage, Integer AFlags, TBytes& AReponse, bool AAsynchrone) = 0;
  // Checks, splits and runs a request from the far side; the reply bytes out.
  virtual void TraiterRequete(TBytes& ARequete, TBytes& AReponse) = 0;
};

class TInterlocuteurDistant : public TInterlocuteur, public IInterlocuteurDistant {
  DECLARE_CLASS(TInterlocuteurDistant, TInterlocuteur)
  INTERFACES(TInterlocuteurDistant, TInterlocuteur, IInterlocuteurDistant)

 public:
  using TInterlocuteur::TInterlocuteur;

  // IInterlocuteur through the base.
  Ref<IContexteSerialisation> GetContexteSerialisation() override { return TInterlocuteur::GetContexteSerialisation(); }
  void SetContexteSerialisation(const Ref<IContexteSerialisation>& AContexte) override {
    TInterlocuteur::SetContexteSerialisation(AContexte);
  }
  TListeProxiesServicesInvocables& GetListeProxies() override { return TInterlocuteur::GetListeProxies(); }
  TGestionnaireInvocateursMultiplesCS& GetGestionnaireInvocateursMultiplesCS() override {
    return TInterlocuteur::GetGestionnaireInvocateursMultiplesCS();
  }
  Integer GetIdentifiant() override { return TInterlocuteur::GetIdentifiant(); }
  void EnregistrerListeProxies(TListeProxiesServicesInvocables* AListe) override { TInterlocuteur::EnregistrerListeProxies(AListe); }
  void DesenregistrerListeProxies(TListeProxiesServicesInvocables* AListe) override {
    TInterlocuteur::DesenregistrerListeProxies(AListe);
  }
  void InvoquerViaProxy(const TGUID& AGuidListe, const TGUID& AGuidService, Integer AIndiceMethode, TBytes& AReponse,
                        const TBytes& ADonneesAnnexes, const TBytes& AParametres) override {
    TInterlocuteur::InvoquerViaProxy(AGuidListe, AGuidService, AIndiceMethode, AReponse, ADonneesAnnexes, AParametres);
  }

  // Builds the request (emptying the two byte arrays), sends it, and unless asynchronous decodes
  // the reply: a result comes back as bytes, an exception is recreated and raised.
  void InvoquerDistant(const TGUID& AGuidListe, const TGUID& AGuidService, Integer AIndiceMethode, TBytes& ARequete,
                       TBytes& ADonneesAnnexes, Integer AFlags, bool AAsynchrone, TBytes& AReponse) override;
  void TraiterRequete(TBytes& ARequete, TBytes& AReponse) override;
};
