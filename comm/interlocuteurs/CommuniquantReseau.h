#pragma once
// ICommuniquantReseau: what sends the network orders of a process (the client/server object):
// synchronous and asynchronous sending by protocol (0 UDP, 1 TCP) to a destination, its multicast
// events, and whether each communication is active. Main thread only.
#include "comm/ordres/OrdreReseau.h"
#include "comm/trame/InfosEchange.h"
#include "foundation/invocation/InvocateurMultiple.h"

constexpr Byte ProtocoleUdp = 0;
constexpr Byte ProtocoleTcp = 1;

struct ICommuniquantReseau : IInterface {
  DECLARE_IID(ICommuniquantReseau, "{9ED433DF-DEEB-47A2-A762-50FB163D5590}")
  virtual Ref<IResultat> EnvoyerOrdreSynchrone(Byte AProtocole, const TypeInfosEchange& AInfosEchange,
                                               TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) = 0;
  virtual Ref<IResultat> EnvoyerOrdreAsynchrone(Byte AProtocole, const TypeInfosEchange& AInfosEchange,
                                                TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) = 0;
  virtual TGestionnaireInvocateursMultiples& GestionnaireEvenements() = 0;
  virtual bool UdpActif() = 0;
  virtual bool TcpActif() = 0;
};
