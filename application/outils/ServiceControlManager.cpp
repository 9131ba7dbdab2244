/*
 * Manages services through systemd while keeping the Windows state numbers and call names. Names,
 * texts and paths are checked before they reach the platform layer, and a unit file that was
 * written or removed is followed by a reload so that systemd sees the change. Removal and state
 * changes build on the same state query, where 0 also stands for a service that is gone. A failed
 * systemctl order leaves a record in the platform layer, which PrendreRaisonEchec turns into
 * words. The replaceable wait is the one state held here, shared by the bulk removal and the
 * polling of pending states.
 */
#include "application/outils/ServiceControlManager.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "application/outils/ValidationLigneDeCommande.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/service/Service.h"

RESOURCESTRING(ServiceControlManager_RS_Arrete, u"Arrêté");
RESOURCESTRING(ServiceControlManager_RS_DemarrageEnCours, u"Démarrage en cours");
RESOURCESTRING(ServiceControlManager_RS_ArretEnCours, u"Arrêt en cours");
RESOURCESTRING(ServiceControlManager_RS_Demarre, u"Démarré");
RESOURCESTRING(ServiceControlManager_RS_RedemarrageEnCours, u"Redémarrage en cours");
RESOURCESTRING(ServiceControlManager_RS_VaEtreSuspendu, u"Va être suspendu");
RESOURCESTRING(ServiceControlManager_RS_Suspendu, u"Suspendu");
RESOURCESTRING(ServiceControlManager_RS_Automatique, u"Automatique");
RESOURCESTRING(ServiceControlManager_RS_Manuel, u"Manuel");
RESOURCESTRING(ServiceControlManager_RS_Desactive, u"Désactivé");
RESOURCESTRING(ServiceControlManager_RS_Supprime_S,
               u"Le service %s a été supprimé, il n'est plus enregistré comme service Windows.");
RESOURCESTRING(ServiceControlManager_RS_EtatArrete_S,
               u"Le service %s est arrêté, vous devez fermer le gestionnaire des services Windows et recommencer "
               u"l'opération ou redémarrer Windows.");
RESOURCESTRING(ServiceControlManager_RS_EtatDemarrage_S, u"Le service %s est en cours de démarrage ...");
RESOURCESTRING(ServiceControlManager_RS_EtatArret_S, u"Le service %s est en cours d'arrêt ...");
RESOURCESTRING(ServiceControlManager_RS_EtatLance_S, u"Le service %s est lancé ...");
RESOURCESTRING(ServiceControlManager_RS_EtatRedemarrage_S, u"Le service %s est en cours de redémarrage ...");
RESOURCESTRING(ServiceControlManager_RS_EtatVaEtreSuspendu_S, u"Le service %s va être suspendu ...");
RESOURCESTRING(ServiceControlManager_RS_EtatSuspendu_S, u"Le service %s est suspendu ...");

// The indexes tie each placeholder to its argument: 0 is the command, 1 its exit status.
RESOURCESTRING(ServiceControlManager_RS_OrdreEchoue_SD, u"La commande « %0:s » a échoué (code de sortie %1:d).");
RESOURCESTRING(ServiceControlManager_RS_OrdreNonLance_S, u"La commande « %s » n'a pas pu être lancée.");

const char16_t* const TServiceControlManager::PrefixeTitre = u"Kelvane - ";

namespace {

// Holds the wait in a function static, returned by reference so that DefinirAttente can replace it
// in place.
std::function<void(Cardinal)>& Attente() {
  static std::function<void(Cardinal)> attente = [](Cardinal AMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(AMs));
  };
  return attente;
}

// The transitional states: 2 starting, 3 stopping, 5 restarting, 6 about to be suspended. States
// 1, 4 and 7 are settled, and 0 is unknown, so polling stops on them.
bool EstEnAttente(Cardinal AEtat) { return AEtat == 2 || AEtat == 3 || AEtat == 5 || AEtat == 6; }

bool FichierExecutable(const String& AChemin) {
  if (!CheminAbsoluValide(AChemin)) return false;
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file is accepted while a folder or a
  // device is refused.
  return ::stat(Utf8Encode(AChemin).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The executable of a command line: between the first pair of double quotes, else all of it.
String ExecutableDeLigne(const String& ALigne) {
  if (!ALigne.empty() && ALigne[0] == u'"') {
    const std::size_t fin = ALigne.find(u'"', 1);
    // The closing quote's index less one is the length: in "/opt/x/app" -svc the quote is at index
    // 11, which gives the 10 characters of /opt/x/app. Without a closing quote the rest of the
    // line is taken.
    return ALigne.substr(1, fin == String::npos ? String::npos : fin - 1);
  }
  return ALigne;
}

}  // namespace

String LibelleEtatService(const TypeInfosServiceNT& AInfos) {
  switch (AInfos.Etat) {
    case 1: return ServiceControlManager_RS_Arrete;
    case 2: return ServiceControlManager_RS_DemarrageEnCours;
    case 3: return ServiceControlManager_RS_ArretEnCours;
    case 4: return ServiceControlManager_RS_Demarre;
    case 5: return ServiceControlManager_RS_RedemarrageEnCours;
    case 6: return ServiceControlManager_RS_VaEtreSuspendu;
    case 7: return ServiceControlManager_RS_Suspendu;
    default: return String();
  }
}

String LibelleModeDemarrage(const TypeInfosServiceNT& AInfos) {
  switch (AInfos.ModeDemarrage) {
    // In the Windows numbering 0 and 1 are the boot and system starts of drivers, which also
    // happen without the user, so they share the label of 2.
    case 0:
    case 1:
    case 2: return ServiceControlManager_RS_Automatique;
    case 3: return ServiceControlManager_RS_Manuel;
    case 4: return ServiceControlManager_RS_Desactive;
    default: return String();
  }
}

String TServiceControlManager::PrendreRaisonEchec() {
  // Taking the record also clears it, so a second call without a new failure returns an empty
  // text.
  const TEchecSystemctl echec = ServicePrendreEchecSystemctl();
  if (echec.Ordre.empty()) return String();
  const String ordre = Utf8Decode(echec.Ordre);
  // A negative status means that the command never ran, so there is no exit code to show.
  String texte = echec.Statut < 0 ? Format(ServiceControlManager_RS_OrdreNonLance_S.Texte(), {ordre})
                                  : Format(ServiceControlManager_RS_OrdreEchoue_SD.Texte(), {ordre, echec.Statut});
  if (!echec.Message.empty()) texte += u"\r\n" + Utf8Decode(echec.Message);
  return texte;
}

void TServiceControlManager::DefinirAttente(std::function<void(Cardinal)> AAttente) {
  // An empty function restores the default sleep; stored as it is, it would throw at the next
  // wait.
  Attente() = AAttente ? std::move(AAttente) : [](Cardinal AMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(AMs));
  };
}

bool TServiceControlManager::ServiceNTEstInstalle(const String& AIdentService) {
  bool installe = false;
  // The order of the tests matters: the name is checked before the query, and installe is read
  // only once the query has succeeded.
  return NomServiceValide(AIdentService) && ServiceEstInstalle(AIdentService.c_str(), &installe) == ERROR_SUCCESS &&
         installe;
}

Cardinal TServiceControlManager::EtatDuServiceNT(const String& AIdentService) {
  if (!NomServiceValide(AIdentService)) return 0;
  DWORD etat = 0;
  return QueryServiceState(AIdentService.c_str(), &etat) == ERROR_SUCCESS ? etat : 0;
}

bool TServiceControlManager::InstallerServiceNT(const String& AIdentifiant, const String& ATitre,
                                                const String& ADescription, const String& AExecutable,
                                                const String& AParametresLigneDeCommande, const String&,
                                                const std::vector<String>& ADependances,
                                                const TOptionsUniteService& AOptions) {
  // The texts end up in a unit file, where a line break would start a new directive, so all of
  // them are checked before anything is written.
  if (!NomServiceValide(AIdentifiant) || !TexteImprimable(ATitre, 256) || !TexteImprimable(ADescription, 1024) ||
      !FichierExecutable(AExecutable) || !TexteImprimable(AParametresLigneDeCommande, 4096))
    return false;
  for (const String& d : ADependances)
    if (!NomServiceValide(d)) return false;
  // The quotes keep a path with spaces in one piece, and the path check has already refused a
  // quote inside it. With /opt/x/app and "-port 80" the line is "/opt/x/app" -port 80 -svc.
  String ligne = u"\"" + AExecutable + u"\" ";
  if (!AParametresLigneDeCommande.empty()) ligne += AParametresLigneDeCommande + u" ";
  ligne += u"-svc";
  const String titre = PrefixeTitre + ATitre;
  // A failure here returns before the cleanup below, which would otherwise delete a unit that this
  // call did not create.
  if (ServiceCreerUnite(AIdentifiant.c_str(), titre.c_str(), ADescription.c_str(), ligne.c_str(), u"", ADependances,
                        AOptions) != ERROR_SUCCESS)
    return false;
  // systemd works from the units it has loaded, so the new file is made known to it before the
  // automatic start is asked for.
  ServiceRechargerUnites();
  if (ServiceActiverDemarrageAuto(AIdentifiant.c_str(), true) == ERROR_SUCCESS) return true;
  // A service that systemd will not start with the machine is not left declared: its unit files
  // go, and what the failed order may have linked with them. The failure told is the first one.
  const TEchecSystemctl echec = ServicePrendreEchecSystemctl();
  ServiceActiverDemarrageAuto(AIdentifiant.c_str(), false);
  DeleteService(AIdentifiant.c_str());
  ServiceRechargerUnites();
  // The cleanup orders may have recorded failures of their own; putting the saved one back lets
  // PrendreRaisonEchec explain why enabling failed.
  ServiceRemettreEchecSystemctl(echec);
  return false;
}

bool TServiceControlManager::ChangerDescriptionServiceNT(const String& AIdentService, const String& ADescription) {
  if (!NomServiceValide(AIdentService) || !TexteImprimable(ADescription, 1024)) return false;
  if (ChangeServiceDescriptionW(AIdentService.c_str(), ADescription.c_str()) != ERROR_SUCCESS) return false;
  ServiceRechargerUnites();
  return true;
}

bool TServiceControlManager::DesinstallerServiceNT(const String& AIdentService) {
  if (!NomServiceValide(AIdentService)) return false;
  // A service that may run is stopped first: its unit removed, nothing would stop it any more.
  if (EtatDuServiceNT(AIdentService) != 1 && StopServiceW(AIdentService.c_str()) != ERROR_SUCCESS) {
    // A failed stop order is not conclusive, so the state is read again. Stopped (1), stopping (3)
    // and unreadable (0) let the removal go on; a service that is starting, running, restarting or
    // suspended keeps its unit.
    const Cardinal etat = EtatDuServiceNT(AIdentService);
    if (etat == 2 || etat == 4 || etat == 5 || etat == 6 || etat == 7) return false;
  }
  // Done while the unit file still exists, since systemctl reads its install section to find the
  // links to remove. The result is ignored: a service that was not enabled can still be removed.
  ServiceActiverDemarrageAuto(AIdentService.c_str(), false);
  if (DeleteService(AIdentService.c_str()) != ERROR_SUCCESS) return false;
  ServiceRechargerUnites();
  return true;
}

std::vector<TypeInfosServiceNT> TServiceControlManager::ListerServicesKelvane(const String& ACritereTitre,
                                                                              const String& AFichierExe) {
  std::vector<TypeInfosServiceNT> liste;
  const String prefixe = PrefixeTitre;
  for (const TUniteService& unite : ServiceListerUnites()) {
    TypeInfosServiceNT infos;
    infos.Ident = Utf8Decode(unite.Nom);
    infos.Titre = Utf8Decode(unite.Titre);
    // The display name alone marks a service as one of the suite's, which is why
    // InstallerServiceNT puts the prefix in front of each title.
    if (infos.Titre.compare(0, prefixe.size(), prefixe) != 0) continue;
    if (!ACritereTitre.empty() && infos.Titre.find(ACritereTitre) == String::npos) continue;
    infos.Description = Utf8Decode(unite.Description);
    infos.Executable = Utf8Decode(unite.LigneDeCommande);
    if (!AFichierExe.empty()) {
      const String exe = LowerCase(ExecutableDeLigne(infos.Executable));
      const String filtre = LowerCase(AFichierExe);
      // A comparison of beginnings, so a folder can serve as the filter: "/opt/x/" retains the
      // services whose program lies under it.
      if (exe.compare(0, filtre.size(), filtre) != 0) continue;
    }
    // Asked only for the units that passed the filters, which spares a state query for the others.
    infos.Etat = EtatDuServiceNT(infos.Ident);
    // Not queried: each listed service is given the automatic mode, the one InstallerServiceNT
    // asks for.
    infos.ModeDemarrage = 2;
    // Before the first one not smaller, without regard to case.
    auto position = liste.begin();
    while (position != liste.end() && AnsiCompareText(position->Titre, infos.Titre) < 0) ++position;
    // Inserting at the right place keeps the list sorted throughout; of two equal titles, the one
    // read later comes first.
    liste.insert(position, std::move(infos));
  }
  return liste;
}

void TServiceControlManager::DesinstallerServicesKelvane(const String& ACritereTitre, String& AMessage) {
  // Indexed by the state read after the removal, so the order must follow the numbers 0 to 7.
  // State 0 gives the "supprimé" message, because a removed unit has no state left to read.
  static const TResourceString* const KMessages[] = {
      &ServiceControlManager_RS_Supprime_S,         &ServiceControlManager_RS_EtatArrete_S,
      &ServiceControlManager_RS_EtatDemarrage_S,    &ServiceControlManager_RS_EtatArret_S,
      &ServiceControlManager_RS_EtatLance_S,        &ServiceControlManager_RS_EtatRedemarrage_S,
      &ServiceControlManager_RS_EtatVaEtreSuspendu_S, &ServiceControlManager_RS_EtatSuspendu_S};
  for (const TypeInfosServiceNT& infos : ListerServicesKelvane(ACritereTitre, String())) {
    // The result is not used: the state read one second later chooses the message, so a refused
    // removal is reported by what the service is still doing.
    DesinstallerServiceNT(infos.Ident);
    Attente()(1000);
    const Cardinal etat = EtatDuServiceNT(infos.Ident);
    // Keeps the index inside the table of eight messages.
    if (etat > 7) continue;
    if (!AMessage.empty()) AMessage += u"\r\n";
    AMessage += Format(KMessages[etat]->Texte(), {infos.Titre});
  }
}

bool TServiceControlManager::ChangerEtatServiceNT(const String& AIdentService, Cardinal& ANouvelEtat,
                                                  Cardinal& AExitCodeSpecifique) {
  if (ANouvelEtat != 0 && ANouvelEtat != 1 && ANouvelEtat != 4) return false;
  // The request is kept apart because ANouvelEtat, which carries it in, is overwritten with the
  // state reached.
  const Cardinal demande = ANouvelEtat;
  AExitCodeSpecifique = 0;
  if (!ServiceNTEstInstalle(AIdentService)) return false;
  bool ok = false;
  if (ANouvelEtat == 0) {
    ok = DesinstallerServiceNT(AIdentService);
  } else if (ANouvelEtat == 1) {
    ok = StopServiceW(AIdentService.c_str()) == ERROR_SUCCESS;
  } else {
    // systemctl start fails as well when the service fails its own start: its state and exit
    // code are read all the same.
    const DWORD erreur = StartServiceW(AIdentService.c_str());
    ok = erreur == ERROR_SUCCESS || erreur == ERROR_SERVICE_SPECIFIC_ERROR;
  }
  if (!ok) return false;
  Cardinal etat = EtatDuServiceNT(AIdentService);
  // systemctl waits for the start or stop it asks; a state still pending is read again each second
  // for at most the wait hint, 10000 ms.
  for (Cardinal attendu = 0; EstEnAttente(etat) && attendu < 10000; attendu += 1000) {
    // attendu goes from 0 to 9000 in steps of 1000, so there are at most ten waits, each followed
    // by a new reading. A state that is already settled skips the loop.
    Attente()(1000);
    etat = EtatDuServiceNT(AIdentService);
  }
  DWORD code = 0;
  // The exit code is asked for only when a start did not lead to the running state; otherwise the
  // 0 set at the beginning stays.
  if (demande == 4 && etat != 4 && QueryServiceExitCode(AIdentService.c_str(), &code) == ERROR_SUCCESS)
    AExitCodeSpecifique = code;
  // The early returns above leave the caller's value unchanged. From here on it is the observed
  // state: a start that ends stopped gives 1 and false, and a deletion succeeds when the state
  // reads 0.
  ANouvelEtat = etat;
  return etat == demande;
}
