/*
 * Prepares the machine for a service running under its own account, and can put it back.
 * PreparerUniteServiceControleur leads: it finds or creates the account, creates the data folders,
 * hands over the common tree and returns the unit's options. The steps write what they changed in
 * a TPreparationService, in the order done, and DefairePreparationService reads its lists
 * backwards. The tree walk passes its state through file-level variables, so two walks must not
 * run at the same time.
 */
#include "application/outils/CompteService.h"

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "application/dossiers/DossierSpecial.h"
#include "application/information/InformationApplication.h"
#include "foundation/support/DroitsDonnees.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/service/Service.h"

RESOURCESTRING(CompteService_RS_CreationImpossible_S, u"Le compte de service \"%s\" n'a pas pu être créé.");
RESOURCESTRING(CompteService_RS_NomInvalide_S, u"Nom de compte de service invalide : \"%s\"");
RESOURCESTRING(ApplicationInstallationHebergee_RS_DossiersCommuns_SS,
               u"Le dossier commun \"%s\" n'a pas pu être confié au compte de service \"%s\".");

namespace {

// Runs a system tool with fixed arguments, no shell, a minimal environment, its output dropped;
// whether it exited with 0.
bool ExecuterOutil(std::vector<std::string> AArguments) {
  // The pointers aim into AArguments, which is this function's own copy and lives until the tool
  // ends; posix_spawn needs the list closed by a null pointer.
  std::vector<char*> arguments;
  for (std::string& a : AArguments) arguments.push_back(a.data());
  arguments.push_back(nullptr);
  std::string chemin = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
  char* environnement[] = {chemin.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int erreur = ::posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), environnement);
  posix_spawn_file_actions_destroy(&actions);
  if (erreur != 0) return false;
  int statut = 0;
  while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

// Reads the account, then the name of its primary group. False as well when that group has no
// entry; ACompte is then partly filled, so it is to be used after true alone.
bool LireCompte(const std::string& ANom, TCompteService& ACompte) {
  std::vector<char> tampon(16384);
  passwd pw{};
  passwd* trouve = nullptr;
  if (::getpwnam_r(ANom.c_str(), &pw, tampon.data(), tampon.size(), &trouve) != 0 || trouve == nullptr) return false;
  ACompte.Nom = Utf8Decode(ANom);
  ACompte.Uid = pw.pw_uid;
  ACompte.Gid = pw.pw_gid;
  group gr{};
  group* groupe = nullptr;
  std::vector<char> tamponGroupe(16384);
  if (::getgrgid_r(pw.pw_gid, &gr, tamponGroupe.data(), tamponGroupe.size(), &groupe) != 0 || groupe == nullptr)
    return false;
  ACompte.Groupe = Utf8Decode(groupe->gr_name);
  return true;
}

bool GroupeExiste(const std::string& ANom) {
  std::vector<char> tampon(16384);
  group gr{};
  group* trouve = nullptr;
  return ::getgrnam_r(ANom.c_str(), &gr, tampon.data(), tampon.size(), &trouve) == 0 && trouve != nullptr;
}

// The tree walk's state: nftw takes no context.
const TCompteService* gCompte = nullptr;
TPreparationService* gPreparation = nullptr;
bool gEchec = false;

// Called by nftw for each entry. It returns 0 even on a failure, since another value would stop
// the walk: gEchec keeps the failure and the rest of the tree is still handed over.
int Confier(const char* AChemin, const struct stat* AEtat, int AType, FTW*) {
  if (AType == FTW_SL || AType == FTW_SLN) return 0;
  if (AType == FTW_DNR || AType == FTW_NS) {
    gEchec = true;
    return 0;
  }
  const bool dossier = AType == FTW_D || AType == FTW_DP;
  if (!dossier && !S_ISREG(AEtat->st_mode)) return 0;
  // The entry may have been replaced since nftw looked at it: O_NOFOLLOW refuses a link,
  // O_DIRECTORY anything but a folder, and O_NONBLOCK keeps the open from hanging on a pipe. The
  // changes then go through the descriptor, not the path.
  const int fd = ::open(AChemin, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (dossier ? O_DIRECTORY : O_NONBLOCK));
  if (fd < 0) {
    gEchec = true;
    return 0;
  }
  // The former state is noted before the change, so an entry whose change fails half way can be
  // restored too.
  if (gPreparation != nullptr)
    gPreparation->EtatsAvant.push_back({AChemin, AEtat->st_uid, AEtat->st_gid, static_cast<mode_t>(AEtat->st_mode & 07777)});
  // Owner first: a change of owner takes the set-group-ID bit away.
  if (::fchown(fd, gCompte->Uid, gCompte->Gid) != 0 || ::fchmod(fd, dossier ? 02770 : 0660) != 0) gEchec = true;
  ::close(fd);
  return 0;
}

// CreerDossierDonnees, the folders it created noted in APreparation (parents first) when given.
bool CreerDossierNote(const std::string& ADossier, const String& ARacine, TPreparationService* APreparation) {
  // The missing folders are listed before the creation, from the deepest up, each put in front:
  // for /a/b/c with /a alone present, the list is /a/b, /a/b/c.
  std::vector<std::string> manquants;
  for (std::string d = ADossier; !d.empty() && d != "/" && ::access(d.c_str(), F_OK) != 0; d = d.substr(0, d.rfind('/')))
    manquants.insert(manquants.begin(), d);
  const bool cree = CreerDossierDonnees(Utf8Decode(ADossier), ARacine);
  // Noted even when the creation failed, since some of the parents may have been made.
  if (APreparation != nullptr)
    for (const std::string& d : manquants)
      if (::access(d.c_str(), F_OK) == 0) APreparation->DossiersCrees.push_back(d);
  return cree;
}

}  // namespace

String NomCompteService() {
  const char* nom = std::getenv("SOLVARA_COMPTE_SERVICE");
  return nom != nullptr && nom[0] != '\0' ? Utf8Decode(nom) : String(u"solvara");
}

TCompteService PreparerCompteService(const String& ANom, TPreparationService* APreparation) {
  const std::string nom = Utf8Encode(ANom);
  // The name becomes an argument of groupadd and useradd, hence the check before anything is run.
  if (!ServiceNomCompteValide(nom)) throw Exception(CompteService_RS_NomInvalide_S, {ANom});
  TCompteService compte;
  // An account that was already there is not noted in APreparation, so undoing does not delete it.
  if (LireCompte(nom, compte)) return compte;
  if (!GroupeExiste(nom) && ExecuterOutil({"/usr/sbin/groupadd", "--system", nom}) && APreparation != nullptr)
    APreparation->GroupeCree = nom;
  const bool cree = ExecuterOutil({"/usr/sbin/useradd", "--system", "--gid", nom, "--home-dir", "/nonexistent",
                                   "--no-create-home", "--shell", "/usr/sbin/nologin", "--comment", "Controleur SOLVARA", nom});
  if (cree && APreparation != nullptr) APreparation->CompteCree = nom;
  // The account read back decides, not useradd's exit status; it also gives the uid and gid the
  // system chose.
  if (!LireCompte(nom, compte)) throw Exception(CompteService_RS_CreationImpossible_S, {ANom});
  return compte;
}

bool ConfierDossiersCommuns(const String& ADossier, const String& ARacine, const TCompteService& ACompte,
                            TPreparationService* APreparation) {
  // Without its last slash, so that the search for missing parents does not count the same folder
  // twice, as /a/b/ and /a/b.
  std::string dossier = Utf8Encode(ADossier);
  while (dossier.size() > 1 && dossier.back() == '/') dossier.pop_back();
  if (!CreerDossierNote(dossier, ARacine, APreparation)) return false;
  // Confier reads these three; ACompte must outlive the walk, and the pointers are cleared after
  // it.
  gCompte = &ACompte;
  gPreparation = APreparation;
  gEchec = false;
  // Folders before their content (the set-group-ID bit of a folder is in place before the walk
  // goes in), on this file system only, links never followed.
  const bool parcouru = ::nftw(dossier.c_str(), Confier, 16, FTW_PHYS | FTW_MOUNT) == 0;
  gCompte = nullptr;
  gPreparation = nullptr;
  return parcouru && !gEchec;
}

void DefairePreparationService(const TPreparationService& APreparation) {
  // Contents before their folders: a folder's owner and mode go back last.
  for (auto e = APreparation.EtatsAvant.rbegin(); e != APreparation.EtatsAvant.rend(); ++e) {
    // An entry that is gone, has become a link or cannot be opened is passed over, and the others
    // are still restored.
    struct stat etat {};
    if (::lstat(e->Chemin.c_str(), &etat) != 0 || S_ISLNK(etat.st_mode)) continue;
    const int fd = ::open(e->Chemin.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    // Owner first: a change of owner takes the set-group-ID bit away.
    if (::fchown(fd, e->Uid, e->Gid) == 0) (void)::fchmod(fd, e->Mode);
    ::close(fd);
  }
  // rmdir takes empty folders alone, so a folder that received content stays; going backwards
  // removes children before their parents.
  for (auto d = APreparation.DossiersCrees.rbegin(); d != APreparation.DossiersCrees.rend(); ++d) (void)::rmdir(d->c_str());
  if (!APreparation.CompteCree.empty()) ExecuterOutil({"/usr/sbin/userdel", APreparation.CompteCree});
  // userdel may already have removed the group of the same name, hence the test.
  if (!APreparation.GroupeCree.empty() && GroupeExiste(APreparation.GroupeCree))
    ExecuterOutil({"/usr/sbin/groupdel", APreparation.GroupeCree});
}

bool ExecutableSur(const String& AChemin) {
  struct stat etat {};
  // stat follows links, so the program itself is judged. Mode 0755 passes (0755 & 0022 is 0), 0775
  // does not (0020 remains); a missing file gives false.
  return ::stat(Utf8Encode(AChemin).c_str(), &etat) == 0 && S_ISREG(etat.st_mode) &&
         (etat.st_uid == 0 || etat.st_uid == ::geteuid()) && (etat.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

TOptionsUniteService PreparerUniteServiceControleur(TPreparationService* APreparation) {
  // The service's account and its common folders, each installation again (what an earlier run
  // as root left there is handed over too).
  TPreparationService preparation;
  const TCompteService compte = PreparerCompteService(NomCompteService(), &preparation);
  // The service's data folder (the common one) is made ready with the tree: noted, so that a
  // creation that fails takes it away again.
  Ref<TDossierSpecial> dossiers(
      ::Creer<TDossierSpecial>(CreerInformationApplication(), Ref<IContexteExecution>(), false, false));
  std::string donnees = Utf8Encode(dossiers->GetDossierDonnees());
  while (donnees.size() > 1 && donnees.back() == '/') donnees.pop_back();
  String communs = dossiers->Dossier(BaseDonneesCommunes, NDS_Societe, 0, String());
  while (communs.size() > 1 && communs.back() == u'/') communs.pop_back();
  if (!CreerDossierNote(donnees, dossiers->RacineDonneesCommunes(), &preparation) ||
      !ConfierDossiersCommuns(communs, dossiers->RacineDonneesCommunes(), compte, &preparation)) {
    // The local record is undone here and APreparation is not yet written: a caller that undoes
    // its own after the exception finds it as it passed it.
    DefairePreparationService(preparation);
    throw Exception(ApplicationInstallationHebergee_RS_DossiersCommuns_SS, {communs, compte.Nom});
  }
  if (APreparation != nullptr) *APreparation = std::move(preparation);
  TOptionsUniteService options;
  options.Compte = Utf8Encode(compte.Nom);
  options.Groupe = Utf8Encode(compte.Groupe);
  options.Durcie = true;
  options.Ecritures = {Utf8Encode(communs)};
  options.DossierExecution = "solvara";
  return options;
}
