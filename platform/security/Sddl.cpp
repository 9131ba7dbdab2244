/*
 * Reads the access list of an SDDL text and decides whether it grants rights to a Unix account.
 * LireDaclSddl checks the whole text and keeps each entry's mask and SID; DaclSddlAccorde later
 * walks those entries in order. LireSid, which maps SIDs to users, groups or everyone, serves the
 * reading, the check and LookupAccountSidW alike, so the three agree on which SIDs are known.
 */
#include "platform/security/Sddl.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string_view>

#include "platform/security/SecurityInterne.h"

namespace {

// Rights come as one hexadecimal number or as a run of two-letter codes joined by OR: "RPWP" gives
// 0x10 | 0x20 = 0x30. One unknown pair, an odd length or an empty text refuses the whole field.
bool Masque(std::string_view ATexte, DWORD& AMasque) {
  if (ATexte.starts_with("0x") || ATexte.starts_with("0X")) return HexadecimalSddl(ATexte.substr(2), AMasque);
  static const std::map<std::string_view, DWORD> kJetons = {
      {"GA", GENERIC_ALL}, {"GR", GENERIC_READ}, {"GW", GENERIC_WRITE}, {"GX", GENERIC_EXECUTE},
      {"FA", 0x1F01FF},    {"FR", 0x120089},     {"FW", 0x120116},      {"FX", 0x1200A0},
      {"KA", 0xF003F},     {"KR", 0x20019},      {"KW", 0x20006},       {"KX", 0x20019},
      {"RC", 0x20000},     {"SD", 0x10000},      {"WD", 0x40000},       {"WO", 0x80000},
      {"RP", 0x10},        {"WP", 0x20},         {"CC", 0x1},           {"DC", 0x2},
      {"LC", 0x4},         {"SW", 0x8},          {"LO", 0x80},          {"DT", 0x40},
      {"CR", 0x100},
  };
  if (ATexte.empty() || ATexte.size() % 2 != 0) return false;
  AMasque = 0;
  for (std::size_t i = 0; i < ATexte.size(); i += 2) {
    const auto it = kJetons.find(ATexte.substr(i, 2));
    if (it == kJetons.end()) return false;
    AMasque |= it->second;
  }
  return true;
}

// The SIDs known to this system, by their letters and their numeric forms.
enum class TypeSid { Tous, Utilisateurs, Racine, Administrateurs, Utilisateur, Groupe, Aucun };

// Answers false for a SID it does not know, which makes LireDaclSddl refuse the text. Aucun is
// different: the SID is accepted but matches no account.
bool LireSid(std::string_view ASid, TypeSid& AType, std::uint32_t& AId) {
  static const std::map<std::string_view, TypeSid> kNoms = {
      {"WD", TypeSid::Tous},         {"AU", TypeSid::Tous},        {"IU", TypeSid::Tous},
      {"S-1-1-0", TypeSid::Tous},    {"S-1-5-11", TypeSid::Tous},  {"S-1-5-4", TypeSid::Tous},
      {"BU", TypeSid::Utilisateurs}, {"S-1-5-32-545", TypeSid::Utilisateurs},
      {"SY", TypeSid::Racine},       {"S-1-5-18", TypeSid::Racine},
      {"BA", TypeSid::Administrateurs}, {"S-1-5-32-544", TypeSid::Administrateurs},
      {"OW", TypeSid::Aucun},        {"CO", TypeSid::Aucun},       {"CG", TypeSid::Aucun},
      {"NU", TypeSid::Aucun},        {"S-1-3-4", TypeSid::Aucun},  {"S-1-3-0", TypeSid::Aucun},
      {"S-1-3-1", TypeSid::Aucun},   {"S-1-5-2", TypeSid::Aucun},
  };
  AId = 0;
  if (const auto it = kNoms.find(ASid); it != kNoms.end()) {
    AType = it->second;
    return true;
  }
  // The prefix has 9 characters and the rest is the number of a Unix user: "S-1-22-1-1000" gives
  // Utilisateur with AId 1000. "S-1-22-2-" does the same for groups.
  if (ASid.starts_with("S-1-22-1-") && DecimalSddl(ASid.substr(9), AId)) {
    AType = TypeSid::Utilisateur;
    return true;
  }
  if (ASid.starts_with("S-1-22-2-") && DecimalSddl(ASid.substr(9), AId)) {
    AType = TypeSid::Groupe;
    return true;
  }
  return false;
}

std::u16string NomGroupe(gid_t AGid, bool& ATrouve) {
  group g{}, *resultat = nullptr;
  char tampon[4096];
  ATrouve = ::getgrgid_r(AGid, &g, tampon, sizeof tampon, &resultat) == 0 && resultat != nullptr;
  // gr_name points into tampon, so it is converted before the function returns.
  return ATrouve ? Utf16(g.gr_name) : std::u16string();
}

std::u16string NomUtilisateur(uid_t AUid, bool& ATrouve) {
  passwd p{}, *resultat = nullptr;
  char tampon[4096];
  ATrouve = ::getpwuid_r(AUid, &p, tampon, sizeof tampon, &resultat) == 0 && resultat != nullptr;
  return ATrouve ? Utf16(p.pw_name) : std::u16string();
}

// The Windows group of users is taken to be the local group called "users". On a system without
// it, an entry for that group matches nobody.
bool GidUtilisateurs(gid_t& AGid) {
  group g{}, *resultat = nullptr;
  char tampon[4096];
  if (::getgrnam_r("users", &g, tampon, sizeof tampon, &resultat) != 0 || resultat == nullptr) return false;
  AGid = g.gr_gid;
  return true;
}

// The ACE names the account.
bool Designe(const std::string& ASid, uid_t AUid, const std::vector<gid_t>& AGroupes) {
  TypeSid type = TypeSid::Aucun;
  std::uint32_t id = 0;
  if (!LireSid(ASid, type, id)) return false;
  // Membership is judged from AGroupes alone, so the caller must include the account's primary
  // group if it is to count.
  const auto membre = [&](gid_t AGid) { return std::find(AGroupes.begin(), AGroupes.end(), AGid) != AGroupes.end(); };
  switch (type) {
    case TypeSid::Tous: return true;
    case TypeSid::Utilisateurs: {
      gid_t g;
      return GidUtilisateurs(g) && membre(g);
    }
    case TypeSid::Racine: return AUid == 0;
    // Administrators are root and the members of group 0.
    case TypeSid::Administrateurs: return AUid == 0 || membre(0);
    case TypeSid::Utilisateur: return AUid == id;
    case TypeSid::Groupe: return membre(id);
    case TypeSid::Aucun: return false;
  }
  return false;
}

// The generic rights read, write and execute a mask grants (GENERIC_ALL all three).
DWORD Generiques(DWORD AMasque) {
  constexpr DWORD kTous = GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE;
  // Bits outside the generic rights are dropped, so an entry with specific rights only neither
  // grants nor refuses anything in DaclSddlAccorde.
  return AMasque & GENERIC_ALL ? kTous : AMasque & kTous;
}

}  // namespace

bool LireDaclSddl(const char16_t* ASddl, DACL_SDDL& ADacl) {
  std::string sddl;
  for (const char16_t* p = ASddl; p != nullptr && *p != 0; ++p) {
    // Only printable ASCII passes, so the cast below loses nothing.
    if (*p < 0x20 || *p > 0x7E) {
      errno = EINVAL;
      return false;
    }
    sddl += static_cast<char>(*p);
  }
  // Filled apart from ADacl, which is replaced only once the whole text has been accepted; after a
  // failure the caller's list is unchanged.
  DACL_SDDL dacl;
  const bool lu = ASddl != nullptr && DecouperSddl(sddl, [&](char APartie, std::string_view ATexte) {
    // The owner and group must be SIDs that LireSid knows, but they are not kept.
    if (APartie == 'O' || APartie == 'G') {
      TypeSid type = TypeSid::Aucun;
      std::uint32_t id = 0;
      return LireSid(ATexte, type, id);
    }
    // Any further part, such as a system list, and a second D part are refused.
    if (APartie != 'D' || dacl.Presente) return false;
    dacl.Presente = true;
    std::vector<std::string_view> aces;
    if (!DecouperDaclSddl(ATexte, dacl.Nulle, aces)) return false;
    for (std::string_view texte : aces) {
      std::string_view champs[6];
      // The six fields are type, flags, rights, two object fields and SID. In "A;;GR;;;WD",
      // champs[0] is "A", champs[2] "GR" and champs[5] "WD". Types other than plain allow and deny
      // are refused.
      if (!ChampsAceSddl(texte, champs) || (champs[0] != "A" && champs[0] != "D")) return false;
      ENTREE_SDDL e;
      e.Refus = champs[0] == "D";
      const std::string_view flags = champs[1];
      if (flags.size() % 2 != 0) return false;
      for (std::size_t i = 0; i < flags.size(); i += 2) {
        const std::string_view f = flags.substr(i, 2);
        // IO marks an entry meant for children only, which the access check then passes over. The
        // other accepted flags concern inheritance and change nothing here.
        if (f == "IO") e.PourCetObjet = false;
        else if (f != "OI" && f != "CI" && f != "NP" && f != "ID") return false;
      }
      TypeSid type = TypeSid::Aucun;
      std::uint32_t id = 0;
      if (!Masque(champs[2], e.Masque) || !LireSid(champs[5], type, id)) return false;
      // Copied, because champs holds views into the local sddl, which is gone after the return.
      e.Sid = std::string(champs[5]);
      dacl.Entrees.push_back(std::move(e));
    }
    return true;
  });
  if (!lu) {
    errno = EINVAL;
    return false;
  }
  ADacl = std::move(dacl);
  return true;
}

// ADomaine is always left empty. A SID that is known but has no account or group on this system
// fails with ENOENT, just like an unknown one.
bool LookupAccountSidW(const std::string& ASid, std::u16string& ANom, std::u16string& ADomaine) {
  TypeSid type = TypeSid::Aucun;
  std::uint32_t id = 0;
  ADomaine.clear();
  bool trouve = false;
  if (LireSid(ASid, type, id)) {
    switch (type) {
      case TypeSid::Tous:
        ANom = u"Tout le monde";
        trouve = true;
        break;
      case TypeSid::Utilisateurs: {
        gid_t g;
        if (GidUtilisateurs(g)) ANom = NomGroupe(g, trouve);
        break;
      }
      case TypeSid::Racine: ANom = NomUtilisateur(0, trouve); break;
      case TypeSid::Administrateurs: ANom = NomGroupe(0, trouve); break;
      case TypeSid::Utilisateur: ANom = NomUtilisateur(id, trouve); break;
      case TypeSid::Groupe: ANom = NomGroupe(id, trouve); break;
      case TypeSid::Aucun: break;
    }
  }
  if (!trouve) errno = ENOENT;
  return trouve;
}

bool DaclSddlAccorde(const DACL_SDDL& ADacl, uid_t AUid, const std::vector<gid_t>& AGroupes, DWORD AMasque) {
  // A text without a D part grants nothing, whereas a null list grants everything.
  if (!ADacl.Presente) return false;
  if (ADacl.Nulle) return true;
  const DWORD restants = Generiques(AMasque);
  // A request without any generic right is refused rather than counted as satisfied by nothing.
  if (restants == 0) return false;
  DWORD accordes = 0;
  for (const ENTREE_SDDL& e : ADacl.Entrees) {
    if (!e.PourCetObjet || !Designe(e.Sid, AUid, AGroupes)) continue;
    // Keeps what this entry decides: rights that are asked for and not yet granted. The order of
    // the entries therefore matters, as a refusal cannot take back a right granted earlier.
    const DWORD couverts = Generiques(e.Masque) & restants & ~accordes;
    if (couverts == 0) continue;
    // For a request of read and write, an entry allowing read followed by one denying write first
    // grants read, then fails here. A request of read alone would have succeeded at the first
    // entry.
    if (e.Refus) return false;
    accordes |= couverts;
    if ((accordes & restants) == restants) return true;
  }
  // Rights that no entry has granted by the end of the list are refused.
  return false;
}
