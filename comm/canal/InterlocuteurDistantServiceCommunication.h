#pragma once
// The remote end of one pipe channel: an outgoing call becomes an enciphered request envelope,
// sent through the channel service, waited for with the main loop running, and its reply or the
// far side's exception comes back; a request from the far side is run and answered. It learns the
// far side's services when it is set up (RecupererProxies under the fixed key), and detaches when
// its channel closes. Created by the local end for each channel that opens. Main thread only.
#include "comm/canal/InterfacesServiceCommunication.h"
#include "comm/distant/InterlocuteurDistant.h"
#include "comm/proxies/NetInvocateurService.h"

class TInterlocuteurDistantServiceCommunication : public TInterlocuteurDistant,
                                                  public IInterlocuteurDistantServiceCommunication,
                                                  public IAbonneServiceCommunication {
  DECLARE_CLASS(TInterlocuteurDistantServiceCommunication, TInterlocuteurDistant)
  INTERFACES(TInterlocuteurDistantServiceCommunication, TInterlocuteurDistant, IInterlocuteurDistantServiceCommunication,
             IAbonneServiceCommunication)

 public:
  // ALocal: the local end (its identifier, serialisation context, services and manager).
  TInterlocuteurDistantServiceCommunication(Ref<IInterlocuteur> ALocal, TCanal ACanal,
                                            Ref<IDonneesPartageesInterlocuteursServiceCommunication> ADonneesPartagees);
  ~TInterlocuteurDistantServiceCommunication() override;

  // Subscribes to the channel service and fetches the far side's proxies. ACanal becomes
  // CANAL_AUCUN when the channel closed meanwhile; a failure closes the channel with "Échec de la
  // récupération des proxies.", sets it to CANAL_AUCUN and raises again.
  void Initialiser(TCanal& ACanal);

  TCanal GetCanal() const { return FCanal; }
  bool Detache() const { return !FLocal; }

  // Far side's lists: the notification list and the registered ones here, any other (its
  // service list included) to the local end's services.
  void InvoquerViaProxy(const TGUID& AGuidListe, const TGUID& AGuidService, Integer AIndiceMethode, TBytes& AReponse,
                        const TBytes& ADonneesAnnexes, const TBytes& AParametres) override;
  void EnvoyerRequete(TBytes& AMessage, Integer AFlags, TBytes& AReponse, bool AAsynchrone) override;

  void DemanderInterruption(Integer ANumeroAppel, const String& AMessage) override;

  void SurDemarrage() override {}
  void SurOuvertureCanal(TCanal) override {}
  void SurFermetureCanal(TCanal ACanal) override;
  void SurEnvoiDonnees(TCanal ACanal, Integer ANumeroAppel) override;
  void SurReceptionDonnees(TCanal ACanal, TBytes& ADonnees) override;
  void SurDiffusionParametre(TCanal, IInterface*) override {}
  void SurTrace(const String&) override {}
  void SurErreur(TCanal, const String&) override {}
  void SurArret() override {}

 private:
  // Enciphers the message under the key its flags choose, wraps it in the envelope and hands it
  // to the channel service.
  void EnvoyerMessage(TBytes& AMessage, Integer AFlags, Integer ANumeroAppel, bool AReponse);
  void Fermer(const String& ARaison);
  void Detacher();

  Ref<IInterlocuteur> FLocal;
  Ref<IDonneesPartageesInterlocuteursServiceCommunication> FDonneesPartagees;
  TCanal FCanal;
  Ref<TNetInvocateurService> FInvocateur;
  bool FAbonne = false;
};
