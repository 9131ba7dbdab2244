#pragma once
// Runs the self-check of the user-base services on a working copy of a live base, never on the
// base itself: the copy is a temporary pair of the base's manager (never saved, never published)
// filled from an export of the live base held in memory, and its tables are silenced in the
// change notification hub, so that no change of the checks reaches a handler, is replicated or
// broadcast. The live base and its file are left as they were; the copy is freed at the end with
// everything the checks made (their logins included). Main thread.
#include <functional>
#include <optional>

#include "application/autocontrole/CasTest.h"

struct IGestionNetBaseUtilisateurs;
class TBaseXiUTI;
class TListeProxiesServicesInvocables;

// The caption of the internal menu's command and the name of the suite.
inline constexpr char16_t kTestServicesBaseUtilisateurs[] = u"Test services base utilisateurs";

struct TOptionsTestServicesBU {
  // Asked while a data server has not reached an awaited state (none: cancelled).
  std::function<bool(const String& AMessage)> Confirmer;
  // The connection identifier of the state services' calls; none: the controller's own.
  std::optional<Integer> IdentConnexion;
  // Called with the copy and its services before the checks run.
  std::function<void(TBaseXiUTI&, TListeProxiesServicesInvocables&)> AvantTests;
};

class TLanceurTestServicesBU {
 public:
  // The report is written into ASortie (may be null) as the checks end. Raises when the live
  // base cannot be copied (nothing is run then).
  static TBilanTests Executer(IGestionNetBaseUtilisateurs& ABase, TTextStorage* ASortie, const TOptionsTestServicesBU& AOptions);
};
