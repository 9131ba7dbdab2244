#pragma once
// The history of the administration's actions in the administration journal ("HIST", status 0
// after a change, 2 when it failed): who acted comes at the end of each message while a caller is
// set (a call of the console, an action of the main window). Main thread.
#include "foundation/support/String.h"
#include "foundation/support/Types.h"

// Who acts: the account that owns the client's connection or the window's unlocked user, and its
// address. Empty outside such an action.
struct TAppelantAdministration {
  String Compte;
  String Adresse;
};
const TAppelantAdministration& AppelantAdministration();
// The caller of the calls made while it lives; the previous one comes back afterwards.
class TContexteAppelantAdministration {
 public:
  explicit TContexteAppelantAdministration(TAppelantAdministration AAppelant);
  ~TContexteAppelantAdministration();
  TContexteAppelantAdministration(const TContexteAppelantAdministration&) = delete;
  TContexteAppelantAdministration& operator=(const TContexteAppelantAdministration&) = delete;

 private:
  TAppelantAdministration FPrecedent;
};

// "HIST" or "TRACE" event in the administration journal, when one is published; while a caller is
// set the message names its account and address.
void JournaliserAdministration(const String& ACategorie, Integer AStatut, const String& AMessage);
