#pragma once
// What the main thread and the I/O thread of a channel service hand each other: one item of
// either list, and the channel identifiers.
#include <cstdint>

#include "foundation/objets/Interface.h"
#include "foundation/support/Types.h"

// A channel as the service and its subscribers see it. Identifiers are never reused while the
// process lives (a socket descriptor is), so a late request can never reach a newer channel.
using TCanal = std::uintptr_t;
constexpr TCanal CANAL_AUCUN = static_cast<TCanal>(-1);

enum TypeGenreParamServiceCommunication : Byte {
  gpDemarrage = 0,
  gpOuvertureCanal = 1,
  gpFermetureCanal = 2,
  gpEnvoiDonnees = 3,
  gpReceptionDonnees = 4,
  gpDiffusionParametre = 5,
  gpTrace = 6,
  gpErreur = 7,
  gpArret = 8
};

struct TypeParamServiceCommunication {
  TypeGenreParamServiceCommunication Genre = gpTrace;
  TCanal Canal = CANAL_AUCUN;
  TBytes Donnees;
  Integer NumeroAppel = 0;
  String StrMessage;
  Ref<IInterface> Parametre;
  bool AttendreFinEnvois = false;
};
