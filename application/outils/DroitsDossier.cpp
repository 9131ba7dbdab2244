#include "application/outils/DroitsDossier.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "application/outils/ValidationLigneDeCommande.h"
#include "foundation/support/String.h"
#include "platform/security/SecurityDescriptor.h"

namespace {

// Checks each component of an absolute path: existing ones are real folders (the last may be
// the folder itself), parents are safe from other accounts. AManquant receives the position of
// the first missing component (npos when all exist).
int VerifierChemin(const std::string& AChemin, std::size_t& AManquant) {
  AManquant = std::string::npos;
  std::size_t position = 0;
  while (position < AChemin.size()) {
    std::size_t fin = AChemin.find('/', position + 1);
    if (fin == std::string::npos) fin = AChemin.size();
    const std::string prefixe = AChemin.substr(0, fin);
    position = fin;
    if (prefixe.empty() || prefixe == "/") continue;
    struct stat st {};
    if (::lstat(prefixe.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      AManquant = prefixe.size();
      return 0;
    }
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    const bool dernier = fin >= AChemin.size() || AChemin.find_first_not_of('/', fin) == std::string::npos;
    if (dernier) break;
    const bool proprietaireSur = st.st_uid == 0 || st.st_uid == ::geteuid();
    const bool ecritureAutres = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0;
    if (!proprietaireSur || ecritureAutres) return EPERM;
  }
  return 0;
}

int Preparer(const String& ADossier, std::string& AChemin) {
  if (!CheminAbsoluValide(ADossier)) return EINVAL;
  AChemin = Utf8Encode(ADossier);
  while (AChemin.size() > 1 && AChemin.back() == '/') AChemin.pop_back();
  return 0;
}

}  // namespace

int CreerDossierAdministration(const String& ADossier) {
  std::string chemin;
  if (int erreur = Preparer(ADossier, chemin); erreur != 0) return erreur;
  for (;;) {
    std::size_t manquant = 0;
    if (int erreur = VerifierChemin(chemin, manquant); erreur != 0) return erreur;
    if (manquant == std::string::npos) return 0;
    // One level at a time, each new folder checked again before going deeper.
    if (::mkdir(chemin.substr(0, manquant).c_str(), 0755) != 0 && errno != EEXIST) return errno;
  }
}

namespace {

// The local group that stands for the "Users" of the administration tool.
constexpr const char* kGroupeUtilisateurs = "users";

bool GroupeUtilisateurs(gid_t& AGroupe) {
  struct group g {};
  struct group* trouve = nullptr;
  std::vector<char> tampon(4096);
  if (::getgrnam_r(kGroupeUtilisateurs, &g, tampon.data(), tampon.size(), &trouve) != 0 || trouve == nullptr) return false;
  AGroupe = trouve->gr_gid;
  return true;
}

ENTREE_ACL* Entree(ACL& AAcl, TypeEntreeAcl AType, std::uint32_t AId) {
  for (ENTREE_ACL& e : AAcl.Entrees)
    if (e.Type == AType && e.Id == AId) return &e;
  return nullptr;
}

bool ToutPourGroupe(ACL& AAcl, gid_t AGroupe) {
  const Byte tout = DROIT_LECTURE | DROIT_ECRITURE | DROIT_EXECUTION;
  const ENTREE_ACL* groupe = Entree(AAcl, TypeEntreeAcl::Groupe, AGroupe);
  const ENTREE_ACL* masque = Entree(AAcl, TypeEntreeAcl::Masque, 0);
  return groupe != nullptr && groupe->Droits == tout && masque != nullptr && masque->Droits == tout;
}

// A named entry for the group and a mask that lets it through; the other entries stay as they are.
void DonnerToutAuGroupe(ACL& AAcl, gid_t AGroupe, Byte ADroits) {
  for (auto [type, id] : {std::pair{TypeEntreeAcl::Groupe, std::uint32_t(AGroupe)}, std::pair{TypeEntreeAcl::Masque, 0u}}) {
    if (ENTREE_ACL* e = Entree(AAcl, type, id)) {
      e->Droits = ADroits;
    } else {
      AAcl.Entrees.push_back(ENTREE_ACL{type, id, ADroits});
    }
  }
  std::sort(AAcl.Entrees.begin(), AAcl.Entrees.end(), [](const ENTREE_ACL& A, const ENTREE_ACL& B) {
    return std::pair(A.Type, A.Id) < std::pair(B.Type, B.Id);
  });
}

}  // namespace

int DonnerControleTotalUtilisateursDossier(const String& ADossier, bool AForce) {
  std::string chemin;
  if (int erreur = Preparer(ADossier, chemin); erreur != 0) return erreur;
  std::size_t manquant = 0;
  if (int erreur = VerifierChemin(chemin, manquant); erreur != 0) return erreur;
  if (manquant != std::string::npos) return ENOENT;
  gid_t groupe = 0;
  if (!GroupeUtilisateurs(groupe)) return ENOENT;
  const String dossier = Utf8Decode(chemin);
  SECURITY_DESCRIPTOR sd;
  if (!GetFileSecurityW(dossier.c_str(), DACL_SECURITY_INFORMATION, &sd)) return errno != 0 ? errno : EIO;
  const Byte tout = DROIT_LECTURE | DROIT_ECRITURE | DROIT_EXECUTION;
  if (!AForce && ToutPourGroupe(sd.Dacl, groupe) && ToutPourGroupe(sd.DaclParDefaut, groupe)) return 0;
  DonnerToutAuGroupe(sd.Dacl, groupe, tout);
  // What is created in the folder inherits the same rights.
  if (sd.DaclParDefaut.Entrees.empty()) {
    sd.DaclParDefaut = sd.Dacl;
  } else {
    DonnerToutAuGroupe(sd.DaclParDefaut, groupe, tout);
  }
  if (!SetFileSecurityW(dossier.c_str(), DACL_SECURITY_INFORMATION, &sd)) return errno != 0 ? errno : EIO;
  return 0;
}
