/*
 * Turns SDDL texts into descriptors of uids, gids and POSIX access entries, and moves those
 * descriptors to and from files with libacl, stat and chown. A text is narrowed to ASCII, split
 * into parts, then into ACEs, then into fields; the ACEs read are merged into one entry per
 * principal. Writing a list goes through libacl's text form, while reading walks libacl's entries
 * one by one. Both ways end in the same sorted order, so descriptors can be compared with ==. The
 * parsing steps hand out views into the caller's text, which must outlive them. Failures are
 * reported as false with the cause in errno.
 */
#include "platform/security/SecurityDescriptor.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unicode/ustring.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/security/SecurityInterne.h"


bool DecimalSddl(std::string_view ATexte, std::uint32_t& AValeur) {
  // Ten digits are enough for 4294967295 and cannot overflow the 64-bit accumulator, so the range
  // test can wait until after the loop. AValeur is written only on success.
  if (ATexte.empty() || ATexte.size() > 10) return false;
  std::uint64_t v = 0;
  for (char c : ATexte) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  // Ten digits can still exceed 32 bits: 4294967296 passes the length test and is refused here.
  if (v > 0xFFFFFFFFu) return false;
  AValeur = static_cast<std::uint32_t>(v);
  return true;
}

bool HexadecimalSddl(std::string_view ATexte, std::uint32_t& AValeur) {
  // Eight digits fill 32 bits exactly, so the shift below never pushes a digit out. Unlike
  // DecimalSddl, a bad digit leaves AValeur holding the digits read before it.
  if (ATexte.empty() || ATexte.size() > 8) return false;
  AValeur = 0;
  for (char c : ATexte) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return false;
    // Each digit moves the earlier ones up four bits: "1F" gives 1, then 1 << 4 | 15 = 31.
    AValeur = AValeur << 4 | static_cast<std::uint32_t>(v);
  }
  return true;
}

bool DecouperSddl(std::string_view ASddl, const std::function<bool(char, std::string_view)>& APartie) {
  // Cleared so that the caller can tell an errno set by APartie from one left over by an earlier
  // call.
  errno = 0;
  std::string_view reste(ASddl);
  while (!reste.empty()) {
    // The letter itself is not checked here; APartie decides which parts it accepts. An empty text
    // has no parts and succeeds without calling it.
    if (reste.size() < 2 || reste[1] != ':') return false;
    const char partie = reste[0];
    reste.remove_prefix(2);
    // The part runs to the next "X:" that is not inside an ACE.
    std::size_t fin = 0;
    // Parts have no separator, so a part ends where a letter O, G, D or S stands just before a
    // colon outside parentheses. In "O:SYG:BAD:(A;;GA;;;WD)" the owner text stops at "G:" and
    // gives "SY", and the group text stops at "D:" and gives "BA", not "BAD".
    int profondeur = 0;
    for (; fin < reste.size(); ++fin) {
      if (reste[fin] == '(') ++profondeur;
      else if (reste[fin] == ')') --profondeur;
      else if (profondeur == 0 && fin + 1 < reste.size() && reste[fin + 1] == ':' &&
               (reste[fin] == 'O' || reste[fin] == 'G' || reste[fin] == 'D' || reste[fin] == 'S')) {
        break;
      }
    }
    const std::string_view texte = reste.substr(0, fin);
    reste.remove_prefix(fin);
    if (!APartie(partie, texte)) return false;
  }
  return true;
}

// The views put in AAces point into ATexte. P, AI and AR are accepted and dropped, since nothing
// is reported for them, and an empty part is valid: a present DACL without ACEs.
bool DecouperDaclSddl(std::string_view ATexte, bool& ANulle, std::vector<std::string_view>& AAces) {
  std::string_view t = ATexte;
  ANulle = false;
  AAces.clear();
  // Flags before the first ACE.
  while (!t.empty() && t[0] != '(') {
    // 17 is the length of NO_ACCESS_CONTROL. The loop then goes on, so other flags may stand
    // before or after it.
    if (t.starts_with("NO_ACCESS_CONTROL")) { ANulle = true; t.remove_prefix(17); }
    else if (t.starts_with("AR") || t.starts_with("AI")) t.remove_prefix(2);
    else if (t.starts_with("P")) t.remove_prefix(1);
    else return false;
  }
  while (!t.empty()) {
    if (t[0] != '(') return false;
    // An ACE ends at the first closing parenthesis; nesting is not supported. Anything between two
    // ACEs, even a space, makes the text malformed.
    const std::size_t f = t.find(')');
    if (f == std::string_view::npos) return false;
    AAces.push_back(t.substr(1, f - 1));
    t.remove_prefix(f + 1);
  }
  return !(ANulle && !AAces.empty());
}

bool ChampsAceSddl(std::string_view ATexte, std::string_view (&AChamps)[6]) {
  std::size_t n = 0;
  for (std::size_t debut = 0;;) {
    const std::size_t p = ATexte.find(';', debut);
    // Tested before the store, so a seventh field is refused instead of being written past the
    // array.
    if (n == 6) return false;
    // "A;OICI;GA;;;WD" gives "A", "OICI", "GA", two empty fields and "WD". A trailing semicolon
    // yields one more empty field, because substr accepts a start equal to the length.
    AChamps[n++] = ATexte.substr(debut, p == std::string_view::npos ? std::string_view::npos : p - debut);
    if (p == std::string_view::npos) break;
    debut = p + 1;
  }
  return n == 6 && AChamps[3].empty() && AChamps[4].empty();
}

namespace {

// Who an ACE names, in POSIX terms.
struct Principal {
  // Id counts only for Utilisateur and Groupe. Aucun is a SID that is recognised but matches
  // nobody here: its ACE is valid and Calculer skips it, whereas an unknown SID makes the whole
  // text fail.
  enum Sorte : std::uint8_t { Tous, Proprietaire, GroupeProprietaire, Utilisateur, Groupe, Aucun } Type = Aucun;
  std::uint32_t Id = 0;
};

bool LirePrincipal(std::string_view ASid, Principal& AP) {
  // Aliases and numeric forms map to the same values, so both spellings of a SID fall into the
  // same entry in Calculer. SY and BA become a named user 0 and a named group 0, not the owner
  // entries of the file.
  static const std::map<std::string_view, Principal> kNoms = {
      {"WD", {Principal::Tous}},        {"AU", {Principal::Tous}},
      {"BU", {Principal::Tous}},        {"IU", {Principal::Tous}},
      {"OW", {Principal::Proprietaire}}, {"CO", {Principal::Proprietaire}},
      {"CG", {Principal::GroupeProprietaire}},
      {"SY", {Principal::Utilisateur, 0}}, {"BA", {Principal::Groupe, 0}},
      {"NU", {Principal::Aucun}},
      {"S-1-1-0", {Principal::Tous}},   {"S-1-5-11", {Principal::Tous}},
      {"S-1-5-32-545", {Principal::Tous}}, {"S-1-5-4", {Principal::Tous}},
      {"S-1-3-4", {Principal::Proprietaire}}, {"S-1-3-0", {Principal::Proprietaire}},
      {"S-1-3-1", {Principal::GroupeProprietaire}},
      {"S-1-5-18", {Principal::Utilisateur, 0}}, {"S-1-5-32-544", {Principal::Groupe, 0}},
      {"S-1-5-2", {Principal::Aucun}},
  };
  if (auto it = kNoms.find(ASid); it != kNoms.end()) {
    AP = it->second;
    return true;
  }
  // The prefix is 9 characters long; the rest must be a plain decimal number. No check is made
  // that the account exists.
  if (ASid.starts_with("S-1-22-1-") && DecimalSddl(ASid.substr(9), AP.Id)) {
    AP.Type = Principal::Utilisateur;
    return true;
  }
  if (ASid.starts_with("S-1-22-2-") && DecimalSddl(ASid.substr(9), AP.Id)) {
    AP.Type = Principal::Groupe;
    return true;
  }
  return false;
}

// Reduces the rights to three bits. An empty field is valid and gives 0.
bool LireDroits(std::string_view ATexte, std::uint8_t& ADroits) {
  ADroits = 0;
  if (ATexte.starts_with("0x") || ATexte.starts_with("0X")) {
    std::uint32_t m = 0;
    if (!HexadecimalSddl(ATexte.substr(2), m)) return false;
    // Bits not tested here are ignored without an error. For example 0x21 holds 0x1 and 0x20,
    // giving read and execute, 5.
    if (m & GENERIC_ALL) ADroits |= 7;
    if (m & (GENERIC_READ | 0x1)) ADroits |= DROIT_LECTURE;              // FILE_READ_DATA
    if (m & (GENERIC_WRITE | 0x2 | 0x4)) ADroits |= DROIT_ECRITURE;      // FILE_WRITE_DATA, FILE_APPEND_DATA
    if (m & (GENERIC_EXECUTE | 0x20)) ADroits |= DROIT_EXECUTION;        // FILE_EXECUTE
    return true;
  }
  // Letter rights are pairs with no separator, so an odd length cannot be valid.
  if (ATexte.size() % 2 != 0) return false;
  // Rights with value 0 are listed so that they are accepted without effect; a pair missing from
  // the table refuses the ACE. "GRGXSD" gives 4 | 1 | 0 = 5.
  static const std::map<std::string_view, std::uint8_t> kJetons = {
      {"GA", 7}, {"GR", 4}, {"GW", 2}, {"GX", 1}, {"FA", 7}, {"FR", 4}, {"FW", 2}, {"FX", 1},
      {"KA", 7}, {"KR", 4}, {"KW", 2}, {"KX", 1},
      {"RC", 0}, {"SD", 0}, {"WD", 0}, {"WO", 0}, {"RP", 0}, {"WP", 0}, {"CC", 0}, {"DC", 0},
      {"LC", 0}, {"SW", 0}, {"LO", 0}, {"DT", 0}, {"CR", 0},
  };
  for (std::size_t i = 0; i < ATexte.size(); i += 2) {
    auto it = kJetons.find(ATexte.substr(i, 2));
    if (it == kJetons.end()) return false;
    ADroits |= it->second;
  }
  return true;
}

struct Ace {
  bool Refus = false;
  bool PourCetObjet = true;  // not inherit-only
  bool Heritable = false;    // OI or CI
  Principal Qui;
  std::uint8_t Droits = 0;
};

// AAce must be freshly constructed: the flags only ever set Heritable and clear PourCetObjet, so
// values from an earlier ACE would persist.
bool LireAce(std::string_view ATexte, Ace& AAce) {
  std::string_view champs[6];
  if (!ChampsAceSddl(ATexte, champs)) return false;
  if (champs[0] == "A") AAce.Refus = false;
  else if (champs[0] == "D") AAce.Refus = true;
  else return false;
  const std::string_view flags = champs[1];
  if (flags.size() % 2 != 0) return false;
  // NP and ID are accepted but change nothing. "OICIIO" leaves an ACE that is inheritable and does
  // not apply to the object itself.
  for (std::size_t i = 0; i < flags.size(); i += 2) {
    const std::string_view f = flags.substr(i, 2);
    if (f == "OI" || f == "CI") AAce.Heritable = true;
    else if (f == "IO") AAce.PourCetObjet = false;
    else if (f != "NP" && f != "ID") return false;
  }
  return LireDroits(champs[2], AAce.Droits) && LirePrincipal(champs[5], AAce.Qui);
}

// The POSIX entries granted by the ACEs: each entry gets what the ACEs that match it (everyone's
// included) allow, less what they deny.
ACL Calculer(const std::vector<Ace>& AAces) {
  // What everyone is allowed and denied, kept apart because it also counts towards each specific
  // entry below.
  std::uint8_t tousA = 0, tousR = 0;
  // Keyed by kind and id; the pair holds the allowed bits, then the denied ones. Several ACEs for
  // one principal accumulate here, which also guarantees a single entry for each named user or
  // group.
  std::map<std::pair<int, std::uint32_t>, std::pair<std::uint8_t, std::uint8_t>> autres;
  for (const Ace& a : AAces) {
    if (a.Qui.Type == Principal::Aucun) continue;
    if (a.Qui.Type == Principal::Tous) {
      (a.Refus ? tousR : tousA) |= a.Droits;
      continue;
    }
    auto& d = autres[{a.Qui.Type, a.Qui.Id}];
    (a.Refus ? d.second : d.first) |= a.Droits;
  }
  // Denials are subtracted after all grants are gathered, so the order of the ACEs has no
  // influence. With (A;;GRGW;;;WD)(D;;GW;;;S-1-22-1-1000), user 1000 gets 6 less 2 = 4 while the
  // others keep 6.
  auto droits = [&](int AType, std::uint32_t AId) {
    auto it = autres.find({AType, AId});
    const std::uint8_t permis = tousA | (it != autres.end() ? it->second.first : 0);
    const std::uint8_t refuses = tousR | (it != autres.end() ? it->second.second : 0);
    return static_cast<std::uint8_t>(permis & ~refuses & 7);
  };
  ACL acl;
  // The owner, owning group and others entries are added even when no ACE names them, because
  // POSIX requires all three. An empty list of ACEs thus yields three entries without rights.
  acl.Entrees.push_back({TypeEntreeAcl::Proprietaire, 0, droits(Principal::Proprietaire, 0)});
  // The POSIX mask caps the owning group and the named entries. Taking the union of their rights
  // keeps it from removing any: group 4 and a named user with 2 give mask 6.
  std::uint8_t masque = droits(Principal::GroupeProprietaire, 0);
  bool nommes = false;
  for (const auto& [cle, d] : autres) {
    if (cle.first == Principal::Utilisateur || cle.first == Principal::Groupe) {
      const auto type = cle.first == Principal::Utilisateur ? TypeEntreeAcl::Utilisateur : TypeEntreeAcl::Groupe;
      const std::uint8_t r = droits(cle.first, cle.second);
      acl.Entrees.push_back({type, cle.second, r});
      masque |= r;
      nommes = true;
    }
  }
  acl.Entrees.push_back({TypeEntreeAcl::GroupeProprietaire, 0, droits(Principal::GroupeProprietaire, 0)});
  // A mask is mandatory once a named user or group exists, and acl_valid refuses the list without
  // it.
  if (nommes) acl.Entrees.push_back({TypeEntreeAcl::Masque, 0, masque});
  acl.Entrees.push_back({TypeEntreeAcl::Autres, 0, static_cast<std::uint8_t>(tousA & ~tousR & 7)});
  TrierAcl(acl);
  return acl;
}

// Lets a bad argument be refused in a single return statement, with errno set.
bool Refuser() {
  errno = EINVAL;
  return false;
}

std::string Ascii(const char16_t* ATexte) {
  std::string r;
  for (const char16_t* p = ATexte; *p; ++p) {
    // The one-character result is too short for DecouperSddl, so the whole text is refused instead
    // of being parsed with the character missing.
    if (*p > 0x7E || *p < 0x20) return std::string(1, '\x01');  // no valid SDDL holds it
    r += static_cast<char>(*p);
  }
  return r;
}

std::uint8_t PermsDe(acl_entry_t AEntree) {
  acl_permset_t p;
  if (acl_get_permset(AEntree, &p) != 0) return 0;
  std::uint8_t d = 0;
  // acl_get_perm answers 1, 0 or -1; comparing with 1 counts an error as a right not held.
  if (acl_get_perm(p, ACL_READ) == 1) d |= DROIT_LECTURE;
  if (acl_get_perm(p, ACL_WRITE) == 1) d |= DROIT_ECRITURE;
  if (acl_get_perm(p, ACL_EXECUTE) == 1) d |= DROIT_EXECUTION;
  return d;
}

// Entries are returned as stored, without applying the mask to their rights. A folder that has no
// default list gives an empty ACL and success.
bool LireAclFichier(const std::string& AChemin, acl_type_t AType, ACL& AAcl) {
  AAcl.Entrees.clear();
  acl_t acl = acl_get_file(AChemin.c_str(), AType);
  if (acl == nullptr) return false;
  acl_entry_t e;
  // acl_get_entry answers 1 while there is an entry, 0 at the end and -1 on error; the last two
  // both stop the loop.
  for (int r = acl_get_entry(acl, ACL_FIRST_ENTRY, &e); r == 1; r = acl_get_entry(acl, ACL_NEXT_ENTRY, &e)) {
    acl_tag_t tag;
    if (acl_get_tag_type(e, &tag) != 0) continue;
    ENTREE_ACL entree;
    entree.Droits = PermsDe(e);
    switch (tag) {
      case ACL_USER_OBJ: entree.Type = TypeEntreeAcl::Proprietaire; break;
      case ACL_GROUP_OBJ: entree.Type = TypeEntreeAcl::GroupeProprietaire; break;
      case ACL_MASK: entree.Type = TypeEntreeAcl::Masque; break;
      case ACL_OTHER: entree.Type = TypeEntreeAcl::Autres; break;
      case ACL_USER:
      case ACL_GROUP: {
        entree.Type = tag == ACL_USER ? TypeEntreeAcl::Utilisateur : TypeEntreeAcl::Groupe;
        // The qualifier is a copy allocated by libacl, to be released with acl_free separately
        // from the list.
        void* q = acl_get_qualifier(e);
        if (q != nullptr) {
          entree.Id = *static_cast<std::uint32_t*>(q);
          acl_free(q);
        }
        break;
      }
      default: continue;
    }
    AAcl.Entrees.push_back(entree);
  }
  acl_free(acl);
  TrierAcl(AAcl);
  return true;
}

// Builds the short form that acl_from_text parses, such as
// "u::rw-,u:1000:r--,g::r--,m::r--,o::---". Ids are written as numbers, so no account name has to
// be looked up.
std::string TexteAcl(const ACL& AAcl) {
  std::string t;
  for (const ENTREE_ACL& e : AAcl.Entrees) {
    if (!t.empty()) t += ',';
    switch (e.Type) {
      case TypeEntreeAcl::Proprietaire: t += "u::"; break;
      case TypeEntreeAcl::Utilisateur: t += "u:" + std::to_string(e.Id) + ":"; break;
      case TypeEntreeAcl::GroupeProprietaire: t += "g::"; break;
      case TypeEntreeAcl::Groupe: t += "g:" + std::to_string(e.Id) + ":"; break;
      case TypeEntreeAcl::Masque: t += "m::"; break;
      case TypeEntreeAcl::Autres: t += "o::"; break;
    }
    t += (e.Droits & DROIT_LECTURE) ? 'r' : '-';
    t += (e.Droits & DROIT_ECRITURE) ? 'w' : '-';
    t += (e.Droits & DROIT_EXECUTION) ? 'x' : '-';
  }
  return t;
}

bool EcrireAclFichier(const std::string& AChemin, acl_type_t AType, const ACL& AAcl) {
  acl_t acl = acl_from_text(TexteAcl(AAcl).c_str());
  if (acl == nullptr) return false;
  // Checks the list as a whole before the file is touched: required entries present, no duplicate
  // names, a mask where one is needed. This matters for lists given through
  // SetSecurityDescriptorDacl, which are only sorted there.
  bool ok = acl_valid(acl) == 0;
  if (!ok) errno = EINVAL;
  ok = ok && acl_set_file(AChemin.c_str(), AType, acl) == 0;
  // Saved because acl_free may change errno, which callers read to learn why the write failed.
  const int erreur = errno;
  acl_free(acl);
  errno = erreur;
  return ok;
}

}  // namespace

void TrierAcl(ACL& AAcl) {
  // The order is that of the TypeEntreeAcl enumerators, so rearranging them changes the sorted
  // lists.
  std::sort(AAcl.Entrees.begin(), AAcl.Entrees.end(), [](const ENTREE_ACL& A, const ENTREE_ACL& B) {
    return A.Type != B.Type ? A.Type < B.Type : A.Id < B.Id;
  });
}

std::string CheminUtf8(const char16_t* AChemin) { return Utf8(AChemin); }

bool InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR ADescripteur, DWORD ARevision) {
  if (ADescripteur == nullptr || ARevision != SECURITY_DESCRIPTOR_REVISION) return Refuser();
  *ADescripteur = SECURITY_DESCRIPTOR{};
  // SetSecurityDescriptorDacl refuses a descriptor without this revision, so initialisation must
  // come first. It also discards everything the descriptor held.
  ADescripteur->Revision = static_cast<BYTE>(ARevision);
  return true;
}

bool SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR ADescripteur, bool ADaclPresente, const ACL* ADacl,
                               bool ADaclParDefaut) {
  if (ADescripteur == nullptr || ADescripteur->Revision != SECURITY_DESCRIPTOR_REVISION) return Refuser();
  ADescripteur->DaclPresente = ADaclPresente;
  ADescripteur->DaclNulle = ADaclPresente && ADacl == nullptr;
  // The list is copied, so the caller may change or free its own afterwards. When ADaclPresente is
  // false, ADacl is ignored.
  ADescripteur->Dacl = ADaclPresente && ADacl != nullptr ? *ADacl : ACL{};
  TrierAcl(ADescripteur->Dacl);
  // Any earlier default list is dropped; applying this descriptor's DACL to a folder will
  // therefore remove the folder's default list.
  ADescripteur->DaclParDefaut = ACL{};
  return true;
}

bool GetSecurityDescriptorDacl(const SECURITY_DESCRIPTOR* ADescripteur, bool* ADaclPresente, const ACL** ADacl,
                               bool* ADaclParDefaut) {
  // The list handed back points into the descriptor and lasts only as long as that descriptor
  // stays alive and unchanged. It is null both for a null DACL and for an absent one;
  // ADaclPresente tells them apart. ADaclParDefaut alone may be null.
  if (ADescripteur == nullptr || ADaclPresente == nullptr || ADacl == nullptr) return Refuser();
  *ADaclPresente = ADescripteur->DaclPresente;
  *ADacl = ADescripteur->DaclPresente && !ADescripteur->DaclNulle ? &ADescripteur->Dacl : nullptr;
  if (ADaclParDefaut) *ADaclParDefaut = false;
  return true;
}

bool ConvertStringSecurityDescriptorToSecurityDescriptorW(const char16_t* ASddl, DWORD ARevision,
                                                          PSECURITY_DESCRIPTOR ADescripteur) {
  if (ASddl == nullptr || ADescripteur == nullptr || ARevision != SDDL_REVISION_1) return Refuser();
  // Every view used in the callback points into this string, so it must stay alive for the whole
  // split.
  const std::string sddl = Ascii(ASddl);
  // Built aside and moved out at the end, so a refused text leaves ADescripteur untouched.
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  // Marks the owner, group and DACL already seen: a part given twice is refused, though the parts
  // may come in any order.
  bool vus[3] = {};
  const bool lu = DecouperSddl(sddl, [&](char APartie, std::string_view ATexte) {
    if (APartie == 'O' || APartie == 'G') {
      const int i = APartie == 'O' ? 0 : 1;
      Principal p;
      if (vus[i] || !LirePrincipal(ATexte, p)) return false;
      vus[i] = true;
      if (APartie == 'O') {
        // An owner must be a definite account, so relative or collective SIDs such as OW and WD
        // are refused.
        if (p.Type != Principal::Utilisateur && p.Type != Principal::Groupe) return false;
        sd.ProprietairePresent = true;
        sd.Proprietaire = p.Type == Principal::Utilisateur ? p.Id : 0;
      } else {
        // Only BA, its numeric form or an "S-1-22-2-" SID can be the group.
        if (p.Type != Principal::Groupe) return false;
        sd.GroupePresent = true;
        sd.Groupe = p.Id;
      }
      return true;
    }
    if (APartie != 'D') {
      // System ACLs (auditing, integrity labels) have no POSIX counterpart.
      errno = ENOTSUP;
      return false;
    }
    if (vus[2]) return false;
    vus[2] = true;
    bool nulle = false;
    std::vector<std::string_view> textes;
    if (!DecouperDaclSddl(ATexte, nulle, textes)) return false;
    std::vector<Ace> aces;
    for (std::string_view t : textes) {
      Ace a;
      if (!LireAce(t, a)) return false;
      aces.push_back(a);
    }
    sd.DaclPresente = true;
    sd.DaclNulle = nulle;
    // A null DACL leaves both lists empty; SetFileSecurityW supplies its entries when it is
    // applied.
    if (!nulle) {
      std::vector<Ace> effectifs, herites;
      // One ACE can feed both lists: with OICI it goes to the access list and the default list,
      // with OICIIO only to the default list, and without flags only to the access list.
      for (const Ace& a : aces) {
        if (a.PourCetObjet) effectifs.push_back(a);
        if (a.Heritable) herites.push_back(a);
      }
      sd.Dacl = Calculer(effectifs);
      // Calculer returns three entries without rights even for no ACEs, so calling it with nothing
      // inheritable would give the folder a default list that grants nothing instead of none.
      if (!herites.empty()) sd.DaclParDefaut = Calculer(herites);
    }
    return true;
  });
  if (!lu) {
    // Keeps the ENOTSUP set in the callback and turns any other cause, including an errno still at
    // 0, into EINVAL.
    if (errno != ENOTSUP) errno = EINVAL;
    return false;
  }
  *ADescripteur = std::move(sd);
  return true;
}

bool SetFileSecurityW(const char16_t* AChemin, SECURITY_INFORMATION AInformation,
                      const SECURITY_DESCRIPTOR* ADescripteur) {
  if (AChemin == nullptr || ADescripteur == nullptr) return Refuser();
  const std::string chemin = CheminUtf8(AChemin);
  if (AInformation & (OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION)) {
    // An id of -1 tells chown to leave that one unchanged; it is used when the part was not asked
    // for or the descriptor lacks it.
    const uid_t uid = (AInformation & OWNER_SECURITY_INFORMATION) && ADescripteur->ProprietairePresent
                          ? static_cast<uid_t>(ADescripteur->Proprietaire)
                          : static_cast<uid_t>(-1);
    const gid_t gid = (AInformation & GROUP_SECURITY_INFORMATION) && ADescripteur->GroupePresent
                          ? static_cast<gid_t>(ADescripteur->Groupe)
                          : static_cast<gid_t>(-1);
    if (chown(chemin.c_str(), uid, gid) != 0) return false;
  }
  // Asking for the DACL with a descriptor that has none is not an error: the file keeps its list.
  if (!(AInformation & DACL_SECURITY_INFORMATION) || !ADescripteur->DaclPresente) return true;
  struct stat st{};
  if (stat(chemin.c_str(), &st) != 0) return false;
  ACL acces = ADescripteur->Dacl;
  if (ADescripteur->DaclNulle) {
    // Equivalent to mode 0777. No named entry is present, so no mask is needed.
    acces.Entrees = {{TypeEntreeAcl::Proprietaire, 0, 7}, {TypeEntreeAcl::GroupeProprietaire, 0, 7},
                     {TypeEntreeAcl::Autres, 0, 7}};
  }
  if (!EcrireAclFichier(chemin, ACL_TYPE_ACCESS, acces)) return false;
  // Only folders can carry a default list, so the work ends here for anything else.
  if (!S_ISDIR(st.st_mode)) return true;
  if (ADescripteur->DaclParDefaut.Entrees.empty()) return acl_delete_def_file(chemin.c_str()) == 0;
  return EcrireAclFichier(chemin, ACL_TYPE_DEFAULT, ADescripteur->DaclParDefaut);
}

bool GetFileSecurityW(const char16_t* AChemin, SECURITY_INFORMATION AInformation, PSECURITY_DESCRIPTOR ADescripteur) {
  if (AChemin == nullptr || ADescripteur == nullptr) return Refuser();
  const std::string chemin = CheminUtf8(AChemin);
  struct stat st{};
  if (stat(chemin.c_str(), &st) != 0) return false;
  // Filled aside, so ADescripteur is replaced only once every requested part has been read.
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  if (AInformation & OWNER_SECURITY_INFORMATION) {
    sd.ProprietairePresent = true;
    sd.Proprietaire = st.st_uid;
  }
  if (AInformation & GROUP_SECURITY_INFORMATION) {
    sd.GroupePresent = true;
    sd.Groupe = st.st_gid;
  }
  if (AInformation & DACL_SECURITY_INFORMATION) {
    // DaclNulle stays false here: a null DACL written earlier reads back as three ordinary entries
    // with all rights, so the two descriptors do not compare equal.
    sd.DaclPresente = true;
    if (!LireAclFichier(chemin, ACL_TYPE_ACCESS, sd.Dacl)) return false;
    // The default list is read only for a folder; for other files DaclParDefaut stays empty.
    if (S_ISDIR(st.st_mode) && !LireAclFichier(chemin, ACL_TYPE_DEFAULT, sd.DaclParDefaut)) return false;
  }
  *ADescripteur = std::move(sd);
  return true;
}
