/*
 * Runs the client side of a TLS session over memory buffers and leaves the network to the caller.
 * Initialiser prepares the first handshake bytes; the caller then alternates
 * DonneesChiffreesAEnvoyer, which hands out bytes for the peer, and TraiterDonneesChiffreesRecues,
 * which takes the peer's bytes, as FEtatEchange tells. FEtat follows the session from handshake to
 * closing; once it is established, ChiffrerDonnees and DonneesRecuesDechiffrees carry the
 * application data. Helpers pick a client certificate, turn library failures into ETLS and
 * describe the negotiated parameters.
 */
#include "platform/tls/SessionTLS.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/security/Certificates.h"

// Once SSL_set_bio has run, Ssl owns Entree and Sortie. A null Ssl means there is no live session.
struct TSessionTLSClient::TImpl {
  SSL_CTX* Contexte = nullptr;
  SSL* Ssl = nullptr;
  BIO* Entree = nullptr;  // bytes received from the peer, read by the library
  BIO* Sortie = nullptr;  // bytes the library wrote for the peer
  TOctetsTLS SortieDifferee;  // bytes written while reading (post-handshake messages), sent next
};

namespace {

// Empties the calling thread's error queue, oldest entry first, so that no stale entry is reported
// by a later failure.
std::string TexteErreursOpenSsl() {
  std::string texte;
  while (const unsigned long e = ERR_get_error()) {
    char tampon[256];
    ERR_error_string_n(e, tampon, sizeof tampon);
    if (!texte.empty()) texte += "; ";
    texte += tampon;
  }
  return texte.empty() ? std::string("échec de la négociation") : texte;
}

// The failure of a call on ASsl, with the verification verdict of the server certificate first.
[[noreturn]] void LeverErreur(SSL* ASsl, const char* AOperation) {
  // ASsl is null when the context could not be created; there is then no verdict to read.
  if (ASsl != nullptr) {
    // A refused certificate also leaves a general handshake error in the queue. The verdict tells
    // the cause, so it is reported and the queue dropped.
    const long verdict = SSL_get_verify_result(ASsl);
    if (verdict != X509_V_OK) {
      ERR_clear_error();
      std::uint32_t code = TLS_E_CERTIFICAT_INCONNU;
      switch (verdict) {
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
          code = TLS_E_NOM_INCORRECT;
          break;
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
          code = TLS_E_CERTIFICAT_EXPIRE;
          break;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
          code = TLS_E_RACINE_NON_FIABLE;
          break;
        default:
          break;
      }
      throw ETLS(code, std::string("certificat du serveur refusé : ") + X509_verify_cert_error_string(verdict));
    }
  }
  const std::string detail = std::string(AOperation) + " : " + TexteErreursOpenSsl();
  throw ETLS(TLS_E_MESSAGE_INVALIDE, detail);
}

// The certificate of a context of the store, read from its PEM element.
X509* CertificatDe(PCCERT_CONTEXT AContexte) {
  // The first call only asks for the size, the second fills the buffer. Null covers every failure,
  // and the caller owns the X509 returned.
  DWORD taille = 0;
  if (!CertSerializeCertificateStoreElement(AContexte, 0, nullptr, &taille) || taille == 0) return nullptr;
  std::vector<BYTE> pem(taille);
  if (!CertSerializeCertificateStoreElement(AContexte, 0, pem.data(), &taille)) return nullptr;
  // The BIO reads pem in place without copying it, so the vector must live until BIO_free.
  BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(taille));
  X509* x = b != nullptr ? PEM_read_bio_X509(b, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(b);
  return x;
}

// Returns null when the key file cannot be opened or read; the caller owns the key.
EVP_PKEY* CleDe(PCCERT_CONTEXT AContexte) {
  BIO* b = BIO_new_file(CertKeyContainerPath(AContexte).c_str(), "r");
  if (b == nullptr) return nullptr;
  EVP_PKEY* cle = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  return cle;
}

// Client authentication allowed: listed by the usage extension, or no such extension.
bool UsageClient(PCCERT_CONTEXT AContexte) {
  std::vector<std::string> usages;
  // ENOENT stands for a certificate without the extension; any other failure refuses it. Read
  // errno before another call can change it.
  if (!CertGetEnhancedKeyUsage(AContexte, 0, usages)) return errno == ENOENT;
  return std::find(usages.begin(), usages.end(), szOID_PKIX_KP_CLIENT_AUTH) != usages.end();
}

// Without a list of authorities any issuer will do. Only the direct issuer is compared, so a
// certificate issued by an intermediate is passed over when the server names just the root.
bool EmisParUneAutorite(X509* ACertificat, const STACK_OF(X509_NAME) * AAutorites) {
  if (AAutorites == nullptr || sk_X509_NAME_num(AAutorites) == 0) return true;
  const X509_NAME* emetteur = X509_get_issuer_name(ACertificat);
  for (int i = 0; i < sk_X509_NAME_num(AAutorites); ++i)
    if (X509_NAME_cmp(sk_X509_NAME_value(AAutorites, i), emetteur) == 0) return true;
  return false;
}

// X509_cmp_current_time is negative for a past time, positive for a future one and 0 on error, so
// an unreadable date counts as not valid.
bool EnCoursDeValidite(X509* ACertificat) {
  return X509_cmp_current_time(X509_get0_notBefore(ACertificat)) < 0 &&
         X509_cmp_current_time(X509_get0_notAfter(ACertificat)) > 0;
}

// The server asked for a certificate: the first of the user's "MY" store issued by an authority it
// names, valid now, allowed for client authentication and with its private key; none (0) lets the
// handshake go on without one. The library frees what it is given.
int ChoisirCertificatClient(SSL* ASsl, X509** ACertificat, EVP_PKEY** ACle) {
  const HCERTSTORE magasin = CertOpenSystemStoreW(u"MY", CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_OPEN_EXISTING_FLAG);
  if (magasin == 0) return 0;
  // The authorities the server names (TLS 1.3 sends them in an extension).
  const STACK_OF(X509_NAME)* autorites = SSL_get0_peer_CA_list(ASsl);
  if (autorites == nullptr || sk_X509_NAME_num(autorites) == 0) autorites = SSL_get_client_CA_list(ASsl);
  int trouve = 0;
  PCCERT_CONTEXT contexte = nullptr;
  // Handing the previous context back lets the enumeration release it, as in the Windows API,
  // which is why rejected contexts are not freed in the loop.
  while (trouve == 0 && (contexte = CertEnumCertificatesInStore(magasin, contexte)) != nullptr) {
    X509* x = CertificatDe(contexte);
    if (x == nullptr) continue;
    EVP_PKEY* cle = nullptr;
    // The key file is opened last, only for a certificate that passes the other tests.
    if (UsageClient(contexte) && EmisParUneAutorite(x, autorites) && EnCoursDeValidite(x)) cle = CleDe(contexte);
    if (cle != nullptr && X509_check_private_key(x, cle) == 1) {
      *ACertificat = x;
      *ACle = cle;
      // The loop ends here, so the enumeration will not take this context back and it is freed by
      // hand. The certificate and key now belong to the library.
      trouve = 1;
      CertFreeCertificateContext(contexte);
    } else {
      // The key is null when an earlier test failed, which EVP_PKEY_free accepts.
      EVP_PKEY_free(cle);
      X509_free(x);
    }
  }
  CertCloseStore(magasin);
  // Errors left by rejected certificates would otherwise be taken by SSL_get_error for a failure
  // of the handshake.
  ERR_clear_error();
  return trouve;
}

// The buffer fits an IPv6 address, the longer of the two. An address with brackets or a port is no
// match and counts as a host name.
bool EstAdresseIp(const std::string& ANom) {
  unsigned char tampon[16];
  return inet_pton(AF_INET, ANom.c_str(), tampon) == 1 || inet_pton(AF_INET6, ANom.c_str(), tampon) == 1;
}

// Pads to eight digits: 0x800C gives "0000800C".
std::string Hexa8(std::uint32_t AValeur) {
  char tampon[16];
  std::snprintf(tampon, sizeof tampon, "%08X", AValeur);
  return tampon;
}

std::uint32_t IdentifiantHachage(int ANid) {
  switch (ANid) {
    case NID_md5:
      return 0x8003;
    case NID_sha1:
      return 0x8004;
    case NID_sha256:
      return 0x800C;
    case NID_sha384:
      return 0x800D;
    case NID_sha512:
      return 0x800E;
    default:
      return 0;
  }
}

}  // namespace

TSessionTLSClient::TSessionTLSClient() : FImpl(std::make_unique<TImpl>()) {}

TSessionTLSClient::~TSessionTLSClient() { Liberer(); }

// May run more than once, since every pointer is reset. FReponse is left alone, so data already
// decrypted can still be fetched afterwards.
void TSessionTLSClient::Liberer() {
  if (FImpl->Ssl != nullptr) SSL_free(FImpl->Ssl);  // frees both buffers
  if (FImpl->Contexte != nullptr) SSL_CTX_free(FImpl->Contexte);
  FImpl->Ssl = nullptr;
  FImpl->Contexte = nullptr;
  FImpl->Entree = FImpl->Sortie = nullptr;
}

// Appends all that the library wrote. Reading empties the BIO, so these bytes are obtained once
// and must reach the peer in this order.
void TSessionTLSClient::RecupererSortie(TOctetsTLS& ADestination) {
  char tampon[16384];
  for (;;) {
    const int n = BIO_read(FImpl->Sortie, tampon, sizeof tampon);
    if (n <= 0) return;
    ADestination.insert(ADestination.end(), tampon, tampon + n);
  }
}

void TSessionTLSClient::Initialiser(const std::string& ANomDest) {
  if (FEtat != estNonInitialisee) throw ETLS(TLS_E_ETAT_INCORRECT, "session TLS déjà initialisée");
  ERR_clear_error();
  TImpl& i = *FImpl;
  i.Contexte = SSL_CTX_new(TLS_client_method());
  if (i.Contexte == nullptr) LeverErreur(nullptr, "contexte");
  SSL_CTX_set_min_proto_version(i.Contexte, TLS1_2_VERSION);
  // With SSL_VERIFY_PEER the handshake itself fails when the server's certificate does not verify.
  SSL_CTX_set_verify(i.Contexte, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_client_cert_cb(i.Contexte, ChoisirCertificatClient);
  // FFichierAutorites adds to the default authorities and does not replace them.
  if (SSL_CTX_set_default_verify_paths(i.Contexte) != 1 ||
      (!FFichierAutorites.empty() &&
       SSL_CTX_load_verify_locations(i.Contexte, FFichierAutorites.c_str(), nullptr) != 1)) {
    const std::string detail = "autorités de certification (" + FFichierAutorites + ") : " + TexteErreursOpenSsl();
    Liberer();
    throw ETLS(TLS_E_INTERNE, detail);
  }
  i.Ssl = SSL_new(i.Contexte);
  // An empty memory BIO asks for a retry instead of signalling end of file, so a lack of input
  // shows up as SSL_ERROR_WANT_READ, on which the handshake and read loops rely.
  i.Entree = BIO_new(BIO_s_mem());
  i.Sortie = BIO_new(BIO_s_mem());
  if (i.Ssl == nullptr || i.Entree == nullptr || i.Sortie == nullptr) {
    // Before SSL_set_bio the SSL object does not own the buffers, so they are freed here and
    // forgotten; Liberer then handles only Ssl and Contexte.
    BIO_free(i.Entree);
    BIO_free(i.Sortie);
    i.Entree = i.Sortie = nullptr;
    const std::string detail = TexteErreursOpenSsl();
    Liberer();
    throw ETLS(TLS_E_INTERNE, detail);
  }
  SSL_set_bio(i.Ssl, i.Entree, i.Sortie);
  SSL_set_connect_state(i.Ssl);
  // The certificate must bear the name asked for: an address as an address, a host name as a
  // DNS name (sent as SNI).
  bool nomPose;
  if (EstAdresseIp(ANomDest)) {
    nomPose = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(i.Ssl), ANomDest.c_str()) == 1;
  } else {
    // Refuses a wildcard that covers part of a label, such as w*.host; a * that is a whole label
    // still matches.
    SSL_set_hostflags(i.Ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // An empty name must fail here: without a name to compare, the handshake would accept a
    // certificate issued for another host.
    nomPose = !ANomDest.empty() && SSL_set_tlsext_host_name(i.Ssl, ANomDest.c_str()) == 1 &&
              SSL_set1_host(i.Ssl, ANomDest.c_str()) == 1;
  }
  if (!nomPose) {
    Liberer();
    throw ETLS(TLS_E_NOM_INCORRECT, "nom de serveur incorrect : " + ANomDest);
  }
  // Entree is still empty, so this call writes the client's first message to Sortie and stops on
  // SSL_ERROR_WANT_READ, which here means success.
  const int r = SSL_do_handshake(i.Ssl);
  if (r != 1 && SSL_get_error(i.Ssl, r) != SSL_ERROR_WANT_READ) {
    // LeverErreur reads its verdict from Ssl, so Liberer may only run once it has thrown.
    try {
      LeverErreur(i.Ssl, "début de la négociation");
    } catch (...) {
      Liberer();
      throw;
    }
  }
  FDonneesAEnvoyer.clear();
  RecupererSortie(FDonneesAEnvoyer);
  FEtat = estInitEnCours;
  FEtatEchange = eetPreteAEnvoyer;
  // These bytes call for a reply, so fetching them must lead to eetAttenteDonnees.
  FDernierEchange = false;
}

// Ends an exchange that awaits no reply. If the closing bytes were just handed out the session is
// over; otherwise it stays open. Decrypted data still in FReponse is announced to the caller
// first.
void TSessionTLSClient::FinEchange() {
  if (FEtat == estFinalEnCours) {
    FEtat = estFinalisee;
    Liberer();
  }
  FEtatEchange = FReponse.empty() ? eetHorsEchange : eetDonneesRecues;
}

// Fetching the bytes moves the state on as if they had been sent, so the caller must really send
// them; a second call finds nothing.
TOctetsTLS TSessionTLSClient::DonneesChiffreesAEnvoyer() {
  TOctetsTLS donnees = std::move(FDonneesAEnvoyer);
  FDonneesAEnvoyer.clear();
  if (FDernierEchange)
    FinEchange();
  else
    FEtatEchange = eetAttenteDonnees;
  return donnees;
}

void TSessionTLSClient::TraiterDonneesChiffreesRecues(const std::uint8_t* ADonnees, std::size_t ATaille) {
  // Bytes that come after the end of the session are dropped.
  if (FImpl->Ssl == nullptr) return;
  std::size_t ecrit = 0;
  while (ecrit < ATaille) {
    // BIO_write takes an int length, so at most 1 << 30 bytes go in per turn.
    const int n = BIO_write(FImpl->Entree, ADonnees + ecrit, static_cast<int>(std::min<std::size_t>(ATaille - ecrit, 1 << 30)));
    if (n <= 0) throw ETLS(TLS_E_INTERNE, "mémoire tampon de réception");
    ecrit += static_cast<std::size_t>(n);
  }
  if (FEtat == estInitEnCours)
    PoursuivreNegociation();
  else if (FEtat == estInitialisee || FEtat == estFinalEnCours)
    Dechiffrer();
}

void TSessionTLSClient::PoursuivreNegociation() {
  SSL* ssl = FImpl->Ssl;
  // Resumes where the library stopped; a message that has only partly arrived ends in
  // SSL_ERROR_WANT_READ again.
  const int r = SSL_do_handshake(ssl);
  if (r == 1) {
    // Complete: the last bytes of the client (if any) go first; bytes of the server that came
    // with its last message are decrypted at once.
    FEtat = estInitialisee;
    // Collected before Dechiffrer, which drains Sortie into SortieDifferee; the client's last
    // handshake bytes would otherwise wait for the next send.
    FDonneesAEnvoyer.clear();
    RecupererSortie(FDonneesAEnvoyer);
    if (BIO_pending(FImpl->Entree) > 0) Dechiffrer();
    // Dechiffrer may have met the peer's close and released everything; the state it set must
    // stand.
    if (FEtat != estInitialisee) return;
    // In TLS 1.3 the client speaks last, and FinEchange waits until those bytes are fetched. In a
    // full TLS 1.2 handshake the server speaks last, nothing is left to send and the exchange ends
    // at once.
    if (!FDonneesAEnvoyer.empty()) {
      FDernierEchange = true;
      FEtatEchange = eetPreteAEnvoyer;
    } else {
      FinEchange();
    }
    return;
  }
  if (SSL_get_error(ssl, r) != SSL_ERROR_WANT_READ) LeverErreur(ssl, "négociation");
  FDonneesAEnvoyer.clear();
  RecupererSortie(FDonneesAEnvoyer);
  FDernierEchange = false;
  FEtatEchange = FDonneesAEnvoyer.empty() ? eetAttenteDonnees : eetPreteAEnvoyer;
}

void TSessionTLSClient::Dechiffrer() {
  SSL* ssl = FImpl->Ssl;
  char tampon[16384];
  // Decrypts every complete record received and adds it to FReponse; the start of an incomplete
  // one waits for more bytes.
  for (;;) {
    size_t lu = 0;
    if (SSL_read_ex(ssl, tampon, sizeof tampon, &lu) == 1) {
      FReponse.insert(FReponse.end(), tampon, tampon + lu);
      continue;
    }
    // SSL_read_ex returns 0 on failure, hence the 0 passed on.
    const int erreur = SSL_get_error(ssl, 0);
    if (erreur == SSL_ERROR_WANT_READ) break;
    if (erreur == SSL_ERROR_ZERO_RETURN) {
      // The peer closed the session.
      FEtat = estFinalisee;
      Liberer();
      FEtatEchange = FReponse.empty() ? eetHorsEchange : eetDonneesRecues;
      return;
    }
    LeverErreur(ssl, "déchiffrement");
  }
  // Reading can make the library write, for example to answer a TLS 1.3 key update.
  RecupererSortie(FImpl->SortieDifferee);
  FEtatEchange = FReponse.empty() ? eetAttenteDonnees : eetDonneesRecues;
}

TOctetsTLS TSessionTLSClient::DonneesRecuesDechiffrees() {
  TOctetsTLS donnees = std::move(FReponse);
  FReponse.clear();
  FEtatEchange = eetHorsEchange;
  return donnees;
}

void TSessionTLSClient::UnMessageDoitArriver() {
  // Set first, because Dechiffrer replaces it when the buffered bytes yield data.
  FEtatEchange = eetAttenteDonnees;
  // Bytes already received may hold the awaited records.
  if (FEtat == estInitialisee && FImpl->Ssl != nullptr && BIO_pending(FImpl->Entree) > 0) Dechiffrer();
}

TOctetsTLS TSessionTLSClient::ChiffrerDonnees(const TOctetsTLS& ADonnees) {
  if (FEtat != estInitialisee || FImpl->Ssl == nullptr) throw ETLS(TLS_E_ETAT_INCORRECT, "session TLS non établie");
  // The deferred bytes must go first: records are protected by a running sequence number, and the
  // peer rejects them out of order.
  TOctetsTLS resultat = std::move(FImpl->SortieDifferee);
  FImpl->SortieDifferee.clear();
  const std::size_t m = TailleMaxMessage();
  // Cuts the data into pieces of at most m bytes: if m were 16384, 40000 bytes would go as 16384,
  // 16384 and 7232. Empty data returns just the deferred bytes.
  for (std::size_t pos = 0; pos < ADonnees.size(); pos += m) {
    const std::size_t piece = std::min(m, ADonnees.size() - pos);
    size_t ecrit = 0;
    if (SSL_write_ex(FImpl->Ssl, ADonnees.data() + pos, piece, &ecrit) != 1 || ecrit != piece)
      LeverErreur(FImpl->Ssl, "chiffrement");
    RecupererSortie(resultat);
  }
  return resultat;
}

void TSessionTLSClient::Finaliser() {
  if (FEtat != estInitialisee || FImpl->Ssl == nullptr) throw ETLS(TLS_E_ETAT_INCORRECT, "session TLS non établie");
  // 0 is the usual result: the closing alert is written and the peer's has not come yet. Only a
  // negative value is a failure.
  if (SSL_shutdown(FImpl->Ssl) < 0) LeverErreur(FImpl->Ssl, "fermeture");
  // The deferred bytes go before the closing alert, for the same reason of order as in
  // ChiffrerDonnees.
  FDonneesAEnvoyer = std::move(FImpl->SortieDifferee);
  FImpl->SortieDifferee.clear();
  RecupererSortie(FDonneesAEnvoyer);
  FEtat = estFinalEnCours;
  FEtatEchange = eetPreteAEnvoyer;
  FDernierEchange = true;
}

void TSessionTLSClient::Abandonner() {
  // A session stopped during the handshake or the closing cannot be resumed, so it is released. An
  // established one survives and only its current exchange is given up.
  if (FEtat == estInitEnCours || FEtat == estFinalEnCours) {
    FEtat = estErreur;
    Liberer();
  }
  FEtatEchange = eetHorsEchange;
}

std::string TSessionTLSClient::InfoTLS() const {
  SSL* ssl = FImpl->Ssl;
  const SSL_CIPHER* suite = ssl != nullptr ? SSL_get_current_cipher(ssl) : nullptr;
  if (suite == nullptr || FEtat != estInitialisee) throw ETLS(TLS_E_ETAT_INCORRECT, "session TLS non établie");
  TInfoConnexionTLS info;
  switch (SSL_version(ssl)) {
    case TLS1_VERSION:
      info.Protocole = 0x80;
      break;
    case TLS1_1_VERSION:
      info.Protocole = 0x200;
      break;
    case TLS1_2_VERSION:
      info.Protocole = 0x800;
      break;
    case TLS1_3_VERSION:
      info.Protocole = 0x2000;
      break;
    default:
      info.Protocole = static_cast<std::uint32_t>(SSL_version(ssl));
  }
  switch (SSL_CIPHER_get_cipher_nid(suite)) {
    case NID_aes_128_gcm:
    case NID_aes_128_cbc:
    case NID_aes_128_ccm:
      info.Chiffrement = 0x660E;
      break;
    case NID_aes_256_gcm:
    case NID_aes_256_cbc:
    case NID_aes_256_ccm:
      info.Chiffrement = 0x6610;
      break;
    case NID_rc4:
      info.Chiffrement = 0x6801;
      break;
    case NID_rc2_cbc:
      info.Chiffrement = 0x6602;
      break;
    default:
      info.Chiffrement = 0;
  }
  info.ForceChiffrement = static_cast<std::uint32_t>(SSL_CIPHER_get_bits(suite, nullptr));
  // The record MAC when the suite has one, else the hash of its key derivation.
  const EVP_MD* hachage = nullptr;
  // Suites such as AES-GCM have no separate MAC and give NID_undef, so the handshake digest is
  // used: TLS_AES_256_GCM_SHA384 reports 0x800D and 48 * 8 = 384 bits.
  const int mac = SSL_CIPHER_get_digest_nid(suite);
  if (mac != NID_undef) hachage = EVP_get_digestbynid(mac);
  if (hachage == nullptr) hachage = SSL_CIPHER_get_handshake_digest(suite);
  if (hachage != nullptr) {
    info.Hachage = IdentifiantHachage(EVP_MD_get_type(hachage));
    info.ForceHachage = static_cast<std::uint32_t>(EVP_MD_get_size(hachage) * 8);
  }
  EVP_PKEY* cleEphemere = nullptr;
  switch (SSL_CIPHER_get_kx_nid(suite)) {
    case NID_kx_rsa:
      info.Echange = 0xA400;
      break;
    case NID_kx_dhe:
      info.Echange = 0xAA02;
      break;
    case NID_kx_ecdhe:
      info.Echange = 0xAE06;
      break;
    case NID_kx_any:  // TLS 1.3: the group decides
      // A finite-field group gives 0xAA02 and any other, such as an elliptic curve, 0xAE06. The
      // key obtained is kept for its size and freed below.
      if (SSL_get_peer_tmp_key(ssl, &cleEphemere) == 1)
        info.Echange = EVP_PKEY_get_base_id(cleEphemere) == EVP_PKEY_DH ? 0xAA02u : 0xAE06u;
      break;
    default:
      break;
  }
  // Suites that name their exchange have not fetched the key yet. With RSA key transport there is
  // no ephemeral key, and the size of the key in the server's certificate is reported instead.
  if (cleEphemere == nullptr) SSL_get_peer_tmp_key(ssl, &cleEphemere);
  if (cleEphemere != nullptr) {
    info.ForceEchange = static_cast<std::uint32_t>(EVP_PKEY_get_bits(cleEphemere));
    EVP_PKEY_free(cleEphemere);
  } else if (X509* pair = SSL_get1_peer_certificate(ssl)) {
    info.ForceEchange = static_cast<std::uint32_t>(EVP_PKEY_get_bits(X509_get0_pubkey(pair)));
    X509_free(pair);
  }
  // Queries that failed above may have queued errors, which a later operation would report as its
  // own.
  ERR_clear_error();
  return InfoTLSDe(info);
}

// Joins the protocol with cipher, hash and key exchange, each followed by its size in brackets.
// For example 0x800, 0x660E with 128, 0x800C with 256 and 0xAE06 with 256 give
// "SP_PROT_TLS1_2_CLIENT / CALG_AES_128 [128] / Hachage : $0000800C [256] / Échange des clés :
// 44550 [256]".
std::string InfoTLSDe(const TInfoConnexionTLS& AInfo) {
  std::string texte;
  switch (AInfo.Protocole) {
    case 1: texte = "SP_PROT_PCT1_SERVER"; break;
    case 2: texte = "SP_PROT_PCT1_CLIENT"; break;
    case 4: texte = "SP_PROT_SSL2_SERVER"; break;
    case 8: texte = "SP_PROT_SSL2_CLIENT"; break;
    case 0x10: texte = "SP_PROT_SSL3_SERVER"; break;
    case 0x20: texte = "SP_PROT_SSL3_CLIENT"; break;
    case 0x40: texte = "SP_PROT_TLS1_SERVER"; break;
    case 0x80: texte = "SP_PROT_TLS1_CLIENT"; break;
    case 0x100: texte = "SP_PROT_TLS1_1_SERVER"; break;
    case 0x200: texte = "SP_PROT_TLS1_1_CLIENT"; break;
    case 0x400: texte = "SP_PROT_TLS1_2_SERVER"; break;
    case 0x800: texte = "SP_PROT_TLS1_2_CLIENT"; break;
    case 0x40000000: texte = "SP_PROT_UNI_SERVER"; break;
    case 0x80000000: texte = "SP_PROT_UNI_CLIENT"; break;
    default: texte = "Protocole inconnu : $" + Hexa8(AInfo.Protocole);
  }
  switch (AInfo.Chiffrement) {
    case 0x6602: texte += " / CALG_RC2"; break;
    case 0x660E: texte += " / CALG_AES_128"; break;
    case 0x6801: texte += " / CALG_RC4"; break;
    default: texte += " / Chiffrement : $" + Hexa8(AInfo.Chiffrement);
  }
  texte += " [" + std::to_string(AInfo.ForceChiffrement) + "]";
  switch (AInfo.Hachage) {
    case 0x8003: texte += " / CALG_MD5"; break;
    case 0x8004: texte += " / CALG_SHA"; break;
    default: texte += " / Hachage : $" + Hexa8(AInfo.Hachage);
  }
  texte += " [" + std::to_string(AInfo.ForceHachage) + "]";
  switch (AInfo.Echange) {
    case 0x2400: texte += " / CALG_RSA_SIGN"; break;
    case 0xA400: texte += " / CALG_RSA_KEYX"; break;
    case 0xAA02: texte += " / CALG_DH_EPHEM"; break;
    case 0xAA04: texte += " / CALG_KEA_KEYX"; break;
    // An exchange without a case is printed in decimal, while the other groups use hexadecimal.
    default: texte += " / Échange des clés : " + std::to_string(AInfo.Echange);
  }
  texte += " [" + std::to_string(AInfo.ForceEchange) + "]";
  return texte;
}
