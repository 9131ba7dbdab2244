#pragma once
// Security descriptors under their Windows names, held in their POSIX form: an owner (uid), a
// group (gid) and an access list of POSIX entries (owner, named users, owning group, named
// groups, mask, others), plus the default list a folder hands to what is created in it.
// The SDDL texts the program writes are converted to that form:
//   O:, G: and D: parts; DACL flags P, AI, AR and NO_ACCESS_CONTROL (a null DACL: every access);
//   ACEs (A or D;flags;rights;;;SID) with flags OI, CI, NP, IO, ID;
//   rights GA GR GW GX, FA FR FW FX, KA KR KW KX or a hexadecimal mask, as read (r), write (w) and
//   execute (x); the standard rights (RC, SD, WD, WO...) have no POSIX counterpart and change nothing;
//   SIDs WD, AU, BU, IU (everyone: the "other" entry), OW, CO (the owner), CG (the owning group),
//   SY (uid 0), BA (gid 0; uid 0 as an owner), "S-1-22-1-<uid>" and "S-1-22-2-<gid>" (a user or
//   a group by number), the numeric forms of the named SIDs; NU (network logons) has no local
//   counterpart and its entries are dropped.
// Each POSIX entry gets what the ACEs matching it grant (everyone's rights included), less what
// they deny. Anything else is refused (EINVAL). Failures answer false and leave errno set.
#include <cstdint>
#include <vector>

#include "platform/winerror/WinError.h"

using SECURITY_INFORMATION = DWORD;
constexpr SECURITY_INFORMATION OWNER_SECURITY_INFORMATION = 0x1;
constexpr SECURITY_INFORMATION GROUP_SECURITY_INFORMATION = 0x2;
constexpr SECURITY_INFORMATION DACL_SECURITY_INFORMATION = 0x4;

constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr DWORD SDDL_REVISION_1 = 1;

// Generic access rights.
constexpr DWORD GENERIC_ALL = 0x10000000u;
constexpr DWORD GENERIC_EXECUTE = 0x20000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD GENERIC_READ = 0x80000000u;

// POSIX permission bits of an entry.
constexpr std::uint8_t DROIT_LECTURE = 4;
constexpr std::uint8_t DROIT_ECRITURE = 2;
constexpr std::uint8_t DROIT_EXECUTION = 1;

enum class TypeEntreeAcl : std::uint8_t { Proprietaire, Utilisateur, GroupeProprietaire, Groupe, Masque, Autres };

struct ENTREE_ACL {
  TypeEntreeAcl Type = TypeEntreeAcl::Autres;
  std::uint32_t Id = 0;     // the uid or gid of a named entry, 0 otherwise
  std::uint8_t Droits = 0;  // DROIT_LECTURE | DROIT_ECRITURE | DROIT_EXECUTION
  friend bool operator==(const ENTREE_ACL&, const ENTREE_ACL&) = default;
};

// An access list, its entries in a fixed order (by type, then id).
struct ACL {
  std::vector<ENTREE_ACL> Entrees;
  friend bool operator==(const ACL&, const ACL&) = default;
};

struct SECURITY_DESCRIPTOR {
  BYTE Revision = 0;
  bool ProprietairePresent = false;
  std::uint32_t Proprietaire = 0;
  bool GroupePresent = false;
  std::uint32_t Groupe = 0;
  bool DaclPresente = false;
  bool DaclNulle = false;  // present but null: everyone has every access
  ACL Dacl;
  ACL DaclParDefaut;  // given to the entries created in a folder; empty for none
  friend bool operator==(const SECURITY_DESCRIPTOR&, const SECURITY_DESCRIPTOR&) = default;
};
using PSECURITY_DESCRIPTOR = SECURITY_DESCRIPTOR*;

struct SECURITY_ATTRIBUTES {
  DWORD nLength = sizeof(SECURITY_ATTRIBUTES);
  PSECURITY_DESCRIPTOR lpSecurityDescriptor = nullptr;
  bool bInheritHandle = false;
};

// An empty descriptor (no owner, group or DACL) of revision 1.
bool InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR ADescripteur, DWORD ARevision);
// A null ADacl with ADaclPresente gives a null DACL.
bool SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR ADescripteur, bool ADaclPresente, const ACL* ADacl,
                               bool ADaclParDefaut);
// ADacl receives null for a null DACL.
bool GetSecurityDescriptorDacl(const SECURITY_DESCRIPTOR* ADescripteur, bool* ADaclPresente, const ACL** ADacl,
                               bool* ADaclParDefaut);
// The descriptor of an SDDL text (revision 1), replacing ADescripteur's content.
bool ConvertStringSecurityDescriptorToSecurityDescriptorW(const char16_t* ASddl, DWORD ARevision,
                                                          PSECURITY_DESCRIPTOR ADescripteur);

// Sets the parts named by AInformation on the file or folder (links followed): the owner and the
// group (chown), the DACL as its access list and, for a folder, its default list (removed when
// the descriptor has none). A null DACL gives every entry every right.
bool SetFileSecurityW(const char16_t* AChemin, SECURITY_INFORMATION AInformation,
                      const SECURITY_DESCRIPTOR* ADescripteur);
// Reads those parts back from the file system into ADescripteur (initialised first).
bool GetFileSecurityW(const char16_t* AChemin, SECURITY_INFORMATION AInformation, PSECURITY_DESCRIPTOR ADescripteur);
