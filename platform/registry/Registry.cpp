/*
 * Turns registry calls into work on folders and files. An opened handle stands for a Cle entry in
 * a table (folder, rights, private or not), while the two hive handles are resolved anew at each
 * call. Opening walks the path one name at a time, checks the rights on the last folder and
 * records the entry; value and enumeration calls start from that entry through Cible. Nothing read
 * from disk is kept between calls. Writers take the key's lock file, read the values, change them
 * in memory and replace the file by a rename, in that order, while readers take no file lock.
 */
#include "platform/registry/Registry.h"

#include "platform/commun/DossierConfigurable.h"
#include "platform/commun/Utf.h"
#include "platform/registry/EcritureGroupee.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// A value file larger than this is taken as damaged rather than read.
constexpr std::size_t kTailleMaxFichier = 64u << 20;
// The longest value a key takes.
constexpr DWORD kTailleMaxValeur = 16u << 20;
// The file of a key's values; key folders never start with ".", so no key can take its name.
constexpr const char* kFichierValeurs = ".valeurs";
// The lock has a file of its own because the value file is replaced by each rename: a lock held on
// the old file would not stop a writer that opens the new one.
constexpr const char* kFichierVerrou = ".verrou";

constexpr REGSAM kAccesLecture = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
// The bit 0x20000, present in both KEY_READ and KEY_WRITE, is in neither mask, so KEY_READ
// (0x20019) asks no write access to the folder.
constexpr REGSAM kAccesEcriture = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0xD0000;  // DELETE, WRITE_DAC, WRITE_OWNER

bool MemesNoms(std::u16string_view A, std::u16string_view B) {
  // An empty view may carry a null pointer, so it is settled before ICU is called. An empty name,
  // that of the default value, equals another empty name only.
  if (A.empty() || B.empty()) return A.empty() && B.empty();
  UErrorCode e = U_ZERO_ERROR;
  // A failure reported by ICU counts as "different names".
  return u_strCaseCompare(A.data(), static_cast<int32_t>(A.size()), B.data(), static_cast<int32_t>(B.size()),
                          U_FOLD_CASE_DEFAULT, &e) == 0 &&
         U_SUCCESS(e);
}

// A key name as a folder name: "%" and "/" escaped, and a leading "." too, so that neither "..",
// nor a path, nor the value file can be named by a key.
std::string NomDossier(std::u16string_view ANom) {
  std::string r;
  const std::string utf8 = Utf8(ANom);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    // Escaping "%" itself keeps the coding reversible: a key named "%2F" becomes "%252F" and is
    // not read back as "/". The name ".." becomes "%2E.".
    if (c == '%') r += "%25";
    else if (c == '/') r += "%2F";
    else if (c == '.' && i == 0) r += "%2E";
    else r += c;
  }
  return r;
}

// The reverse of NomDossier. Just the three codes it writes are decoded, in upper case; any other
// "%" stays as it is. Decoded text is not scanned again, so "%252F" gives "%2F".
std::u16string NomCle(std::string_view ADossier) {
  std::string r;
  for (std::size_t i = 0; i < ADossier.size(); ++i) {
    // Two characters must follow the "%": in "%2F" the test is 2 < 3 and passes, in a cut "%2" it
    // is 2 < 2 and the text is kept.
    if (ADossier[i] == '%' && i + 2 < ADossier.size()) {
      const std::string_view code = ADossier.substr(i + 1, 2);
      if (code == "25") { r += '%'; i += 2; continue; }
      if (code == "2F") { r += '/'; i += 2; continue; }
      if (code == "2E") { r += '.'; i += 2; continue; }
    }
    r += ADossier[i];
  }
  return Utf16(r);
}

// Guards the handle table and the handle counter. It is held for the table access alone, never
// during file work.
std::mutex gVerrou;
TDossierConfigurable gDossier("SOLVARA_REGISTRE", "/var/lib/solvara/registre");

std::string DossierHive(HKEY AHive) {
  std::string racine = RegDossier();
  if (AHive == HKEY_LOCAL_MACHINE) return racine + "/machine";
  std::string utilisateur;
  const uid_t uid = geteuid();
  // The strings of pw point into this buffer, so the login name is copied out before the function
  // ends. When the lookup fails, for want of room too, the numeric uid names the folder.
  std::vector<char> tampon(16384);
  passwd pw{};
  passwd* resultat = nullptr;
  if (getpwuid_r(uid, &pw, tampon.data(), tampon.size(), &resultat) == 0 && resultat != nullptr) {
    utilisateur = resultat->pw_name;
  } else {
    utilisateur = std::to_string(uid);
  }
  return racine + "/utilisateurs/" + utilisateur;
}

// What a handle stands for. Callers work on a copy of it, taken under gVerrou.
struct Cle {
  std::string Dossier;
  // The rights asked for at opening, without the WOW64 bits; later calls are checked against them
  // by Cible.
  REGSAM Acces = 0;
  bool Prive = false;  // in the user's hive: its value files are the user's only
};

// Call with gVerrou held. The table is allocated once and never destroyed, so a call made while
// static objects are being destroyed still finds it.
std::unordered_map<HKEY, Cle>& Cles() {
  static auto* cles = new std::unordered_map<HKEY, Cle>;
  return *cles;
}
// Counting up without reusing numbers makes a closed handle unknown, instead of naming a key
// opened later.
HKEY gProchaineCle = 0x1000;

// The folder of an open key or a hive; false for an unknown handle.
bool DossierDe(HKEY ACle, Cle& ACleOuverte) {
  if (ACle == HKEY_LOCAL_MACHINE || ACle == HKEY_CURRENT_USER) {
    // Hives carry every right, so Cible lets them through and the file system alone decides. Prive
    // starts here and passes to each key opened below.
    ACleOuverte = Cle{DossierHive(ACle), KEY_ALL_ACCESS, ACle == HKEY_CURRENT_USER};
    return true;
  }
  std::lock_guard<std::mutex> v(gVerrou);
  auto it = Cles().find(ACle);
  if (it == Cles().end()) return false;
  // The entry is copied under the lock, so another thread may close the handle while the caller
  // goes on with its copy.
  ACleOuverte = it->second;
  return true;
}

// Pass errno before another call can change it. Codes not listed give ERROR_CANTWRITE, even when
// the failed step was a read.
LONG CodeErrno(int AErreur) {
  switch (AErreur) {
    case ENOENT:
    case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_CANTWRITE;
  }
}

// The names of a path below a key, "\" separated; empty names are skipped.
std::vector<std::u16string_view> Composants(const char16_t* ASousCle) {
  // "\A\\B\" gives "A" and "B"; a null or empty path gives no name and so means the parent itself.
  // The views point into ASousCle, which must outlive them.
  std::vector<std::u16string_view> r;
  if (ASousCle == nullptr) return r;
  std::u16string_view s(ASousCle);
  while (!s.empty()) {
    const std::size_t p = s.find(u'\\');
    const std::u16string_view nom = s.substr(0, p);
    if (!nom.empty()) r.push_back(nom);
    if (p == std::u16string_view::npos) break;
    s.remove_prefix(p + 1);
  }
  return r;
}

// The folder of the key ANom in ADossier, found without regard to case; ENOENT when none.
int SousDossier(const std::string& ADossier, std::u16string_view ANom, std::string& AResultat) {
  // The exact name is tried first: it avoids reading the folder, needs just the right to search
  // it, and wins when two folders differ only by case.
  const std::string exact = ADossier + "/" + NomDossier(ANom);
  struct stat st{};
  if (stat(exact.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    AResultat = exact;
    return 0;
  }
  DIR* d = opendir(ADossier.c_str());
  if (d == nullptr) return errno;
  int erreur = ENOENT;
  while (dirent* e = readdir(d)) {
    // Names starting with "." are the folder's own entries and the store's files, since NomDossier
    // escapes a leading dot.
    if (e->d_name[0] == '.') continue;
    if (!MemesNoms(NomCle(e->d_name), ANom)) continue;
    const std::string chemin = ADossier + "/" + e->d_name;
    if (stat(chemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      AResultat = chemin;
      erreur = 0;
      break;
    }
  }
  closedir(d);
  return erreur;
}

// Search permission is required whatever the rights asked. Any write right needs write access to
// the folder itself, because values are changed by creating and renaming files in it. AT_EACCESS
// tests the effective user, the one DossierHive names.
LONG VerifierAcces(const std::string& ADossier, REGSAM AAcces) {
  int mode = X_OK;
  if (AAcces & kAccesLecture) mode |= R_OK;
  if (AAcces & kAccesEcriture) mode |= W_OK;
  if (faccessat(AT_FDCWD, ADossier.c_str(), mode, AT_EACCESS) != 0) return CodeErrno(errno);
  return ERROR_SUCCESS;
}

// Serves both opening and creating. Folders made on the way stay in place when a later step fails,
// and the rights are checked on the last folder, not against those of the parent handle.
LONG Ouvrir(HKEY AParent, const char16_t* ASousCle, REGSAM AAcces, HKEY* ACle, bool ACreer, DWORD* ADisposition) {
  if (ACle == nullptr) return ERROR_INVALID_PARAMETER;
  *ACle = 0;
  Cle parent;
  if (!DossierDe(AParent, parent)) return ERROR_INVALID_HANDLE;
  std::string dossier = std::move(parent.Dossier);
  AAcces &= ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
  bool cree = false;
  // A hive folder may not exist yet, whereas an ordinary handle was given for a folder that did.
  if (AParent == HKEY_LOCAL_MACHINE || AParent == HKEY_CURRENT_USER) {
    struct stat st{};
    if (stat(dossier.c_str(), &st) != 0) {
      if (!ACreer) return CodeErrno(errno);
      std::error_code e;
      // Only the folders above the hive are made here; the hive is left to mkdir, which gives it
      // its mode from the start. EEXIST is accepted there because another process may create it
      // after the stat.
      std::filesystem::create_directories(std::filesystem::path(dossier).parent_path(), e);
      if (e) return CodeErrno(e.value());
      // The hive of a user is private to that user.
      if (mkdir(dossier.c_str(), AParent == HKEY_CURRENT_USER ? 0700 : 0755) != 0 && errno != EEXIST) {
        return CodeErrno(errno);
      }
      cree = true;
    }
  }
  for (std::u16string_view nom : Composants(ASousCle)) {
    std::string suivant;
    const int e = SousDossier(dossier, nom, suivant);
    if (e == ENOENT && ACreer) {
      // A new key keeps the case of the caller's text. EEXIST again means that someone else made
      // the folder in between.
      suivant = dossier + "/" + NomDossier(nom);
      if (mkdir(suivant.c_str(), 0755) != 0 && errno != EEXIST) return CodeErrno(errno);
      cree = true;
    } else if (e != 0) {
      return CodeErrno(e);
    }
    dossier = std::move(suivant);
  }
  if (const LONG r = VerifierAcces(dossier, AAcces); r != ERROR_SUCCESS) return r;
  if (ADisposition) *ADisposition = cree ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  // The lock is taken once the file work is over. Of parent only Dossier was moved away, so Prive
  // can still be read.
  std::lock_guard<std::mutex> v(gVerrou);
  const HKEY h = gProchaineCle++;
  Cles()[h] = Cle{std::move(dossier), AAcces, parent.Prive};
  *ACle = h;
  return ERROR_SUCCESS;
}

// One line of the value file in memory. The vector keeps the order of the lines, so a rewrite does
// not reorder the values.
struct Valeur {
  std::u16string Nom;
  DWORD Type = REG_NONE;
  std::string Octets;
};

// The value file: one line a value, "name <tab> type <tab> data", the name in UTF-8 with "\\",
// tab, line feed and carriage return escaped ("\\\\", "\\t", "\\n", "\\r"), the type in decimal,
// the data in upper-case hexadecimal.
std::string Echapper(std::u16string_view ANom) {
  std::string r;
  // Going byte by byte is enough: in UTF-8 the bytes of a non-ASCII character are all 0x80 or more
  // and never look like one of these four.
  for (char c : Utf8(ANom)) {
    switch (c) {
      case '\\': r += "\\\\"; break;
      case '\t': r += "\\t"; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      default: r += c;
    }
  }
  return r;
}

// The reverse of Echapper. It answers false, leaving ANom untouched, for a backslash at the end or
// before an unknown letter. Each pair is consumed together, so two backslashes and a "t" give a
// backslash and a "t", not a tab.
bool Desechapper(std::string_view ATexte, std::u16string& ANom) {
  std::string r;
  for (std::size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] != '\\') {
      r += ATexte[i];
      continue;
    }
    if (++i == ATexte.size()) return false;
    switch (ATexte[i]) {
      case '\\': r += '\\'; break;
      case 't': r += '\t'; break;
      case 'n': r += '\n'; break;
      case 'r': r += '\r'; break;
      default: return false;
    }
  }
  ANom = Utf16(r);
  return true;
}

// Lower-case digits are refused (-1), as EcrireValeurs writes upper case only.
int Chiffre(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Tabs inside a name are escaped, so the first tab does end the name. On false, AValeur may be
// partly filled and must be dropped.
bool LireLigne(std::string_view ALigne, Valeur& AValeur) {
  const std::size_t t1 = ALigne.find('\t');
  if (t1 == std::string_view::npos) return false;
  const std::size_t t2 = ALigne.find('\t', t1 + 1);
  if (t2 == std::string_view::npos) return false;
  if (!Desechapper(ALigne.substr(0, t1), AValeur.Nom)) return false;
  const std::string_view type = ALigne.substr(t1 + 1, t2 - t1 - 1);
  // Ten digits at most keep the sum far from overflowing 64 bits: 9999999999 is computed exactly,
  // then refused by the 32-bit limit below.
  if (type.empty() || type.size() > 10) return false;
  std::uint64_t t = 0;
  for (char c : type) {
    if (c < '0' || c > '9') return false;
    t = t * 10 + static_cast<unsigned>(c - '0');
  }
  if (t > 0xFFFFFFFFu) return false;
  AValeur.Type = static_cast<DWORD>(t);
  const std::string_view hexa = ALigne.substr(t2 + 1);
  // Each byte takes two digits, so an odd length is damage; no digits at all is a value with empty
  // data.
  if (hexa.size() % 2 != 0) return false;
  AValeur.Octets.resize(hexa.size() / 2);
  for (std::size_t i = 0; i < AValeur.Octets.size(); ++i) {
    const int h = Chiffre(hexa[2 * i]);
    const int l = Chiffre(hexa[2 * i + 1]);
    if (h < 0 || l < 0) return false;
    // The shift binds before the "|": "4A" gives 4 << 4 | 10, which is 0x4A.
    AValeur.Octets[i] = static_cast<char>(h << 4 | l);
  }
  return true;
}

// Reads the values of the key in ADossier; a missing file is a key without values.
LONG LireValeurs(const std::string& ADossier, std::vector<Valeur>& AValeurs) {
  AValeurs.clear();
  const std::string chemin = ADossier + "/" + kFichierValeurs;
  const int fd = open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ERROR_SUCCESS : CodeErrno(errno);
  std::string contenu;
  struct stat st{};
  LONG r = ERROR_SUCCESS;
  // The size is tested before reading so that an oversized file is not loaded, and again in the
  // loop in case the file grows meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kTailleMaxFichier) {
    r = ERROR_BADDB;
  } else {
    char tampon[65536];
    for (;;) {
      const ssize_t n = read(fd, tampon, sizeof tampon);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) { r = CodeErrno(errno); break; }
      if (n == 0) break;
      contenu.append(tampon, static_cast<std::size_t>(n));
      if (contenu.size() > kTailleMaxFichier) { r = ERROR_BADDB; break; }
    }
  }
  close(fd);
  if (r != ERROR_SUCCESS) return r;
  std::string_view reste(contenu);
  while (!reste.empty()) {
    const std::size_t fin = reste.find('\n');
    // Each line must end with a line feed, so a file cut short within a line is reported as
    // damaged. Callers stop on that error, before any rewrite.
    if (fin == std::string_view::npos) return ERROR_BADDB;
    Valeur v;
    if (!LireLigne(reste.substr(0, fin), v)) return ERROR_BADDB;
    AValeurs.push_back(std::move(v));
    reste.remove_prefix(fin + 1);
  }
  return ERROR_SUCCESS;
}

// Call with the key's TVerrouCle held. The whole text is built first, written to a temporary file
// in the same folder, then renamed over the value file; a failure before the rename leaves the old
// values in place. A REG_DWORD "N" holding 1 in little-endian order becomes "N", tab, "4", tab,
// "01000000".
LONG EcrireValeurs(const std::string& ADossier, bool APrive, const std::vector<Valeur>& AValeurs) {
  static const char kHexa[] = "0123456789ABCDEF";
  std::string contenu;
  for (const Valeur& v : AValeurs) {
    contenu += Echapper(v.Nom);
    contenu += '\t';
    contenu += std::to_string(v.Type);
    contenu += '\t';
    for (char c : v.Octets) {
      // Without the cast a byte such as 0xE9 could be a negative char and index before the table;
      // with it, 0xE9 gives "E" then "9".
      contenu += kHexa[static_cast<unsigned char>(c) >> 4];
      contenu += kHexa[static_cast<unsigned char>(c) & 15];
    }
    contenu += '\n';
  }
  const std::string chemin = ADossier + "/" + kFichierValeurs;
  // The process number separates processes, not threads: two threads writing one key would share
  // this name, and the lock file keeps them apart.
  const std::string temporaire = chemin + ".tmp" + std::to_string(getpid());
  const mode_t droits = APrive ? 0600 : 0644;
  // O_NOFOLLOW makes the open fail on a symbolic link of that name instead of writing to its
  // target.
  const int fd = open(temporaire.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, droits);
  if (fd < 0) return CodeErrno(errno);
  // A temporary file left by a killed writer keeps its mode through O_TRUNC: set it again.
  if (fchmod(fd, droits) != 0) {
    const int erreur = errno;
    close(fd);
    unlink(temporaire.c_str());
    return CodeErrno(erreur);
  }
  std::size_t ecrit = 0;
  // write may take only part of the text, so the loop goes on from the bytes already written.
  while (ecrit < contenu.size()) {
    const ssize_t n = write(fd, contenu.data() + ecrit, contenu.size() - ecrit);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    ecrit += static_cast<std::size_t>(n);
  }
  // The data is forced to disk before the rename, lest a crash leave the final name on a file
  // whose content was not yet stored.
  const bool ok = ecrit == contenu.size() && fsync(fd) == 0;
  // Saved here because close may change errno.
  const int erreur = errno;
  close(fd);
  if (!ok || rename(temporaire.c_str(), chemin.c_str()) != 0) {
    const LONG r = ok ? CodeErrno(errno) : CodeErrno(erreur);
    unlink(temporaire.c_str());
    return r;
  }
  return ERROR_SUCCESS;
}

// Holds the key's lock file while its values are rewritten, so writers of several processes
// never lose each other's values.
class TVerrouCle {
 public:
  explicit TVerrouCle(const std::string& ADossier) {
    const std::string chemin = ADossier + "/" + kFichierVerrou;
    // Each object opens the file for itself, so flock also excludes other threads of this process,
    // not just other processes.
    FDescripteur = open(chemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (FDescripteur < 0) {
      FErreur = CodeErrno(errno);
      return;
    }
    // Waits as long as another writer holds the lock; a signal merely restarts the wait. The
    // constructor cannot answer a code, so callers must test Erreur() before touching the values.
    while (flock(FDescripteur, LOCK_EX) != 0) {
      if (errno != EINTR) {
        FErreur = CodeErrno(errno);
        break;
      }
    }
  }
  ~TVerrouCle() {
    // Closing the descriptor releases the lock. The file stays: were it removed, a waiting writer
    // and a newcomer could each lock a different file of the same name.
    if (FDescripteur >= 0) close(FDescripteur);
  }
  TVerrouCle(const TVerrouCle&) = delete;
  TVerrouCle& operator=(const TVerrouCle&) = delete;
  LONG Erreur() const { return FErreur; }

 private:
  int FDescripteur = -1;
  LONG FErreur = ERROR_SUCCESS;
};

// Finds the key and checks the right asked for.
LONG Cible(HKEY ACle, REGSAM ADroit, Cle& ACible) {
  if (!DossierDe(ACle, ACible)) return ERROR_INVALID_HANDLE;
  // Every bit of ADroit must have been asked for at opening: a handle opened with KEY_READ cannot
  // set a value, even if the folder is writable.
  if ((ACible.Acces & ADroit) != ADroit) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// The names of the sub-keys of the key in ADossier, in the registry's order: without regard to
// case (then by their exact text, so that the order never depends on the file system's).
LONG SousCles(const std::string& ADossier, std::vector<std::u16string>& ANoms) {
  ANoms.clear();
  DIR* d = opendir(ADossier.c_str());
  if (d == nullptr) return CodeErrno(errno);
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    struct stat st{};
    const std::string chemin = ADossier + "/" + e->d_name;
    // stat follows symbolic links, so a link to a folder is listed as a key, just as SousDossier
    // accepts it.
    if (stat(chemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ANoms.push_back(NomCle(e->d_name));
  }
  closedir(d);
  std::sort(ANoms.begin(), ANoms.end(), [](const std::u16string& A, const std::u16string& B) {
    UErrorCode e = U_ZERO_ERROR;
    const int32_t c = u_strCaseCompare(A.data(), static_cast<int32_t>(A.size()), B.data(), static_cast<int32_t>(B.size()),
                                       U_FOLD_CASE_DEFAULT, &e);
    // The exact text decides between names equal but for case, giving the same order on each call.
    return c != 0 ? c < 0 : A < B;
  });
  return ERROR_SUCCESS;
}

// Gives the first match, or end(). The iterator is valid until the vector next changes.
std::vector<Valeur>::iterator Chercher(std::vector<Valeur>& AValeurs, std::u16string_view ANom) {
  for (auto it = AValeurs.begin(); it != AValeurs.end(); ++it) {
    if (MemesNoms(it->Nom, ANom)) return it;
  }
  return AValeurs.end();
}

}  // namespace

// Keys already open keep the folder path stored in their Cle; the hive handles ask RegDossier()
// again at each call.
void RegDefinirDossier(const std::string& ADossier) { gDossier.Definir(ADossier); }

std::string RegDossier() { return gDossier.Dossier(); }

LONG RegOpenKeyExW(HKEY AParent, const char16_t* ASousCle, DWORD AOptions, REGSAM AAcces, HKEY* ACle) {
  if (AOptions != 0) return ERROR_INVALID_PARAMETER;
  return Ouvrir(AParent, ASousCle, AAcces, ACle, false, nullptr);
}

LONG RegCreateKeyExW(HKEY AParent, const char16_t* ASousCle, REGSAM AAcces, HKEY* ACle, DWORD* ADisposition) {
  return Ouvrir(AParent, ASousCle, AAcces, ACle, true, ADisposition);
}

LONG RegCloseKey(HKEY ACle) {
  // Hive handles are not in the table, so closing one does nothing and succeeds. Closing another
  // handle twice gives ERROR_INVALID_HANDLE.
  if (ACle == HKEY_LOCAL_MACHINE || ACle == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> v(gVerrou);
  return Cles().erase(ACle) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegEnumKeyExW(HKEY ACle, DWORD AIndex, char16_t* ANom, DWORD* ATailleNom, DWORD* AReserve, char16_t* AClasse,
                   DWORD* ATailleClasse, void* ADerniereEcriture) {
  (void)ADerniereEcriture;
  if (ANom == nullptr || ATailleNom == nullptr || AReserve != nullptr) return ERROR_INVALID_PARAMETER;
  Cle cle;
  if (const LONG r = Cible(ACle, KEY_ENUMERATE_SUB_KEYS, cle); r != ERROR_SUCCESS) return r;
  std::vector<std::u16string> noms;
  // The folder is read and sorted again at each call, so AIndex counts in the present set of keys:
  // one created or removed between two calls shifts the names after it.
  if (const LONG r = SousCles(cle.Dossier, noms); r != ERROR_SUCCESS) return r;
  if (AIndex >= noms.size()) return ERROR_NO_MORE_ITEMS;
  const std::u16string& nom = noms[AIndex];
  // The terminating zero needs room too: "Abc" has 3 characters, so a room of 3 is refused and 4
  // is enough. On refusal ATailleNom is left unchanged.
  if (*ATailleNom <= nom.size()) return ERROR_MORE_DATA;
  std::copy(nom.begin(), nom.end(), ANom);
  ANom[nom.size()] = u'\0';
  *ATailleNom = static_cast<DWORD>(nom.size());
  if (AClasse != nullptr && ATailleClasse != nullptr && *ATailleClasse > 0) AClasse[0] = u'\0';
  if (ATailleClasse != nullptr) *ATailleClasse = 0;
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY ACle, const char16_t* ANom, DWORD* AReserve, DWORD* AType, BYTE* AData, DWORD* ATaille) {
  if (AReserve != nullptr) return ERROR_INVALID_PARAMETER;
  if (AData != nullptr && ATaille == nullptr) return ERROR_INVALID_PARAMETER;
  Cle cle;
  if (const LONG r = Cible(ACle, KEY_QUERY_VALUE, cle); r != ERROR_SUCCESS) return r;
  std::vector<Valeur> valeurs;
  if (const LONG r = LireValeurs(cle.Dossier, valeurs); r != ERROR_SUCCESS) return r;
  auto it = Chercher(valeurs, ANom ? std::u16string_view(ANom) : std::u16string_view());
  if (it == valeurs.end()) return ERROR_FILE_NOT_FOUND;
  if (AType) *AType = it->Type;
  const auto taille = static_cast<DWORD>(it->Octets.size());
  // With neither buffer nor size, the call just tells whether the value exists and, through AType,
  // its type.
  if (ATaille == nullptr) return ERROR_SUCCESS;
  if (AData == nullptr) {
    *ATaille = taille;
    return ERROR_SUCCESS;
  }
  // Nothing is copied into a buffer that is too small, but AType has already been filled.
  if (*ATaille < taille) {
    *ATaille = taille;
    return ERROR_MORE_DATA;
  }
  std::memcpy(AData, it->Octets.data(), taille);
  *ATaille = taille;
  return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY ACle, const char16_t* ANom, DWORD AReserve, DWORD AType, const BYTE* AData, DWORD ATaille) {
  if (AReserve != 0 || (AData == nullptr && ATaille != 0) || ATaille > kTailleMaxValeur) return ERROR_INVALID_PARAMETER;
  TValeurRegistre valeur{ANom ? std::u16string(ANom) : std::u16string(), AType, {}};
  valeur.Octets.assign(reinterpret_cast<const char*>(AData), ATaille);
  // A single value takes the path of a group of one, so locking and replacement are written once.
  return RegSetValuesEnsemble(ACle, {valeur});
}

LONG RegSetValuesEnsemble(HKEY ACle, const std::vector<TValeurRegistre>& AValeurs) {
  // Every size is checked before the lock is taken, so one value that is too long leaves the whole
  // group unwritten.
  for (const TValeurRegistre& v : AValeurs)
    if (v.Octets.size() > kTailleMaxValeur) return ERROR_INVALID_PARAMETER;
  Cle cle;
  if (const LONG r = Cible(ACle, KEY_SET_VALUE, cle); r != ERROR_SUCCESS) return r;
  // The lock comes before the read and lasts until the function returns; reading first would let
  // another writer's change be overwritten with older values.
  TVerrouCle verrou(cle.Dossier);
  if (verrou.Erreur() != ERROR_SUCCESS) return verrou.Erreur();
  std::vector<Valeur> valeurs;
  if (const LONG r = LireValeurs(cle.Dossier, valeurs); r != ERROR_SUCCESS) return r;
  for (const TValeurRegistre& v : AValeurs) {
    auto it = Chercher(valeurs, v.Nom);
    // A new value goes last, and insert returns an iterator that is valid even if the vector
    // moved. A name given twice in AValeurs finds its first entry here, so the later data wins.
    if (it == valeurs.end()) it = valeurs.insert(valeurs.end(), Valeur{v.Nom, REG_NONE, {}});
    // Type and data change but Nom does not: writing "abc" over "Abc" keeps "Abc".
    it->Type = v.Type;
    it->Octets = v.Octets;
  }
  return EcrireValeurs(cle.Dossier, cle.Prive, valeurs);
}

LONG RegDeleteValueW(HKEY ACle, const char16_t* ANom) {
  Cle cle;
  if (const LONG r = Cible(ACle, KEY_SET_VALUE, cle); r != ERROR_SUCCESS) return r;
  TVerrouCle verrou(cle.Dossier);
  if (verrou.Erreur() != ERROR_SUCCESS) return verrou.Erreur();
  std::vector<Valeur> valeurs;
  if (const LONG r = LireValeurs(cle.Dossier, valeurs); r != ERROR_SUCCESS) return r;
  auto it = Chercher(valeurs, ANom ? std::u16string_view(ANom) : std::u16string_view());
  // Leaves without writing, and the destructor of verrou releases the lock.
  if (it == valeurs.end()) return ERROR_FILE_NOT_FOUND;
  valeurs.erase(it);
  // Removing the last value leaves an empty value file, which LireValeurs reads as a key without
  // values.
  return EcrireValeurs(cle.Dossier, cle.Prive, valeurs);
}
