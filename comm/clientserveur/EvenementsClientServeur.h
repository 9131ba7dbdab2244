#pragma once
// The multicast events of the client/server object. Each event type is one TEvenement whose first
// argument names the event (a pointer to its own tag type, always null), so that two events with
// the same arguments stay two multicasts in the manager.
#include "comm/erreurs/ErreursActivationDesactivationServeur.h"
#include "comm/erreurs/EvenementsActivationServeur.h"
#include "comm/ip/CommunicationTcpServeur.h"
#include "foundation/invocation/InvocateurMultiple.h"

enum TypeEtapeChangementActivation : Byte { ECA_Pre, ECA_Post };

#define SOLVARA_EVENEMENT_CS(Nom, ...) \
  struct Nom##_Marque;                 \
  using Nom = TEvenement<const Nom##_Marque* __VA_OPT__(, ) __VA_ARGS__>;

// The UDP or the TCP communication became active (true) or inactive (false).
SOLVARA_EVENEMENT_CS(TEvenementChangementActivationUdp, bool)
SOLVARA_EVENEMENT_CS(TEvenementChangementActivationTcp, bool)
// TEvenementQueryActivation and TEvenementQueryDesactivation (subscribers refuse by raising) come
// from comm/erreurs, where the guards below this layer subscribe to them too.
// Before and after an activation or deactivation: the step, active before, active after.
SOLVARA_EVENEMENT_CS(TEvenementChangementActivation, TypeEtapeChangementActivation, bool, bool)
// Active, connection identifier, server connection identifier.
SOLVARA_EVENEMENT_CS(TEvenementConnexionServeur, bool, Integer, Integer)
SOLVARA_EVENEMENT_CS(TEvenementDeconnexionServeur, bool, Integer, Integer)
// Connection identifier, cause, date.
SOLVARA_EVENEMENT_CS(TEvenementDeconnexionApplicatif, Integer, TypeModeDeconnexionApplicatif, TDateTime)
SOLVARA_EVENEMENT_CS(TEvenementDebugAvantEnvoiOrdreSynchrone)
// Local, direct, data-server and controller connection identifiers.
SOLVARA_EVENEMENT_CS(TEvenementIdentConnexionAttribue, Integer, Integer, Cardinal, Integer)
SOLVARA_EVENEMENT_CS(TEvenementCommunicationTcpPrete, Integer, Integer, Cardinal, Integer)
// Error event, error code as received, connection identifier, the peer's address ("a.b.c.d", never a
// name looked up for it), host of the connection.
SOLVARA_EVENEMENT_CS(TEvenementErreurSocketTCP, TErrorEvent, Integer, Integer, const String&, const String&)
// A change of the connected-clients table: its kind and the connections concerned.
SOLVARA_EVENEMENT_CS(TEvenementChangementsClientsConnectes, TypeGenreChangementTableCommunication,
                     const TypeTableauInfosConnexions&)
// Connections that went before they spoke, never in the table (the intake's), since the last time,
// and the addresses that had the most of them (TCommunicationTcpServeur::SurConnexionsMuettes).
SOLVARA_EVENEMENT_CS(TEvenementConnexionsMuettes, UInt64, const TCommunicationTcpServeur::TypeSourcesMuettes&)

#undef SOLVARA_EVENEMENT_CS
