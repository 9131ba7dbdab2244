/*
 * Reads certificates and at most one private key from a block of bytes, then puts them into a
 * store and the key folder. Lire tells PKCS #12 from PEM and DER and gives everything to owning
 * pointers. CertImporterCertificats then looks for the certificate the key belongs to before
 * writing anything. Each certificate passes through PEM into a context that the store accepts, and
 * EcrireCle saves the key right after its own certificate is stored.
 */
#include "platform/security/ImportCertificats.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

// This deleter and the two after it let unique_ptr release OpenSSL objects, so the early returns
// below leak nothing.
struct TLibererX509 {
  void operator()(X509* A) const { X509_free(A); }
};
struct TLibererCle {
  void operator()(EVP_PKEY* A) const { EVP_PKEY_free(A); }
};
struct TLibererBio {
  void operator()(BIO* A) const { BIO_free(A); }
};
using TX509 = std::unique_ptr<X509, TLibererX509>;
using TCle = std::unique_ptr<EVP_PKEY, TLibererCle>;
using TBio = std::unique_ptr<BIO, TLibererBio>;

// Files larger than this are no certificate files.
constexpr std::size_t kTailleMax = 1 << 20;

// Answers -1 for the import itself; functions returning bool write "return Echec(...), false". It
// also empties OpenSSL's error queue.
int Echec(int AErrno) {
  ERR_clear_error();
  errno = AErrno;
  return -1;
}

// The BIO reads AContenu in place without copying, so the vector must outlive it unchanged. The
// callers have already limited the size to kTailleMax, which fits an int.
TBio Lecture(const std::vector<BYTE>& AContenu) {
  return TBio(BIO_new_mem_buf(AContenu.data(), static_cast<int>(AContenu.size())));
}

std::string EnPem(X509* ACertificat) {
  TBio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), ACertificat) != 1) return std::string();
  char* donnees = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &donnees);
  return std::string(donnees, static_cast<std::size_t>(n));
}

// The key written beside the stores, 0600, through a file of its own renamed over the old one.
bool EcrireCle(PCCERT_CONTEXT AContexte, EVP_PKEY* ACle) {
  const std::string chemin = CertKeyContainerPath(AContexte);
  const std::string dossier = chemin.substr(0, chemin.rfind('/'));
  // Makes one level only, so the folder above must exist. A key folder that is already there is
  // kept with its rights.
  if (::mkdir(dossier.c_str(), 0700) != 0 && errno != EEXIST) return false;
  TBio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), ACle, nullptr, nullptr, 0, nullptr, nullptr) != 1) return Echec(EINVAL), false;
  char* donnees = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &donnees);
  const std::string temporaire = chemin + ".tmp" + std::to_string(::getpid());
  // O_EXCL makes the open fail when the name is already taken, even by a link, so the key is only
  // written to a new file created with mode 0600.
  const int fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, donnees, static_cast<std::size_t>(n)) == n && ::fsync(fd) == 0;
  int erreur = errno;
  ::close(fd);
  // The key stands unencrypted in the BIO's memory, so it is wiped once written, whether or not
  // the write succeeded.
  OPENSSL_cleanse(donnees, static_cast<std::size_t>(n));
  ok = ok && ::rename(temporaire.c_str(), chemin.c_str()) == 0;
  if (!ok) {
    erreur = errno;
    ::unlink(temporaire.c_str());
    errno = erreur;
  }
  return ok;
}

// The certificates and the key of the contents.
bool Lire(const std::vector<BYTE>& AContenu, const std::string& AMotDePasse, std::vector<TX509>& ACertificats, TCle& ACle) {
  if (CertContenuEstPkcs12(AContenu)) {
    const BYTE* p = AContenu.data();
    std::unique_ptr<PKCS12, void (*)(PKCS12*)> pkcs12(d2i_PKCS12(nullptr, &p, static_cast<long>(AContenu.size())), PKCS12_free);
    EVP_PKEY* cle = nullptr;
    X509* certificat = nullptr;
    STACK_OF(X509)* autres = nullptr;
    // On success cle, certificat and autres belong to this function; the lines below pass the
    // first two to owning pointers and move the others out one by one, leaving an empty stack to
    // free.
    if (!pkcs12 || PKCS12_parse(pkcs12.get(), AMotDePasse.c_str(), &cle, &certificat, &autres) != 1) return Echec(EACCES), false;
    ACle.reset(cle);
    if (certificat != nullptr) ACertificats.emplace_back(certificat);
    while (autres != nullptr && sk_X509_num(autres) > 0) ACertificats.emplace_back(sk_X509_shift(autres));
    sk_X509_pop_free(autres, X509_free);
    return true;
  }
  TBio bio = Lecture(AContenu);
  while (X509* certificat = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) ACertificats.emplace_back(certificat);
  // The PEM loop ends on a failed read, which is its normal end, so the error it left is dropped.
  ERR_clear_error();
  if (ACertificats.empty()) {
    // DER is tried only when no PEM certificate was found.
    const BYTE* p = AContenu.data();
    if (X509* certificat = d2i_X509(nullptr, &p, static_cast<long>(AContenu.size()))) ACertificats.emplace_back(certificat);
  }
  // An encrypted key is not read: no callback asks for its pass phrase.
  TBio bioCle = Lecture(AContenu);
  static char vide[] = "";
  // Reads from a second BIO because the first has been used up. With no callback, OpenSSL takes
  // the last argument as the pass phrase and does not ask on the terminal, so an import cannot
  // hang there. Without a readable key ACle stays empty and the certificates are still imported.
  ACle.reset(PEM_read_bio_PrivateKey(bioCle.get(), nullptr, nullptr, vide));
  ERR_clear_error();
  return true;
}

}  // namespace

// Decodes the outer structure only and does not try the password, so true does not mean that the
// import will succeed.
bool CertContenuEstPkcs12(const std::vector<BYTE>& AContenu) {
  if (AContenu.empty() || AContenu.size() > kTailleMax) return false;
  const BYTE* p = AContenu.data();
  PKCS12* pkcs12 = d2i_PKCS12(nullptr, &p, static_cast<long>(AContenu.size()));
  ERR_clear_error();
  if (pkcs12 == nullptr) return false;
  PKCS12_free(pkcs12);
  return true;
}

int CertImporterCertificats(HCERTSTORE AMagasin, const std::vector<BYTE>& AContenu, const std::string& AMotDePasse) {
  if (AContenu.empty() || AContenu.size() > kTailleMax) return Echec(EINVAL);
  std::vector<TX509> certificats;
  TCle cle;
  if (!Lire(AContenu, AMotDePasse, certificats, cle)) return -1;
  if (certificats.empty()) return Echec(EINVAL);
  // A key that belongs to none of them is refused before anything is added.
  X509* proprietaire = nullptr;
  // The first matching certificate becomes the owner. proprietaire points into certificats, which
  // stays unchanged until the end.
  if (cle) {
    for (const TX509& c : certificats)
      if (proprietaire == nullptr && X509_check_private_key(c.get(), cle.get()) == 1) proprietaire = c.get();
    ERR_clear_error();
    if (proprietaire == nullptr) return Echec(EINVAL);
  }
  // Counts the certificates written, not the distinct ones: a certificate listed twice is stored
  // twice under the same name and counts for 2.
  int ajoutes = 0;
  for (const TX509& c : certificats) {
    const std::string pem = EnPem(c.get());
    PCCERT_CONTEXT contexte = nullptr;
    if (pem.empty() || !CertAddSerializedElementToStore(0, reinterpret_cast<const BYTE*>(pem.data()), DWORD(pem.size()), 0, 0,
                                                        CERT_STORE_CERTIFICATE_CONTEXT_FLAG, nullptr, &contexte))
      return -1;
    bool ok = CertAddCertificateContextToStore(AMagasin, contexte, CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    // The key file is named by the thumbprint of contexte, so it is written in the owner's turn of
    // the loop.
    if (ok && c.get() == proprietaire) ok = EcrireCle(contexte, cle.get());
    const int erreur = errno;
    CertFreeCertificateContext(contexte);
    // Certificates stored in earlier turns stay in the store when a later one fails.
    if (!ok) return Echec(erreur);
    ++ajoutes;
  }
  return ajoutes;
}
