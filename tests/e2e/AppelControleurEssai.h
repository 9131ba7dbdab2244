#pragma once
// The calling end of a process connected to the started controller: each call goes out as a
// service-invocation order to interlocutor 8 over the test client's connection, and its reply (or
// its exception) comes back. Orders the controller sends meanwhile (replications) are passed over.
// ServiceControleur gives the proxy of a service interface of the list of that network identifier.
#include "comm/distant/InterlocuteurDistant.h"
#include "comm/ordres/OrdreReseau.h"
#include "comm/proxies/NetInvocateurService.h"
#include "comm/proxies/ProxyGeneriqueServiceInvocable.h"
#include "comm/proxies/ServicesInvocables.h"
#include "foundation/invocation/ConcentrateurDInterface.h"
#include "tests/comm/SequenceLoginEssai.h"

namespace e2e {

class TAppelControleur : public TInterlocuteurDistant {
 public:
  TAppelControleur(essai::ClientBloquant& AConnexion, Integer AIdent)
      : TInterlocuteurDistant(99), FConnexion(AConnexion), FIdent(AIdent) {}
  void EnvoyerRequete(TBytes& AMessage, Integer, TBytes& AReponse, bool) override {
    using namespace essai;
    TOrdreInvocationService ordre;
    ordre.Requete = std::move(AMessage);
    AMessage.clear();
    const Octets m = Message(OrdreEnvoyerOrdreReseau, FIdent, GE_Unique,
                             ChargeOrdre(FIdent, GE_Unique, ordre.NomOrdre(), 0, 8, SerialiserRequeteOrdre(ordre, nullptr, true)));
    if (!FConnexion.Envoyer(FConnexion.Cle.empty() ? TrameCompressee(m) : TrameChiffree(FConnexion.Cle, m)))
      throw Exception(u"envoi impossible");
    auto r = FConnexion.Recevoir();
    while (r && r->Ordre == OrdreEnvoyerOrdreReseau) r = FConnexion.Recevoir();
    if (!r || r->Ordre != OrdreRepondreOrdreReseau) throw Exception(u"pas de réponse");
    const auto lue = LireChargeReponse(r->Parametre);
    if (!lue) throw Exception(u"réponse illisible");
    TOrdreReseauPossede autre = LireReponseOrdre(lue->Corps, nullptr, ordre);
    if (autre) throw Exception(MessageException(lue->Corps));
    AReponse = ordre.Reponse;
  }

 private:
  essai::ClientBloquant& FConnexion;
  Integer FIdent;
};

// The service I as the connection of ABout reaches it in the proxy list AListe of the controller
// (GUID_LISTE_PROXIES_SERVICES: the services of interlocutor 8 itself). Article numbers travel
// as the Idents the caller gives.
template <class I>
Ref<I> ServiceControleur(const Ref<TAppelControleur>& ABout, const TGUID& AListe = GUID_LISTE_PROXIES_SERVICES) {
  Ref<IInvocateurService> invocateur(Creer<TNetInvocateurService>(
      Ref<IInterlocuteur>(static_cast<IInterlocuteurDistant*>(ABout.get())), AListe, 0x10));
  Ref<IProxyServiceInvocable> proxy(Creer<TProxyGeneriqueServiceInvocable>(TInfoServiceInvocableAuto::Pour<I>()));
  proxy->SetInvocateur(invocateur);
  return InterfaceCast<I>(proxy.get());
}

}  // namespace e2e
