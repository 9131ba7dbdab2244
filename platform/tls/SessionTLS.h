#pragma once
// The TLS client session of the mail sender: a machine over OpenSSL memory buffers that owns no
// socket. Its exchange state tells the user what to do next (send the bytes it holds, hand it
// received bytes, take the decrypted bytes); it turns plaintext into records. The server
// certificate is always verified (system authorities plus an optional authority file) against
// the name given to Initialiser (DNS name with SNI, or IP address). A client certificate, when the
// server asks for one, is taken from the current user's "MY" store: one whose issuer the server
// names and whose usages allow client authentication, with its private key. One thread; no
// OpenSSL header leaves this folder. Failures raise ETLS.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using TOctetsTLS = std::vector<std::uint8_t>;

enum TypeEtatSessionTLS : std::uint8_t {
  estNonInitialisee,
  estInitEnCours,
  estInitialisee,
  estFinalEnCours,
  estFinalisee,
  estErreur
};

enum TypeEtatEchangeTLS : std::uint8_t {
  eetHorsEchange,     // nothing to do: the exchange is over
  eetPreteAEnvoyer,   // bytes wait to be sent (DonneesChiffreesAEnvoyer)
  eetAttenteDonnees,  // bytes must be received and handed over
  eetDonneesRecues    // decrypted bytes wait to be taken (DonneesRecuesDechiffrees)
};

// A TLS failure: the status in the form of the system's security codes (see Code) and the text
// of the underlying library.
class ETLS : public std::runtime_error {
 public:
  ETLS(std::uint32_t ACode, const std::string& ADetail) : std::runtime_error(ADetail), FCode(ACode) {}
  std::uint32_t Code() const { return FCode; }

 private:
  std::uint32_t FCode;
};

// Status codes raised.
constexpr std::uint32_t TLS_E_INTERNE = 0x80090304;             // the library failed
constexpr std::uint32_t TLS_E_MESSAGE_INVALIDE = 0x80090326;    // the peer broke the protocol
constexpr std::uint32_t TLS_E_NOM_INCORRECT = 0x80090322;       // certificate for another name
constexpr std::uint32_t TLS_E_RACINE_NON_FIABLE = 0x80090325;   // no trusted authority
constexpr std::uint32_t TLS_E_CERTIFICAT_EXPIRE = 0x80090328;   // outside its validity
constexpr std::uint32_t TLS_E_CERTIFICAT_INCONNU = 0x80090327;  // any other certificate fault
constexpr std::uint32_t TLS_E_ETAT_INCORRECT = 0x80090301;      // call in the wrong state

class TSessionTLSClient {
 public:
  TSessionTLSClient();
  ~TSessionTLSClient();
  TSessionTLSClient(const TSessionTLSClient&) = delete;
  TSessionTLSClient& operator=(const TSessionTLSClient&) = delete;

  // A PEM file of authorities trusted besides the system's (before Initialiser).
  void SetFichierAutorites(const std::string& AFichier) { FFichierAutorites = AFichier; }

  // Starts the handshake towards ANomDest (UTF-8), the name the server certificate must bear.
  void Initialiser(const std::string& ANomDest);
  // Starts the closing exchange (close notification).
  void Finaliser();
  // A handshake or closing in progress fails; in any case the exchange ends.
  void Abandonner();
  // The peer will send something: the exchange waits for bytes (or delivers those already held).
  void UnMessageDoitArriver();
  void TraiterDonneesChiffreesRecues(const std::uint8_t* ADonnees, std::size_t ATaille);
  void TraiterDonneesChiffreesRecues(const TOctetsTLS& ADonnees) {
    TraiterDonneesChiffreesRecues(ADonnees.data(), ADonnees.size());
  }
  TOctetsTLS DonneesChiffreesAEnvoyer();
  // Takes the plaintext received so far; the exchange ends.
  TOctetsTLS DonneesRecuesDechiffrees();
  // The records carrying ADonnees, each holding at most TailleMaxMessage bytes of it.
  TOctetsTLS ChiffrerDonnees(const TOctetsTLS& ADonnees);

  TypeEtatSessionTLS Etat() const { return FEtat; }
  TypeEtatEchangeTLS EtatEchange() const { return FEtatEchange; }
  // The plaintext carried by one record at most.
  static constexpr std::size_t TailleMaxMessage() { return 16384; }
  // The negotiated protocol, cipher, hash and key exchange under the system's identifiers
  // (see InfoTLSDe); raises when no handshake completed.
  std::string InfoTLS() const;

 private:
  struct TImpl;
  void PoursuivreNegociation();
  void Dechiffrer();
  void RecupererSortie(TOctetsTLS& ADestination);
  void FinEchange();
  void Liberer();

  TypeEtatSessionTLS FEtat = estNonInitialisee;
  TypeEtatEchangeTLS FEtatEchange = eetHorsEchange;
  bool FDernierEchange = false;
  TOctetsTLS FDonneesAEnvoyer;
  TOctetsTLS FReponse;
  std::string FFichierAutorites;
  std::unique_ptr<TImpl> FImpl;
};

// What InfoTLS describes, under the system's identifiers: protocol (0x80 TLS 1.0, 0x200 TLS 1.1,
// 0x800 TLS 1.2, 0x2000 TLS 1.3 client), cipher (0x6602 RC2, 0x660E AES-128, 0x6610 AES-256,
// 0x6801 RC4, 0 otherwise), hash (0x8003 MD5, 0x8004 SHA-1, 0x800C SHA-256, 0x800D SHA-384,
// 0x800E SHA-512), key exchange (0xA400 RSA, 0xAA02 DHE, 0xAE06 ECDHE) with their strengths.
struct TInfoConnexionTLS {
  std::uint32_t Protocole = 0;
  std::uint32_t Chiffrement = 0;
  std::uint32_t ForceChiffrement = 0;
  std::uint32_t Hachage = 0;
  std::uint32_t ForceHachage = 0;
  std::uint32_t Echange = 0;
  std::uint32_t ForceEchange = 0;
};
// The text: protocol name (or "Protocole inconnu : $" and 8 hexadecimal digits), " / " cipher
// name or "Chiffrement : $..." with " [strength]", the hash likewise, the key exchange name or
// "Échange des clés : " in decimal, with " [strength]".
std::string InfoTLSDe(const TInfoConnexionTLS& AInfo);
