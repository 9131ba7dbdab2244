#pragma once
// The access entries of an SDDL text as it is written (not as POSIX rights): what reads an access
// list back in words and what checks an account against it (the URL reservations of
// platform/httpsys). The SIDs are those of SecurityDescriptor.h; their accounts on this system:
// SY and BA root (the user, the group), BU the local group "users", WD, AU and IU every account,
// "S-1-22-1-<uid>" a user and "S-1-22-2-<gid>" a group by number.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/security/SecurityDescriptor.h"

// One ACE: allowed or denied, its access mask (the generic rights GA GR GW GX as GENERIC_*, the
// others by their Windows values, or the hexadecimal mask as written) and its SID as written.
struct ENTREE_SDDL {
  bool Refus = false;
  bool PourCetObjet = true;  // not inherit-only
  DWORD Masque = 0;
  std::string Sid;
};

struct DACL_SDDL {
  bool Presente = false;  // the text has a "D:" part
  bool Nulle = false;     // "D:NO_ACCESS_CONTROL": every access to everyone
  std::vector<ENTREE_SDDL> Entrees;
};

// The DACL of an SDDL text; false (EINVAL) for a text outside the subset of SecurityDescriptor.h.
bool LireDaclSddl(const char16_t* ASddl, DACL_SDDL& ADacl);

// The account a SID stands for: a user or group name (ADomaine empty), or false (ENOENT) when
// none of this system answers to it.
bool LookupAccountSidW(const std::string& ASid, std::u16string& ANom, std::u16string& ADomaine);

// Whether the DACL grants every right of AMasque (GENERIC_* rights; GENERIC_ALL grants them all)
// to the account AUid with the groups AGroupes: the ACEs are taken in order, the first that
// names the account and covers a right asked decides it (a denial wins over a later allowance).
// A null DACL grants everything; no DACL or no entry, nothing.
bool DaclSddlAccorde(const DACL_SDDL& ADacl, uid_t AUid, const std::vector<gid_t>& AGroupes, DWORD AMasque);
