#pragma once
// The account the controller's service runs under and the common data folders it is given. The
// hosted installation (running as root) finds or creates the account, a system account without
// home folder or login shell with a group of its own name, through groupadd and useradd run
// without a shell (fixed arguments); then it hands it the common data tree: the folders 02770
// (they hand the group down to what the service and the members of the group create in them),
// the files 0660, account and group as owners; symbolic links are left alone and never followed.
#include <sys/types.h>

#include <string>
#include <vector>

#include "foundation/support/Types.h"
#include "platform/service/Service.h"

struct TCompteService {
  String Nom;
  String Groupe;
  uid_t Uid = 0;
  gid_t Gid = 0;
};

// The environment variable SOLVARA_COMPTE_SERVICE, else "solvara".
String NomCompteService();
// What a preparation made or changed, so that a creation that fails can put the machine back as it
// was: the account and the group when it created them, the folders it created (parents first),
// and the owner and mode each entry of the tree handed over had before.
struct TPreparationService {
  struct TEtatEntree {
    std::string Chemin;
    uid_t Uid = 0;
    gid_t Gid = 0;
    mode_t Mode = 0;
  };
  std::string CompteCree;
  std::string GroupeCree;
  std::vector<std::string> DossiersCrees;
  std::vector<TEtatEntree> EtatsAvant;
};

// The account (with its primary group) when it exists; else its group (created when missing) and
// the account are created. Raises Exception, naming the account, when it cannot be created.
// APreparation, when given, notes what was created.
TCompteService PreparerCompteService(const String& ANom, TPreparationService* APreparation = nullptr);
// Creates ADossier when missing (the folders below ARacine closed as data folders), then gives
// the whole tree to the account as said above. False when the folder cannot be created or a part
// of the tree cannot be given. APreparation, when given, notes the folders created and the owner
// and mode of what was there before.
bool ConfierDossiersCommuns(const String& ADossier, const String& ARacine, const TCompteService& ACompte,
                            TPreparationService* APreparation = nullptr);
// The program the unit runs: its file must belong to root or to the installing account and be
// writable by no one else, or the service's account could be given another program.
bool ExecutableSur(const String& AChemin);
// What the controller's unit is given, made ready: the service's account (PreparerCompteService
// of NomCompteService), the common data tree handed to it (ConfierDossiersCommuns), and the unit's
// options: that account and group, hardened, writing the common tree only, its run folder
// "solvara". Raises Exception when the account or the folders cannot be made ready, having
// undone what it did. APreparation, when given, notes what it did.
TOptionsUniteService PreparerUniteServiceControleur(TPreparationService* APreparation = nullptr);
// Undoes a preparation: the entries handed over get their owner and mode back, the folders it
// created go (when still empty), then the account and the group it created. Never raises; what
// cannot be undone stays.
void DefairePreparationService(const TPreparationService& APreparation);
