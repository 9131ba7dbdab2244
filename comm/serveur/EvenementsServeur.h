#pragma once
// The multicast events the server object adds to those of the client/server object (same form:
// the first argument is the event's own null tag).
#include "comm/annonce/EnvoiHost.h"
#include "comm/ip/CommunicationTcpServeur.h"
#include "foundation/invocation/InvocateurMultiple.h"
#include "userbase/enregistrements/GenresBaseUtilisateurs.h"

#define SOLVARA_EVENEMENT_SRV(Nom, ...) \
  struct Nom##_Marque;                  \
  using Nom = TEvenement<const Nom##_Marque* __VA_OPT__(, ) __VA_ARGS__>;

// A change of the user base: the table, the change, the article's Ident.
SOLVARA_EVENEMENT_SRV(TEvenementChangementBaseUtilisateurs, TypeGenreTableBU, TypeGenreModifBU, Cardinal)
// The present clients changed.
SOLVARA_EVENEMENT_SRV(TEvenementChangementClientsPresents)
// The connected clients changed: the change and the connections concerned.
SOLVARA_EVENEMENT_SRV(TEvenementChangementsClientsConnectes, TypeGenreChangementTableCommunication,
                      const TypeTableauInfosConnexions&)
// A client's announcement arrived: the protocol of the communication, the announcement, the connection.
SOLVARA_EVENEMENT_SRV(TEvenementReceptionHostClient, TypeDefinitionProtocole, const TEnvoiHostClient&, Integer)

#undef SOLVARA_EVENEMENT_SRV
