#pragma once
// What travels around a message on the client/server wire: its destination or originator
// (TypeInfosEchange, 5 raw bytes, identifier first) and a connection's two stream formats (the
// first for sending to the peer, the second for what is accepted from it).
#include "comm/fil/TypeChaineCourte.h"
#include "foundation/types/TypeInfo.h"

DECLARE_ENUM(TypeGenreEchange, GE_TousConnectes, GE_TousLogues, GE_Unique, GE_TousConnectesSauf, GE_TousLoguesSauf,
             GE_Diffusion, GE_TousLoguesAvecBasePublieeDemandee, GE_TousPointNetLoguesEnService)

#pragma pack(push, 1)
struct TypeInfosEchange {
  Integer IdentConnexion = 0;  // given by the server, 0 when none
  TypeGenreEchange Genre = GE_TousConnectes;
};
#pragma pack(pop)
static_assert(sizeof(TypeInfosEchange) == 5);

// Only GFD_Zippees (1) and GFD_Cryptees (2) are written in a frame; 0 reads like 1.
DECLARE_ENUM(TypeGenreFormatDonnees, GFD_EnClair, GFD_Zippees, GFD_Cryptees, GFD_ZippeesCryptees)

struct TypeFormatFluxDonnees {
  TypeGenreFormatDonnees Genre = GFD_Zippees;
  TypeChaineCourte60 Cle;  // the key text of the envelope (the session key once logged in)
  Cardinal Performance = 0;
};

// A new connection: both directions compressed, no key.
struct TypeInfosFluxDonnees {
  TypeFormatFluxDonnees Format[2];  // [0] emission, [1] reception
};

// The largest frame body and inflated message of a logged-in peer.
constexpr Cardinal TailleMaxTrame = 0xC800000;
// The default largest inflated message of a peer that has not logged in (a setting of the caller).
constexpr Cardinal TailleMaxMessageAvantLogin = 1024 * 1024;
// The bytes of a payload inflated before its order's own bound is asked for: the longest head of
// an order (a network order's class name is in it).
constexpr Cardinal TailleDebutParametreBorne = 277;

// The order identifiers the codec itself knows.
constexpr Cardinal OrdreBattementCoeur = 0;
constexpr Cardinal OrdreEnvoyerHost = 6;
constexpr Cardinal OrdreEnvoyerOrdreReseau = 0x70003;
constexpr Cardinal OrdreRepondreOrdreReseau = 0x70004;
constexpr Cardinal OrdreDeconnexion = 0xA0001;
