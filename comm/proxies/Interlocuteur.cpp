/*
 * Routes a call received from the far end to one proxy list and hands back the bytes that list
 * returns. ListeAdressee picks the list by GUID, and InvoquerViaProxy raises when there is none,
 * otherwise passing on the serialisation context last stored.
 */
#include "comm/proxies/Interlocuteur.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(Interlocuteur_RS_ListeProxiesIntrouvable_S, u"Liste proxies non recensée %s");

TInterlocuteur::TInterlocuteur(Integer AIdentifiant)
    : TObjetInterfacable(true),
      FIdentifiant(AIdentifiant),
      FListeProxies(Creer<TListeProxiesServicesInvocables>()),
      FGestionnaire(Creer<TGestionnaireInvocateursMultiplesCS>()) {}

// Neither member is left null, because the getters and ListeAdressee dereference them without a
// test.
TInterlocuteur::TInterlocuteur(Integer AIdentifiant, Ref<TListeProxiesServicesInvocables> AListe,
                               Ref<TGestionnaireInvocateursMultiplesCS> AGestionnaire)
    : TObjetInterfacable(true),
      FIdentifiant(AIdentifiant),
      FListeProxies(AListe ? std::move(AListe) : Ref<TListeProxiesServicesInvocables>(Creer<TListeProxiesServicesInvocables>())),
      FGestionnaire(AGestionnaire ? std::move(AGestionnaire)
                                  : Ref<TGestionnaireInvocateursMultiplesCS>(Creer<TGestionnaireInvocateursMultiplesCS>())) {}

void TInterlocuteur::EnregistrerListeProxies(TListeProxiesServicesInvocables* AListe) {
  // Only the raw pointer is kept, so the owner must deregister the list before destroying it.
  if (AListe != nullptr) FListes[AListe->GetIdentifiantReseau()] = AListe;
}

void TInterlocuteur::DesenregistrerListeProxies(TListeProxiesServicesInvocables* AListe) {
  if (AListe != nullptr) FListes.erase(AListe->GetIdentifiantReseau());
}

TListeProxiesServicesInvocables* TInterlocuteur::ListeAdressee(const TGUID& AGuidListe) {
  // The two fixed GUIDs are compared first, so a list registered under either of them is never
  // reached.
  if (AGuidListe == GUID_LISTE_PROXIES_NOTIFICATIONS) return &FGestionnaire->ListeProxies();
  if (AGuidListe == GUID_LISTE_PROXIES_SERVICES) return FListeProxies.get();
  auto it = FListes.find(AGuidListe);
  return it == FListes.end() ? nullptr : it->second;
}

void TInterlocuteur::InvoquerViaProxy(const TGUID& AGuidListe, const TGUID& AGuidService, Integer AIndiceMethode,
                                      TBytes& AReponse, const TBytes& ADonneesAnnexes, const TBytes& AParametres) {
  TListeProxiesServicesInvocables* liste = ListeAdressee(AGuidListe);
  if (liste == nullptr) throw Exception(Interlocuteur_RS_ListeProxiesIntrouvable_S, {AGuidListe.ToString()});
  // The list takes the parameters before the annex data, the reverse of this signature; both are
  // TBytes, so a swap would still compile.
  AReponse = liste->InvoquerViaProxy(AGuidService, AIndiceMethode, FContexte.get(), AParametres, ADonneesAnnexes);
}
