/*
 * Sends orders and remote service calls through the communicating object, and builds the concrete
 * interlocutors. A remote call enters by EnvoyerRequete, which wraps the message in an invocation
 * order and passes it to one of the two Traiter operations; these ask the derived class for the
 * destination through InfosEchange. Failures travel as results up to EnvoyerRequete, which turns
 * them into exceptions.
 */
#include "comm/interlocuteurs/InterlocuteurReseau.h"

#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(InterlocuteurReseau_RS_ConnexionClose, u"Tentative d'envoi sur connexion close");

bool TInterlocuteurReseau::EstConnecte() {
  Ref<ICommuniquantReseau> communiquant = Communiquant();
  if (!communiquant) return false;
  switch (FProtocole) {
    case ProtocoleUdp:
      return communiquant->UdpActif();
    case ProtocoleTcp:
      return communiquant->TcpActif();
    default:
      // A protocol other than 0 or 1 reads as not connected.
      return false;
  }
}

Ref<IResultat> TInterlocuteurReseau::TraiterSynchrone(TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) {
  Ref<ICommuniquantReseau> communiquant = Communiquant();
  // The refusal is returned, not raised, so direct callers must examine the result.
  if (!communiquant || !communiquant->TcpActif()) return CreerResultat<TErreur>(String(InterlocuteurReseau_RS_ConnexionClose));
  return communiquant->EnvoyerOrdreSynchrone(FProtocole, InfosEchange(AAutorisationsSpeciales), AOrdreReseau,
                                             AAutorisationsSpeciales);
}

Ref<IResultat> TInterlocuteurReseau::TraiterAsynchrone(TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) {
  Ref<ICommuniquantReseau> communiquant = Communiquant();
  if (!communiquant || !communiquant->TcpActif()) return CreerResultat<TErreur>(String(InterlocuteurReseau_RS_ConnexionClose));
  return communiquant->EnvoyerOrdreAsynchrone(FProtocole, InfosEchange(AAutorisationsSpeciales), AOrdreReseau,
                                              AAutorisationsSpeciales);
}

namespace {
// No result counts as success. An exception built from a result that is neither an error nor a
// cancellation is dropped without being raised.
void LeverSiErreur(const Ref<IResultat>& AResultat) {
  if (!AResultat) return;
  std::unique_ptr<Exception> e = AResultat->CreerException();
  if (e && (AResultat->EstErreur() || AResultat->EstAnnulation())) e->Raise();
}
}  // namespace

void TInterlocuteurReseau::EnvoyerRequete(TBytes& AMessage, Integer AFlags, TBytes& AReponse, bool AAsynchrone) {
  // IInterlocuteur is inherited by more than one path, so the cast to TInterlocuteur picks one; a
  // direct conversion would be ambiguous.
  TOrdreReseauPossede ordre(Creer<TOrdreInvocationService>(Ref<IInterlocuteur>(static_cast<TInterlocuteur*>(this))));
  auto& invocation = static_cast<TOrdreInvocationService&>(*ordre);
  invocation.Requete = std::move(AMessage);
  AMessage.clear();
  // Emptied first, so the caller finds no old reply after an asynchronous call or a raised error.
  AReponse.clear();
  if (AAsynchrone) {
    invocation.SetReponseAttendue(false);
    LeverSiErreur(TraiterAsynchrone(ordre.get(), AFlags));
    return;
  }
  invocation.SetReponseAttendue(true);
  // The error check precedes the reading of the reply: on failure this raises and AReponse stays
  // empty.
  LeverSiErreur(TraiterSynchrone(ordre.get(), AFlags));
  AReponse = std::move(invocation.Reponse);
}

Ref<IInterlocuteur> CreerInterlocuteurClientUnique(Integer AIdentifiant, Integer AIdentConnexion, Byte AProtocole,
                                                   Ref<ICommuniquantReseau> ACommuniquant) {
  return Ref<IInterlocuteur>(static_cast<TInterlocuteur*>(
      Creer<TInterlocuteurClientUnique>(AIdentifiant, AIdentConnexion, AProtocole, std::move(ACommuniquant))));
}

TypeInfosEchange TInterlocuteurDiffusionTCP::InfosEchange(Integer AAutorisationsSpeciales) {
  TypeGenreEchange genre = GE_TousConnectes;
  // The first matching flag wins when several are set: 0x60 gives all connected, and 0x280 gives
  // GE_TousPointNetLoguesEnService because 0x200 is tested before 0x80.
  if (AAutorisationsSpeciales & AutorisationTousConnectes)
    genre = GE_TousConnectes;
  else if (AAutorisationsSpeciales & AutorisationTousLogues)
    genre = GE_TousLogues;
  else if (AAutorisationsSpeciales & AutorisationTousPointNetLoguesEnService)
    genre = GE_TousPointNetLoguesEnService;
  else if (AAutorisationsSpeciales & AutorisationTousLoguesAvecBasePubliee)
    genre = GE_TousLoguesAvecBasePublieeDemandee;
  return {0, genre};
}

Ref<IInterlocuteur> CreerInterlocuteurDiffusionTCP(Integer AIdentifiant, Ref<TGestionnaireInvocateursMultiplesCS> AGestionnaire,
                                                   Ref<TListeProxiesServicesInvocables> AListe,
                                                   Ref<ICommuniquantReseau> ACommuniquant) {
  return Ref<IInterlocuteur>(static_cast<TInterlocuteur*>(Creer<TInterlocuteurDiffusionTCP>(
      AIdentifiant, std::move(AGestionnaire), std::move(AListe), std::move(ACommuniquant))));
}

void TListeProxiesServicesApplicatifServeur::AfterConstruction() {
  // The base step runs before the service is created, since the service declares itself into this
  // list. FGestionnaire is passed on as it is, null when the constructor received none.
  TListeProxiesServicesInvocables::AfterConstruction();
  // The service declares its proxy into this list, which then holds it.
  Creer<TServiceGestionProxies>(this, FGestionnaire);
}
