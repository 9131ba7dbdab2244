#pragma once
// The services of the suite on the systemd layer of platform/service: install (unit file, reload,
// automatic start), remove, list, start, stop. Every name and path is checked first
// (ValidationLigneDeCommande.h); failures answer false, 0 or an empty list and never raise.
// Main thread.
#include <functional>
#include <vector>

#include "foundation/support/Types.h"
#include "platform/service/Service.h"

struct TypeInfosServiceNT {
  String Ident;
  String Titre;  // display name, "Kelvane - " included
  String Description;
  String Executable;
  Cardinal Etat = 0;           // 1 stopped .. 7 paused, 0 unknown
  Cardinal ModeDemarrage = 5;  // 2 automatic, 5 unknown
};

// "Arrêté", "Démarrage en cours"... (empty for other values).
String LibelleEtatService(const TypeInfosServiceNT& AInfos);
// "Automatique", "Manuel", "Désactivé" (empty for other values).
String LibelleModeDemarrage(const TypeInfosServiceNT& AInfos);

class TServiceControlManager {
 public:
  // "Kelvane - ", the prefix of the display names of the suite's services.
  static const char16_t* const PrefixeTitre;

  // Its unit file is there (systemd's state may not be readable).
  static bool ServiceNTEstInstalle(const String& AIdentService);
  // The state; 0 when the service or its state cannot be read.
  static Cardinal EtatDuServiceNT(const String& AIdentService);
  // The unit runs "\"AExecutable\" AParametres -svc" under the display name "Kelvane - " ATitre,
  // then is enabled for automatic start; false when enabling fails, the unit files it wrote then
  // removed (a unit already there is never written over: false, and it stays).
  // AExecutable must be an absolute path to an existing regular file; AParametres printable
  // text; the group is not kept (as on current systems). AOptions: the account, the hardening
  // and the writable folders of the unit (platform/service).
  static bool InstallerServiceNT(const String& AIdentifiant, const String& ATitre, const String& ADescription,
                                 const String& AExecutable, const String& AParametresLigneDeCommande,
                                 const String& AGroupe, const std::vector<String>& ADependances,
                                 const TOptionsUniteService& AOptions = TOptionsUniteService());
  // Stops the service unless it is stopped (false when it still runs after that), disables its
  // automatic start, removes the unit file, reloads systemd.
  static bool DesinstallerServiceNT(const String& AIdentService);
  // The suite's services whose display name contains ACritereTitre (when set) and whose
  // executable starts with AFichierExe (when set, compared lower-cased), sorted by title.
  static std::vector<TypeInfosServiceNT> ListerServicesKelvane(const String& ACritereTitre, const String& AFichierExe);
  // The service's description (what the administration tool shows beside its title): printable
  // text, 1024 characters at most, empty removing it. The display name keeps systemd's own
  // "Description=" (the title systemctl and the journal show, and the suite's services are
  // recognised by); the description is the unit's "X-Description=". False when the service is
  // not installed or its unit cannot be written.
  static bool ChangerDescriptionServiceNT(const String& AIdentService, const String& ADescription);
  // Removes each listed service; AMessage gets a line per service.
  static void DesinstallerServicesKelvane(const String& ACritereTitre, String& AMessage);
  // ANouvelEtat 0 deletes, 1 stops, 4 starts; other values answer false at once. Waits while the
  // state is pending (the wait hint being 10000 ms), and answers whether the state reached the
  // one asked; ANouvelEtat receives the final state. After a failed start AExitCodeSpecifique is
  // the service's exit code as systemd kept it (ExecMainStatus, 101 read as 1001...), else 0.
  static bool ChangerEtatServiceNT(const String& AIdentService, Cardinal& ANouvelEtat, Cardinal& AExitCodeSpecifique);

  // The reason of the last failed systemctl order of this thread, in words: the command, its exit
  // status and what it wrote; empty when none failed since the last call. Taken, it is forgotten.
  static String PrendreRaisonEchec();

  // The wait between two reads of a pending state (default: a sleep of that many ms); tests
  // replace it.
  static void DefinirAttente(std::function<void(Cardinal)> AAttente);
};
