/*
 * Keeps certificates as PEM files in folders and hands them out as counted contexts. A store
 * handle is only a key into a map guarded by gVerrou, which gives the folder and its read-only
 * mark; the certificate files are read and written after the lock is released. Enumeration and
 * search both go through Suivant, which reads the folder afresh on each call and takes the
 * previous certificate's thumbprint as its position. The same thumbprint names the key file, which
 * LireCle matches against the certificate before a provider receives the key.
 */
#include "platform/security/Certificates.h"
#include "platform/commun/DossierConfigurable.h"
#include "platform/commun/Utf.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/security/SecurityInterne.h"

// Owns one reference to the X509 and frees it with the last count. Empreinte is computed once, in
// NouveauContexte, and serves as file name, sort key and search key, so it must not change
// afterwards. Compteur starts at 1 for the receiver and is mutable because callers hold const
// pointers.
struct CERT_CONTEXT {
  X509* Certificat = nullptr;
  std::array<unsigned char, 20> Empreinte{};
  mutable std::atomic<int> Compteur{1};
  ~CERT_CONTEXT() { X509_free(Certificat); }
};

namespace {

// Anything larger is no certificate file.
constexpr long kTailleMaxFichier = 1 << 20;

// Guards Magasins() and gProchainMagasin; every access to either takes it first.
std::mutex gVerrou;
TDossierConfigurable gDossier("SOLVARA_CERTIFICATS", "/var/lib/solvara/certificats");

struct Magasin {
  std::string Dossier;
  bool LectureSeule = false;
};

// The map is allocated once and never destroyed, so a call made while static objects are being
// torn down still finds it.
std::unordered_map<HCERTSTORE, Magasin>& Magasins() {
  static auto* m = new std::unordered_map<HCERTSTORE, Magasin>;
  return *m;
}
// Handles count up from here and are not reused after a close, so a stale handle is not taken for
// a newer store. 0 stays free to mean failure.
HCERTSTORE gProchainMagasin = 0x1000;

// Always answers false, so a caller can write "return Erreur(EINVAL)", or "return Erreur(EINVAL),
// 0" where the result is a handle, a count or a pointer.
bool Erreur(int AErrno) {
  errno = AErrno;
  return false;
}

// Two digits a byte, high half first: 0xA7 becomes "A7". Since '0'-'9' sort before 'A'-'F',
// comparing two results gives the same order as comparing the bytes, which Suivant relies on.
std::string Hexa(const std::array<unsigned char, 20>& AOctets) {
  static const char kHexa[] = "0123456789ABCDEF";
  std::string r;
  for (unsigned char o : AOctets) {
    r += kHexa[o >> 4];
    r += kHexa[o & 15];
  }
  return r;
}

// A new context taking over ACertificat (one reference); null when its thumbprint cannot be made.
CERT_CONTEXT* NouveauContexte(X509* ACertificat) {
  auto* c = new CERT_CONTEXT;
  c->Certificat = ACertificat;
  unsigned int n = 0;
  // On failure the delete also frees ACertificat, so the caller has given it up in both cases and
  // must not free it again.
  if (X509_digest(ACertificat, EVP_sha1(), c->Empreinte.data(), &n) != 1 || n != 20) {
    delete c;
    errno = EINVAL;
    return nullptr;
  }
  return c;
}

// A certificate from PEM or DER bytes.
X509* LireCertificat(const void* AOctets, std::size_t ATaille) {
  // The upper bound also keeps the casts to int and long below from overflowing.
  if (ATaille == 0 || ATaille > static_cast<std::size_t>(kTailleMaxFichier)) return nullptr;
  BIO* bio = BIO_new_mem_buf(AOctets, static_cast<int>(ATaille));
  if (bio == nullptr) return nullptr;
  X509* x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (x == nullptr) {
    // d2i_X509 moves the pointer it is given, hence the separate p.
    const auto* p = static_cast<const unsigned char*>(AOctets);
    x = d2i_X509(nullptr, &p, static_cast<long>(ATaille));
  }
  // A DER certificate leaves the errors of the failed PEM attempt in OpenSSL's queue; they are
  // dropped so that a later call does not find them.
  ERR_clear_error();
  return x;
}

bool LireFichier(const std::string& AChemin, std::string& AContenu) {
  const int fd = open(AChemin.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  // Only regular files are read: a directory, pipe or device in the folder is refused with EINVAL.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kTailleMaxFichier;
  if (!ok) errno = EINVAL;
  AContenu.clear();
  char tampon[16384];
  while (ok) {
    const ssize_t n = read(fd, tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) { ok = false; break; }
    if (n == 0) break;
    AContenu.append(tampon, static_cast<std::size_t>(n));
    // The size is checked again while reading, because the file may have grown since fstat.
    if (AContenu.size() > static_cast<std::size_t>(kTailleMaxFichier)) ok = Erreur(EINVAL);
  }
  // close may change errno, so the cause of a failed read is kept across it.
  const int erreur = errno;
  close(fd);
  errno = erreur;
  return ok;
}

// An empty string means failure; the callers test for it. The text is copied out before BIO_free
// releases the memory that p points into.
std::string Pem(X509* ACertificat) {
  BIO* bio = BIO_new(BIO_s_mem());
  std::string r;
  if (bio != nullptr && PEM_write_bio_X509(bio, ACertificat) == 1) {
    char* p = nullptr;
    const long n = BIO_get_mem_data(bio, &p);
    r.assign(p, static_cast<std::size_t>(n));
  }
  BIO_free(bio);
  return r;
}

// Copies the entry under the lock, so the caller can work on the files without holding it. A store
// closed meanwhile does not disturb a call already under way.
bool DossierDuMagasin(HCERTSTORE AMagasin, Magasin& AResultat) {
  std::lock_guard<std::mutex> v(gVerrou);
  auto it = Magasins().find(AMagasin);
  if (it == Magasins().end()) return Erreur(EBADF);
  AResultat = it->second;
  return true;
}

// The certificates of a store, in the order of their file names (their thumbprints).
std::vector<CERT_CONTEXT*> Charger(const std::string& ADossier) {
  std::vector<std::string> noms;
  // A folder that cannot be opened gives an empty list, the same as an empty store.
  if (DIR* d = opendir(ADossier.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string_view nom(e->d_name);
      // Requires the name to end in ".pem", which leaves out the temporary files of
      // CertAddCertificateContextToStore, as they end in ".tmp" and a process number.
      if (nom.size() > 4 && nom.ends_with(".pem") && nom[0] != '.') noms.emplace_back(nom);
    }
    closedir(d);
  }
  std::sort(noms.begin(), noms.end());
  std::vector<CERT_CONTEXT*> r;
  std::string contenu;
  for (const std::string& nom : noms) {
    // A file that is no certificate is passed over.
    if (!LireFichier(ADossier + "/" + nom, contenu)) continue;
    if (X509* x = LireCertificat(contenu.data(), contenu.size())) {
      // When no context can be made, x has already been freed by NouveauContexte.
      if (CERT_CONTEXT* c = NouveauContexte(x)) r.push_back(c);
    }
  }
  return r;
}

// Frees all the contexts but the one at index ASauf; the default matches no index, so all of them
// go.
void Liberer(std::vector<CERT_CONTEXT*>& AContextes, std::size_t ASauf = SIZE_MAX) {
  for (std::size_t i = 0; i < AContextes.size(); ++i) {
    if (i != ASauf) CertFreeCertificateContext(AContextes[i]);
  }
}

// The first certificate after APrecedent (by thumbprint) that satisfies ACritere.
template <class F>
PCCERT_CONTEXT Suivant(HCERTSTORE AMagasin, PCCERT_CONTEXT APrecedent, F&& ACritere) {
  Magasin m;
  const bool ok = DossierDuMagasin(AMagasin, m);
  std::string apres;
  if (APrecedent != nullptr) {
    // The thumbprint is copied before the context is freed, since that may be its last reference.
    // The free happens even when the store is unknown, because the caller has handed APrecedent
    // over in every case.
    apres = Hexa(APrecedent->Empreinte);
    CertFreeCertificateContext(APrecedent);
  }
  if (!ok) return nullptr;
  std::vector<CERT_CONTEXT*> tous = Charger(m.Dossier);
  // Sorted by the real thumbprints, not the file names: a file placed by hand may bear another
  // name, and the skip below needs this order.
  std::sort(tous.begin(), tous.end(), [](CERT_CONTEXT* A, CERT_CONTEXT* B) { return A->Empreinte < B->Empreinte; });
  for (std::size_t i = 0; i < tous.size(); ++i) {
    // With thumbprints starting 0A, 3F and B2 and a previous one of 3F, the first two are skipped
    // and B2 is tested. The previous file need not exist any more, and two files holding the same
    // certificate are not answered one after the other.
    if (!apres.empty() && Hexa(tous[i]->Empreinte) <= apres) continue;
    if (ACritere(tous[i])) {
      // The context at i keeps its single reference, which passes to the caller.
      Liberer(tous, i);
      return tous[i];
    }
  }
  Liberer(tous);
  errno = ENOENT;
  return nullptr;
}

// Folds case so that texts can be compared without regard to it. One UTF-16 unit can fold to as
// many as three, as some ligatures do, hence the size times three; the extra unit keeps the buffer
// from being empty.
std::u16string Plier(const std::u16string& ATexte) {
  std::u16string r(ATexte.size() * 3 + 1, u'\0');
  UErrorCode e = U_ZERO_ERROR;
  const int32_t n = u_strFoldCase(r.data(), static_cast<int32_t>(r.size()), ATexte.data(),
                                  static_cast<int32_t>(ATexte.size()), U_FOLD_CASE_DEFAULT, &e);
  r.resize(U_SUCCESS(e) ? static_cast<std::size_t>(n) : 0);
  return r;
}

std::string NomSujet(PCCERT_CONTEXT AContexte, DWORD AType) {
  const X509_NAME* nom = X509_get_subject_name(AContexte->Certificat);
  std::string r;
  for (int i = 0; i < X509_NAME_entry_count(nom); ++i) {
    const X509_NAME_ENTRY* e = X509_NAME_get_entry(nom, i);
    unsigned char* valeur = nullptr;
    const int n = ASN1_STRING_to_UTF8(&valeur, X509_NAME_ENTRY_get_data(e));
    // An entry whose value cannot be turned into UTF-8 is left out, and the others are still
    // listed.
    if (n < 0) continue;
    if (!r.empty()) r += ", ";
    const ASN1_OBJECT* objet = X509_NAME_ENTRY_get_object(e);
    if (AType == CERT_OID_NAME_STR) {
      char oid[128];
      OBJ_obj2txt(oid, sizeof oid, objet, 1);
      r += oid;
      r += '=';
    } else if (AType == CERT_X500_NAME_STR) {
      const int nid = OBJ_obj2nid(objet);
      // Windows writes S and E where OpenSSL's short names are ST and emailAddress. An attribute
      // unknown to OpenSSL is shown by its dotted number.
      const char* court = nid == NID_stateOrProvinceName ? "S"
                          : nid == NID_pkcs9_emailAddress ? "E"
                          : nid != NID_undef ? OBJ_nid2sn(nid) : nullptr;
      char oid[128];
      if (court == nullptr) {
        OBJ_obj2txt(oid, sizeof oid, objet, 1);
        court = oid;
      }
      r += court;
      r += '=';
    }
    r.append(reinterpret_cast<char*>(valeur), static_cast<std::size_t>(n));
    OPENSSL_free(valeur);
  }
  return r;
}

std::string Utilisateur() {
  std::vector<char> tampon(16384);
  passwd pw{};
  passwd* resultat = nullptr;
  // The effective user decides, so a process that has switched users opens the stores of the user
  // it acts as. Without a password entry the number itself names the folder, such as "1000".
  const uid_t uid = geteuid();
  if (getpwuid_r(uid, &pw, tampon.data(), tampon.size(), &resultat) == 0 && resultat != nullptr) return resultat->pw_name;
  return std::to_string(uid);
}

// The caller owns the returned key and frees it with EVP_PKEY_free. Null comes with errno: that of
// the file when it cannot be read, EINVAL when it holds no usable key.
EVP_PKEY* LireCle(PCCERT_CONTEXT AContexte) {
  std::string contenu;
  if (!LireFichier(CertKeyContainerPath(AContexte), contenu)) return nullptr;
  BIO* bio = BIO_new_mem_buf(contenu.data(), static_cast<int>(contenu.size()));
  EVP_PKEY* cle = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bio);
  // The key text is wiped before the string gives its memory back.
  OPENSSL_cleanse(contenu.data(), contenu.size());
  ERR_clear_error();
  if (cle == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  // The file is found by name alone, so this check is what ties the key to the certificate: a file
  // holding another key is refused.
  if (X509_check_private_key(AContexte->Certificat, cle) != 1) {
    ERR_clear_error();
    EVP_PKEY_free(cle);
    errno = EINVAL;
    return nullptr;
  }
  return cle;
}

}  // namespace

void CertDefinirDossier(const std::string& ADossier) { gDossier.Definir(ADossier); }

std::string CertDossier() { return gDossier.Dossier(); }

HCERTSTORE CertOpenSystemStoreW(const char16_t* ANom, DWORD AFlags) {
  if (ANom == nullptr || *ANom == 0) return Erreur(EINVAL), 0;
  const std::string nom = CheminUtf8(ANom);
  // The name becomes the last part of a path; these cases would lead out of the folder of the
  // machine or the user.
  if (nom.find('/') != std::string::npos || nom == "." || nom == "..") return Erreur(EINVAL), 0;
  // The machine wins when both locations are given; with neither, the call fails.
  const bool machine = (AFlags & CERT_SYSTEM_STORE_LOCAL_MACHINE) != 0;
  if (!machine && !(AFlags & CERT_SYSTEM_STORE_CURRENT_USER)) return Erreur(EINVAL), 0;
  const std::string dossier =
      CertDossier() + (machine ? "/machine/" : "/utilisateurs/" + Utilisateur() + "/") + nom;
  struct stat st{};
  if (stat(dossier.c_str(), &st) != 0) {
    // Only a missing folder may be created. Any other failure of stat, such as a denied access, is
    // reported with its own errno.
    if (errno != ENOENT || (AFlags & CERT_STORE_OPEN_EXISTING_FLAG)) return 0;
    std::error_code e;
    std::filesystem::create_directories(dossier, e);
    if (e) return Erreur(e.value()), 0;
  } else if (!S_ISDIR(st.st_mode)) {
    return Erreur(ENOTDIR), 0;
  }
  std::lock_guard<std::mutex> v(gVerrou);
  const HCERTSTORE h = gProchainMagasin++;
  // The read-only mark belongs to this handle, not to the folder: the same store can be opened
  // again for writing.
  Magasins()[h] = Magasin{dossier, (AFlags & CERT_STORE_READONLY_FLAG) != 0};
  return h;
}

// Forgets the handle only. Contexts obtained through it stay valid, as each holds its own
// certificate.
bool CertCloseStore(HCERTSTORE AMagasin) {
  std::lock_guard<std::mutex> v(gVerrou);
  return Magasins().erase(AMagasin) == 1 ? true : Erreur(EBADF);
}

// Each step reads the whole folder again, so certificates added during the loop appear if their
// thumbprint lies after the current one.
PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE AMagasin, PCCERT_CONTEXT APrecedent) {
  return Suivant(AMagasin, APrecedent, [](CERT_CONTEXT*) { return true; });
}

PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE AMagasin, DWORD AEncodage, DWORD AFlags, DWORD ATypeRecherche,
                                          const void* APara, PCCERT_CONTEXT APrecedent) {
  if (APara == nullptr) {
    // The failing paths free APrecedent too, so a caller looping with the last result never frees
    // it itself.
    if (APrecedent) CertFreeCertificateContext(APrecedent);
    return Erreur(EINVAL), nullptr;
  }
  if (ATypeRecherche == CERT_FIND_SHA1_HASH) {
    std::array<unsigned char, 20> cherchee{};
    std::memcpy(cherchee.data(), APara, cherchee.size());
    return Suivant(AMagasin, APrecedent, [&](CERT_CONTEXT* C) { return C->Empreinte == cherchee; });
  }
  if (ATypeRecherche == CERT_FIND_SUBJECT_STR_W) {
    // Both sides are folded before the comparison, so "dupont" finds "DUPONT". An empty text is
    // contained in every subject and so matches each certificate.
    const std::u16string cherche = Plier(static_cast<const char16_t*>(APara));
    return Suivant(AMagasin, APrecedent, [&](CERT_CONTEXT* C) {
      return Plier(Utf16(NomSujet(C, CERT_SIMPLE_NAME_STR))).find(cherche) != std::u16string::npos;
    });
  }
  if (APrecedent) CertFreeCertificateContext(APrecedent);
  return Erreur(ENOTSUP), nullptr;
}

bool CertAddCertificateContextToStore(HCERTSTORE AMagasin, PCCERT_CONTEXT AContexte, DWORD ADisposition,
                                      PCCERT_CONTEXT* AAjoute) {
  if (AAjoute) *AAjoute = nullptr;
  if (AContexte == nullptr) return Erreur(EINVAL);
  Magasin m;
  if (!DossierDuMagasin(AMagasin, m)) return false;
  if (m.LectureSeule) return Erreur(EACCES);
  const std::string chemin = m.Dossier + "/" + Hexa(AContexte->Empreinte) + ".pem";
  // The thumbprint names the file, so an existing file means that the certificate is already
  // stored. The two other dispositions both replace it.
  if (ADisposition == CERT_STORE_ADD_NEW && access(chemin.c_str(), F_OK) == 0) return Erreur(EEXIST);
  if (ADisposition != CERT_STORE_ADD_NEW && ADisposition != CERT_STORE_ADD_REPLACE_EXISTING &&
      ADisposition != CERT_STORE_ADD_ALWAYS) {
    return Erreur(EINVAL);
  }
  const std::string pem = Pem(AContexte->Certificat);
  if (pem.empty()) return Erreur(EINVAL);
  // The text goes to a temporary file, is flushed to disk and only then renamed over the final
  // name, so a reader sees the old file or the whole new one, never a part. It lies in the same
  // folder because rename cannot cross file systems.
  const std::string temporaire = chemin + ".tmp" + std::to_string(getpid());
  const int fd = open(temporaire.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size()) && fsync(fd) == 0;
  int erreur = errno;
  close(fd);
  ok = ok && rename(temporaire.c_str(), chemin.c_str()) == 0;
  if (!ok) {
    // Saved before unlink, which may change errno.
    erreur = errno;
    unlink(temporaire.c_str());
    return Erreur(erreur);
  }
  // The caller receives a further reference to the same context, to be freed separately from
  // AContexte.
  if (AAjoute) *AAjoute = CertDuplicateCertificateContext(AContexte);
  return true;
}

PCCERT_CONTEXT CertDuplicateCertificateContext(PCCERT_CONTEXT AContexte) {
  // Relaxed order is enough: the caller already holds a reference, so the context cannot vanish
  // during the call.
  if (AContexte != nullptr) AContexte->Compteur.fetch_add(1, std::memory_order_relaxed);
  return AContexte;
}

bool CertFreeCertificateContext(PCCERT_CONTEXT AContexte) {
  if (AContexte == nullptr) return true;
  // fetch_sub answers the count before the decrease, so 1 marks the last holder. The
  // acquire-release order makes the other threads' uses of the context complete before the delete.
  if (AContexte->Compteur.fetch_sub(1, std::memory_order_acq_rel) == 1) delete AContexte;
  return true;
}

bool CertSerializeCertificateStoreElement(PCCERT_CONTEXT AContexte, DWORD AFlags, BYTE* AElement, DWORD* ATaille) {
  if (AContexte == nullptr || ATaille == nullptr || AFlags != 0) return Erreur(EINVAL);
  const std::string pem = Pem(AContexte->Certificat);
  if (pem.empty()) return Erreur(EINVAL);
  const auto taille = static_cast<DWORD>(pem.size());
  // A null buffer asks for the size; one that is too small fails with ENOSPC and also receives the
  // size needed. The size covers the PEM text without a terminating null.
  if (AElement == nullptr) {
    *ATaille = taille;
    return true;
  }
  if (*ATaille < taille) {
    *ATaille = taille;
    return Erreur(ENOSPC);
  }
  std::memcpy(AElement, pem.data(), taille);
  *ATaille = taille;
  return true;
}

bool CertAddSerializedElementToStore(HCERTSTORE AMagasin, const BYTE* AElement, DWORD ATaille, DWORD ADisposition,
                                     DWORD AFlags, DWORD ACTypes, DWORD* AType, PCCERT_CONTEXT* AContexte) {
  if (AContexte) *AContexte = nullptr;
  if (AMagasin != 0 || AElement == nullptr || !(ACTypes & CERT_STORE_CERTIFICATE_CONTEXT_FLAG)) return Erreur(EINVAL);
  X509* x = LireCertificat(AElement, ATaille);
  if (x == nullptr) return Erreur(EINVAL);
  CERT_CONTEXT* c = NouveauContexte(x);
  // x is not freed here: NouveauContexte has done so.
  if (c == nullptr) return false;
  if (AType) *AType = CERT_STORE_CERTIFICATE_CONTEXT;
  // Without a place to put it, the new context is freed at once and the call only tells whether
  // the element can be read.
  if (AContexte) *AContexte = c;
  else CertFreeCertificateContext(c);
  return true;
}

DWORD CertNameToStrW(PCCERT_CONTEXT AContexte, DWORD ATypeChaine, char16_t* AChaine, DWORD ATaille) {
  if (AContexte == nullptr) return Erreur(EINVAL), 0;
  const std::u16string texte = Utf16(NomSujet(AContexte, ATypeChaine));
  const auto besoin = static_cast<DWORD>(texte.size() + 1);
  if (AChaine == nullptr || ATaille == 0) return besoin;
  // Too small a buffer gets a shortened text, not an error. For "FR, Test" besoin is 9; with room
  // for 5, n is min(8, 4) = 4, so "FR, " and the null are written and 5 is answered. ATaille is
  // not 0 here, so the subtraction cannot wrap.
  const DWORD n = std::min<DWORD>(besoin - 1, ATaille - 1);
  std::memcpy(AChaine, texte.data(), n * sizeof(char16_t));
  AChaine[n] = 0;
  return n + 1;
}

bool CertGetEnhancedKeyUsage(PCCERT_CONTEXT AContexte, DWORD AFlags, std::vector<std::string>& AUsages) {
  // Cleared first, so the usages of an earlier call do not remain after a failure.
  AUsages.clear();
  if (AContexte == nullptr) return Erreur(EINVAL);
  int critique = 0;
  auto* usages = static_cast<EXTENDED_KEY_USAGE*>(
      X509_get_ext_d2i(AContexte->Certificat, NID_ext_key_usage, &critique, nullptr));
  if (usages == nullptr) {
    ERR_clear_error();
    return Erreur(ENOENT);
  }
  for (int i = 0; i < sk_ASN1_OBJECT_num(usages); ++i) {
    char oid[128];
    // The 1 asks for the dotted number even where OpenSSL knows a name, so the result can be
    // compared with the szOID constants.
    if (OBJ_obj2txt(oid, sizeof oid, sk_ASN1_OBJECT_value(usages, i), 1) > 0) AUsages.emplace_back(oid);
  }
  EXTENDED_KEY_USAGE_free(usages);
  return true;
}

bool CertGetValidity(PCCERT_CONTEXT AContexte, std::int64_t* ADebut, std::int64_t* AFin) {
  if (AContexte == nullptr || ADebut == nullptr || AFin == nullptr) return Erreur(EINVAL);
  std::tm debut{};
  std::tm fin{};
  // ASN1_TIME_to_tm gives UTC, which is why timegm and not mktime turns it into seconds: mktime
  // would apply the local time zone. Both dates are converted before either output is written.
  if (ASN1_TIME_to_tm(X509_get0_notBefore(AContexte->Certificat), &debut) != 1 ||
      ASN1_TIME_to_tm(X509_get0_notAfter(AContexte->Certificat), &fin) != 1) {
    ERR_clear_error();
    return Erreur(EINVAL);
  }
  *ADebut = timegm(&debut);
  *AFin = timegm(&fin);
  return true;
}

bool CertGetCertificateContextProperty(PCCERT_CONTEXT AContexte, DWORD APropriete, BYTE* ADonnees, DWORD* ATaille) {
  if (AContexte == nullptr || ATaille == nullptr) return Erreur(EINVAL);
  if (APropriete != CERT_SHA1_HASH_PROP_ID) return Erreur(ENOENT);
  const auto taille = static_cast<DWORD>(AContexte->Empreinte.size());
  if (ADonnees == nullptr) {
    *ATaille = taille;
    return true;
  }
  if (*ATaille < taille) {
    *ATaille = taille;
    return Erreur(ENOSPC);
  }
  std::memcpy(ADonnees, AContexte->Empreinte.data(), taille);
  *ATaille = taille;
  return true;
}

// The key depends on the thumbprint alone, so a certificate held in several stores shares one key
// file. AContexte must not be null. The folder is asked for on each call, so CertDefinirDossier
// also changes where keys are looked up.
std::string CertKeyContainerPath(PCCERT_CONTEXT AContexte) {
  return CertDossier() + "/cles/" + Hexa(AContexte->Empreinte) + ".key";
}

bool CryptFindCertificateKeyProvInfo(PCCERT_CONTEXT AContexte, DWORD AFlags) {
  if (AContexte == nullptr) return Erreur(EINVAL);
  // AT_EACCESS tests the effective user, as opening the file would; plain access would test the
  // real one. The contents are not looked at: LireCle does that when the key is acquired.
  return faccessat(AT_FDCWD, CertKeyContainerPath(AContexte).c_str(), R_OK, AT_EACCESS) == 0;
}

bool CryptAcquireCertificatePrivateKey(PCCERT_CONTEXT AContexte, DWORD AFlags, HCRYPTPROV* AFournisseur,
                                       DWORD* ATypeCle, bool* ADoitLiberer) {
  if (AContexte == nullptr || AFournisseur == nullptr) return Erreur(EINVAL);
  *AFournisseur = 0;
  EVP_PKEY* cle = LireCle(AContexte);
  if (cle == nullptr) return false;
  unsigned char* der = nullptr;
  // With der null, OpenSSL allocates the buffer itself; it is released below by
  // OPENSSL_clear_free, which wipes the private key first, whether or not the provider was made.
  const int n = i2d_PrivateKey(cle, &der);
  EVP_PKEY_free(cle);
  if (n <= 0) {
    ERR_clear_error();
    return Erreur(EINVAL);
  }
  const bool ok = CryptAcquireContextAvecCle(AFournisseur, der, static_cast<DWORD>(n));
  OPENSSL_clear_free(der, static_cast<std::size_t>(n));
  if (!ok) return Erreur(EINVAL);
  if (ATypeCle) *ATypeCle = AT_SIGNATURE;
  if (ADoitLiberer) *ADoitLiberer = true;
  return true;
}

bool CertSetKeyContainerSecurity(PCCERT_CONTEXT AContexte, SECURITY_INFORMATION AInformation,
                                 const SECURITY_DESCRIPTOR* ADescripteur) {
  if (AContexte == nullptr) return Erreur(EINVAL);
  const std::string chemin = CertKeyContainerPath(AContexte);
  // SetFileSecurityW takes a UTF-16 path, so the path is converted; its answer is passed on
  // unchanged.
  std::u16string chemin16 = Utf16(chemin);
  return SetFileSecurityW(chemin16.c_str(), AInformation, ADescripteur);
}
