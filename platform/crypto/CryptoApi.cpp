#include "platform/crypto/CryptoApi.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/crypto/HachageDirect.h"

const char16_t* const MS_ENH_RSA_AES_PROV = u"Microsoft Enhanced RSA and AES Cryptographic Provider";
const char16_t* const MS_ENH_RSA_AES_PROV_XP = u"Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)";

namespace {

thread_local DWORD tDerniereErreur = 0;
thread_local std::string tDetailErreur;

bool Echec(DWORD ACode) {
  tDerniereErreur = ACode;
  tDetailErreur.clear();
  // The library's own reason, when it gave one, completes the text of the code.
  unsigned long e = ERR_get_error();
  if (e != 0) {
    char texte[256];
    ERR_error_string_n(e, texte, sizeof texte);
    tDetailErreur = texte;
  }
  ERR_clear_error();
  return false;
}

bool Succes() { return true; }

// A verification context holds no library object: it may be released at program end, after the
// library has cleaned itself up. A context made for a private key holds that key; its owner
// releases it as soon as its signature is made.
struct Contexte {
  EVP_PKEY* Cle = nullptr;
  ~Contexte() { EVP_PKEY_free(Cle); }
};

// The library's digest, or none when its provider does not offer it.
bool AlgorithmeDisponible(const char* ANom) {
  EVP_MD* md = EVP_MD_fetch(nullptr, ANom, nullptr);
  EVP_MD_free(md);
  return md != nullptr;
}

// An AES-128 key: its bytes, mode and vector only. The library's cipher context is made and
// freed inside each call, so no library object outlives a call.
struct Cle {
  BYTE Octets[16] = {};
  BYTE Vecteur[16] = {};
  DWORD Mode = CRYPT_MODE_CBC;
  bool Exportable = false;
  ~Cle() { OPENSSL_cleanse(Octets, sizeof Octets); }
};

constexpr DWORD kTailleBloc = 16;
constexpr DWORD kTailleEnteteBlob = 12;
constexpr DWORD kTailleBlobAes128 = kTailleEnteteBlob + 16;
// Longest message a call takes: the library counts in int, padding included.
constexpr DWORD kLongueurMax = static_cast<DWORD>(INT_MAX) - 2 * kTailleBloc;

struct Hachage {
  EVP_MD_CTX* Ctx = nullptr;
  HCRYPTPROV Fournisseur = 0;
  ALG_ID Algorithme = 0;
  bool Termine = false;
  unsigned char Valeur[EVP_MAX_MD_SIZE] = {};
  unsigned int Taille = 0;
  ~Hachage() { EVP_MD_CTX_free(Ctx); }
};

// A handle is a slot of its registry and the generation of that slot: the low 32 bits give the
// slot (from 1), the high 32 bits the generation, moved on each time the slot is freed. A stale
// or made-up handle fails cleanly, even once a new object takes the slot. An object is shared
// between the registry and the calls using it, each call holding the object's own lock: a
// destruction on another thread waits for nothing and frees nothing a call still uses.
template <class T>
struct Objet {
  std::mutex Verrou;
  T Valeur;
};

// A live object held by a call, locked for the duration of the call.
template <class T>
class Acces {
 public:
  Acces() = default;
  explicit Acces(std::shared_ptr<Objet<T>> AObjet) : FObjet(std::move(AObjet)) {
    if (FObjet) FVerrou = std::unique_lock<std::mutex>(FObjet->Verrou);
  }
  Acces(Acces&&) = default;
  Acces& operator=(Acces&& o) noexcept {
    if (FVerrou.owns_lock()) FVerrou.unlock();  // before the object it locks may go
    FObjet = std::move(o.FObjet);
    FVerrou = std::move(o.FVerrou);
    return *this;
  }
  explicit operator bool() const { return FObjet != nullptr; }
  T* operator->() const { return &FObjet->Valeur; }
  T& operator*() const { return FObjet->Valeur; }

 private:
  std::shared_ptr<Objet<T>> FObjet;  // declared first: the lock goes before the object
  std::unique_lock<std::mutex> FVerrou;
};

template <class T>
class Registre {
 public:
  // Records a new object and gives its handle.
  std::uintptr_t Enregistrer(std::shared_ptr<Objet<T>> AObjet) {
    std::lock_guard<std::mutex> v(FVerrou);
    std::size_t place;
    if (!FLibres.empty()) {
      place = FLibres.back();
      FLibres.pop_back();
    } else {
      place = FPlaces.size();
      FPlaces.emplace_back();
    }
    FPlaces[place].Occupant = std::move(AObjet);
    return std::uintptr_t(FPlaces[place].Generation) << 32 | std::uintptr_t(place + 1);
  }

  // The object behind a live handle, none otherwise.
  std::shared_ptr<Objet<T>> Trouver(std::uintptr_t AHandle) {
    std::lock_guard<std::mutex> v(FVerrou);
    TPlace* p = Place(AHandle);
    return p == nullptr ? nullptr : p->Occupant;
  }

  // Forgets the object behind a live handle: false when there is none. The object goes with
  // the last call holding it.
  bool Retirer(std::uintptr_t AHandle) {
    std::shared_ptr<Objet<T>> objet;
    {
      std::lock_guard<std::mutex> v(FVerrou);
      TPlace* p = Place(AHandle);
      if (p == nullptr) return false;
      objet = std::move(p->Occupant);
      ++p->Generation;
      FLibres.push_back(std::size_t(p - FPlaces.data()));
    }
    return true;
  }

 private:
  struct TPlace {
    std::uint32_t Generation = 0;
    std::shared_ptr<Objet<T>> Occupant;
  };
  TPlace* Place(std::uintptr_t AHandle) {
    const std::size_t place = std::size_t(AHandle & 0xFFFFFFFFu);
    const std::uint32_t generation = std::uint32_t(std::uint64_t(AHandle) >> 32);
    if (place == 0 || place > FPlaces.size()) return nullptr;
    TPlace& p = FPlaces[place - 1];
    return p.Occupant != nullptr && p.Generation == generation ? &p : nullptr;
  }
  std::mutex FVerrou;
  std::vector<TPlace> FPlaces;
  std::vector<std::size_t> FLibres;
};

// They outlive every static, since contexts are released by finalisers at program end.
struct Registres {
  Registre<Contexte> Contextes;
  Registre<Hachage> Hachages;
  Registre<Cle> Cles;
};

Registres& Reg() {
  static Registres* registres = new Registres;
  return *registres;
}

template <class T, class THandle>
bool Enregistrer(Registre<T>& ARegistre, std::shared_ptr<Objet<T>> AObjet, THandle* AHandle) {
  *AHandle = static_cast<THandle>(ARegistre.Enregistrer(std::move(AObjet)));
  return Succes();
}

template <class T>
bool Detruire(Registre<T>& ARegistre, std::uintptr_t AHandle, DWORD ACodeInconnu) {
  return ARegistre.Retirer(AHandle) ? Succes() : Echec(ACodeInconnu);
}

bool ContexteValide(HCRYPTPROV AHandle) { return Reg().Contextes.Trouver(AHandle) != nullptr; }
Acces<Hachage> HachageValide(HCRYPTHASH AHandle) { return Acces<Hachage>(Reg().Hachages.Trouver(AHandle)); }
Acces<Cle> CleValide(HCRYPTKEY AHandle) { return Acces<Cle>(Reg().Cles.Trouver(AHandle)); }

// Hands a value out under the size protocol of the Get calls: without a buffer the size alone,
// with one too small the size and ERROR_MORE_DATA.
bool RendreValeur(const BYTE* AValeur, DWORD ATailleValeur, BYTE* ADonnees, DWORD* ATaille) {
  if (ADonnees == nullptr) {
    *ATaille = ATailleValeur;
    return Succes();
  }
  if (*ATaille < ATailleValeur) {
    *ATaille = ATailleValeur;
    return Echec(ERROR_MORE_DATA);
  }
  std::memcpy(ADonnees, AValeur, ATailleValeur);
  *ATaille = ATailleValeur;
  return Succes();
}

std::uint32_t LireMot32(const BYTE* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void EcrireMot32(BYTE* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// One whole message encrypted in place through the library, padding added, from the key's vector.
// ADonnees has room for the padded length.
bool ChiffrerSurPlace(const Cle& ACle, BYTE* ADonnees, DWORD ALongueur, DWORD* ALongueurResultat) {
  const EVP_CIPHER* algorithme = ACle.Mode == CRYPT_MODE_ECB ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (ctx == nullptr) return false;
  int n1 = 0;
  int n2 = 0;
  const bool ok =
      EVP_EncryptInit_ex(ctx, algorithme, nullptr, ACle.Octets, ACle.Mode == CRYPT_MODE_ECB ? nullptr : ACle.Vecteur) == 1 &&
      (ALongueur == 0 || EVP_EncryptUpdate(ctx, ADonnees, &n1, ADonnees, static_cast<int>(ALongueur)) == 1) &&
      EVP_EncryptFinal_ex(ctx, ADonnees + n1, &n2) == 1;
  // Freeing the context wipes its key schedule.
  EVP_CIPHER_CTX_free(ctx);
  *ALongueurResultat = static_cast<DWORD>(n1 + n2);
  return ok;
}

// One whole message of whole blocks decrypted from ASource into ADestination (the same buffer, or
// one apart), from the key's vector. The last block is decrypted apart first: a padding that is
// not valid (a wrong key shows that way) refuses the message before any byte of the destination
// changes. ALongueurResultat excludes the padding.
bool Dechiffrer(const Cle& ACle, const BYTE* ASource, BYTE* ADestination, DWORD ALongueur, DWORD* ALongueurResultat) {
  const bool ecb = ACle.Mode == CRYPT_MODE_ECB;
  const EVP_CIPHER* algorithme = ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (ctx == nullptr) return false;
  BYTE dernier[kTailleBloc];
  const BYTE* chainage = ALongueur > kTailleBloc ? ASource + ALongueur - 2 * kTailleBloc : ACle.Vecteur;
  int n = 0;
  int n2 = 0;
  bool ok = EVP_DecryptInit_ex(ctx, algorithme, nullptr, ACle.Octets, ecb ? nullptr : chainage) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
            EVP_DecryptUpdate(ctx, dernier, &n, ASource + ALongueur - kTailleBloc, int(kTailleBloc)) == 1 &&
            n == int(kTailleBloc);
  const DWORD bourrage = ok ? dernier[kTailleBloc - 1] : 0;
  ok = ok && bourrage >= 1 && bourrage <= kTailleBloc &&
       std::all_of(dernier + kTailleBloc - bourrage, dernier + kTailleBloc, [&](BYTE b) { return b == bourrage; });
  OPENSSL_cleanse(dernier, sizeof dernier);
  ok = ok && EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, ecb ? nullptr : ACle.Vecteur) == 1 &&
       EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
       EVP_DecryptUpdate(ctx, ADestination, &n, ASource, static_cast<int>(ALongueur)) == 1 &&
       EVP_DecryptFinal_ex(ctx, ADestination + n, &n2) == 1;
  EVP_CIPHER_CTX_free(ctx);
  *ALongueurResultat = ok ? ALongueur - bourrage : 0;
  return ok;
}

// The checks shared by encryption and decryption.
bool VerifierAppelChiffrement(HCRYPTKEY ACle, HCRYPTHASH AHash, bool AFinal, DWORD AFlags, const DWORD* ALongueur,
                              Acces<Cle>& AObjet) {
  AObjet = CleValide(ACle);
  if (!AObjet) return Echec(NTE_BAD_KEY);
  if (AHash != 0) return Echec(NTE_BAD_HASH);
  if (AFlags != 0) return Echec(NTE_BAD_FLAGS);
  if (ALongueur == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  if (!AFinal) return Echec(ERROR_CALL_NOT_IMPLEMENTED);
  if (*ALongueur > kLongueurMax) return Echec(NTE_BAD_LEN);
  return Succes();
}

bool MemeNom(const char16_t* A, const char16_t* B) { return std::u16string_view(A) == std::u16string_view(B); }

}  // namespace

bool CryptAcquireContextW(HCRYPTPROV* AContexte, const char16_t* AConteneur, const char16_t* AFournisseur,
                          DWORD ATypeFournisseur, DWORD AFlags) {
  if (AContexte == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  *AContexte = 0;
  if (ATypeFournisseur != PROV_RSA_AES) return Echec(NTE_PROV_TYPE_NOT_DEF);
  if (AFournisseur != nullptr && !MemeNom(AFournisseur, MS_ENH_RSA_AES_PROV) &&
      !MemeNom(AFournisseur, MS_ENH_RSA_AES_PROV_XP)) {
    return Echec(NTE_KEYSET_NOT_DEF);
  }
  // Key containers are not kept on this platform.
  if (AFlags != CRYPT_VERIFYCONTEXT || (AConteneur != nullptr && *AConteneur != 0)) return Echec(NTE_BAD_FLAGS);
  if (!AlgorithmeDisponible("MD5") || !AlgorithmeDisponible("SHA1") || !AlgorithmeDisponible("SHA256")) {
    return Echec(NTE_KEYSET_NOT_DEF);
  }
  return Enregistrer(Reg().Contextes, std::make_shared<Objet<Contexte>>(), AContexte);
}

bool CryptReleaseContext(HCRYPTPROV AContexte, DWORD AFlags) {
  if (AFlags != 0) return Echec(NTE_BAD_FLAGS);
  return Detruire(Reg().Contextes, AContexte, NTE_BAD_UID);
}

bool CryptCreateHash(HCRYPTPROV AContexte, ALG_ID AAlgorithme, HCRYPTKEY ACle, DWORD AFlags, HCRYPTHASH* AHash) {
  if (AHash == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  *AHash = 0;
  if (!ContexteValide(AContexte)) return Echec(NTE_BAD_UID);
  if (AFlags != 0) return Echec(NTE_BAD_FLAGS);
  // Keyed hashes (HMAC and the like) are not offered.
  if (ACle != 0) return Echec(NTE_BAD_ALGID);
  const EVP_MD* md = nullptr;
  switch (AAlgorithme) {
    case CALG_MD5: md = EVP_md5(); break;
    case CALG_SHA1: md = EVP_sha1(); break;
    case CALG_SHA_256: md = EVP_sha256(); break;
    default: return Echec(NTE_BAD_ALGID);
  }
  auto h = std::make_shared<Objet<Hachage>>();
  h->Valeur.Algorithme = AAlgorithme;
  h->Valeur.Fournisseur = AContexte;
  h->Valeur.Ctx = EVP_MD_CTX_new();
  if (h->Valeur.Ctx == nullptr || EVP_DigestInit_ex(h->Valeur.Ctx, md, nullptr) != 1) return Echec(NTE_FAIL);
  return Enregistrer(Reg().Hachages, std::move(h), AHash);
}

bool CryptHashData(HCRYPTHASH AHash, const BYTE* ADonnees, DWORD ALongueur, DWORD AFlags) {
  Acces<Hachage> h = HachageValide(AHash);
  if (!h) return Echec(NTE_BAD_HASH);
  if (AFlags != 0) return Echec(NTE_BAD_FLAGS);
  if (h->Termine) return Echec(NTE_BAD_HASH);
  if (ALongueur == 0) return Succes();
  if (ADonnees == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  if (EVP_DigestUpdate(h->Ctx, ADonnees, ALongueur) != 1) return Echec(NTE_FAIL);
  return Succes();
}

bool CryptGetHashParam(HCRYPTHASH AHash, DWORD AParametre, BYTE* ADonnees, DWORD* ATaille, DWORD AFlags) {
  Acces<Hachage> h = HachageValide(AHash);
  if (!h) return Echec(NTE_BAD_HASH);
  if (ATaille == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  if (AFlags != 0) return Echec(NTE_BAD_FLAGS);
  const DWORD tailleHachage = static_cast<DWORD>(EVP_MD_CTX_get_size(h->Ctx));
  BYTE tampon[4];
  const BYTE* valeur = nullptr;
  DWORD taille = 0;
  switch (AParametre) {
    case HP_ALGID:
    case HP_HASHSIZE: {
      const DWORD v = AParametre == HP_ALGID ? h->Algorithme : tailleHachage;
      std::memcpy(tampon, &v, 4);
      valeur = tampon;
      taille = 4;
      break;
    }
    case HP_HASHVAL:
      if (ADonnees != nullptr && *ATaille >= tailleHachage && !h->Termine) {
        if (EVP_DigestFinal_ex(h->Ctx, h->Valeur, &h->Taille) != 1) return Echec(NTE_FAIL);
        h->Termine = true;
      }
      valeur = h->Valeur;
      taille = tailleHachage;
      break;
    default:
      return Echec(NTE_BAD_TYPE);
  }
  return RendreValeur(valeur, taille, ADonnees, ATaille);
}

bool CryptAcquireContextAvecCle(HCRYPTPROV* AContexte, const BYTE* ACleDer, DWORD ALongueur) {
  if (AContexte == nullptr || (ACleDer == nullptr && ALongueur != 0)) return Echec(ERROR_INVALID_PARAMETER);
  *AContexte = 0;
  if (ALongueur > static_cast<DWORD>(INT_MAX)) return Echec(NTE_BAD_LEN);
  const unsigned char* p = ACleDer;
  EVP_PKEY* cle = d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(ALongueur));
  if (cle == nullptr) return Echec(NTE_BAD_DATA);
  if (EVP_PKEY_get_base_id(cle) != EVP_PKEY_RSA) {
    EVP_PKEY_free(cle);
    return Echec(NTE_BAD_ALGID);
  }
  auto c = std::make_shared<Objet<Contexte>>();
  c->Valeur.Cle = cle;
  return Enregistrer(Reg().Contextes, std::move(c), AContexte);
}

bool CryptSignHashW(HCRYPTHASH AHash, DWORD ATypeCle, const char16_t* ADescription, DWORD AFlags, BYTE* ASignature,
                    DWORD* ALongueur) {
  Acces<Hachage> h = HachageValide(AHash);
  if (!h) return Echec(NTE_BAD_HASH);
  if (ALongueur == nullptr || ADescription != nullptr) return Echec(ERROR_INVALID_PARAMETER);
  if (AFlags != 0) return Echec(NTE_BAD_FLAGS);
  if (ATypeCle != AT_SIGNATURE && ATypeCle != AT_KEYEXCHANGE) return Echec(NTE_BAD_KEY);
  EVP_PKEY* cle = nullptr;
  {
    Acces<Contexte> c(Reg().Contextes.Trouver(h->Fournisseur));
    if (!c) return Echec(NTE_BAD_UID);
    cle = c->Cle;
    if (cle != nullptr) EVP_PKEY_up_ref(cle);
  }
  if (cle == nullptr) return Echec(NTE_NO_KEY);
  struct Liberer {
    EVP_PKEY* Cle;
    EVP_PKEY_CTX* Ctx = nullptr;
    ~Liberer() {
      EVP_PKEY_CTX_free(Ctx);
      EVP_PKEY_free(Cle);
    }
  } l{cle};
  const DWORD tailleSignature = static_cast<DWORD>(EVP_PKEY_get_size(cle));
  if (ASignature == nullptr) {
    *ALongueur = tailleSignature;
    return Succes();
  }
  if (*ALongueur < tailleSignature) {
    *ALongueur = tailleSignature;
    return Echec(ERROR_MORE_DATA);
  }
  // Signing ends the hash, as reading its value does.
  if (!h->Termine) {
    if (EVP_DigestFinal_ex(h->Ctx, h->Valeur, &h->Taille) != 1) return Echec(NTE_FAIL);
    h->Termine = true;
  }
  l.Ctx = EVP_PKEY_CTX_new(cle, nullptr);
  std::size_t taille = tailleSignature;
  if (l.Ctx == nullptr || EVP_PKEY_sign_init(l.Ctx) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(l.Ctx, RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_CTX_set_signature_md(l.Ctx, EVP_MD_CTX_get0_md(h->Ctx)) != 1 ||
      EVP_PKEY_sign(l.Ctx, ASignature, &taille, h->Valeur, h->Taille) != 1) {
    return Echec(NTE_FAIL);
  }
  // The provider hands signatures out least significant byte first.
  std::reverse(ASignature, ASignature + taille);
  *ALongueur = static_cast<DWORD>(taille);
  return Succes();
}

bool CryptDestroyHash(HCRYPTHASH AHash) {
  return Detruire(Reg().Hachages, AHash, NTE_BAD_HASH);
}

namespace {
// The digests of the calling thread, each with a context of its own kept until the thread ends
// and always ready for the next hash: the threads of a key derivation hash millions of short
// texts. The library hands every thread the same digest object; a context that took it up again
// for each hash raised and lowered its shared count from each thread at every hash, which is
// where much of their time went. A context set up again with the digest it holds leaves the
// count alone.
class TDigestsDuThread {
 public:
  struct TDigest {
    EVP_MD* Md = nullptr;
    EVP_MD_CTX* Contexte = nullptr;
  };
  TDigestsDuThread() = default;
  TDigestsDuThread(const TDigestsDuThread&) = delete;
  TDigestsDuThread& operator=(const TDigestsDuThread&) = delete;
  ~TDigestsDuThread() {
    for (TDigest& d : FDigests) {
      EVP_MD_CTX_free(d.Contexte);
      EVP_MD_free(d.Md);
    }
  }
  // Set up for a new hash; none for another algorithm, or when the library cannot give it.
  TDigest* Pour(ALG_ID AAlgorithme) {
    const char* nom = nullptr;
    std::size_t i = 0;
    switch (AAlgorithme) {
      case CALG_MD5: nom = "MD5", i = 0; break;
      case CALG_SHA1: nom = "SHA1", i = 1; break;
      case CALG_SHA_256: nom = "SHA256", i = 2; break;
      default: return nullptr;
    }
    TDigest& d = FDigests[i];
    if (d.Md == nullptr) d.Md = EVP_MD_fetch(nullptr, nom, nullptr);
    if (d.Contexte == nullptr && d.Md != nullptr) {
      d.Contexte = EVP_MD_CTX_new();
      if (d.Contexte != nullptr) Preparer(d);
    }
    return d.Md != nullptr && d.Contexte != nullptr ? &d : nullptr;
  }
  // The context set up (again) for the next hash, the state of the last one wiped; one that
  // cannot be is dropped, and the next hash makes another.
  static void Preparer(TDigest& ADigest) {
    if (EVP_DigestInit_ex2(ADigest.Contexte, ADigest.Md, nullptr) == 1) return;
    EVP_MD_CTX_free(ADigest.Contexte);
    ADigest.Contexte = nullptr;
  }

 private:
  TDigest FDigests[3];
};
}  // namespace

bool CryptHacherTampon(ALG_ID AAlgorithme, const void* ADonnees, std::size_t ALongueur, BYTE* AValeur, DWORD* ATaille) {
  if (ATaille == nullptr || AValeur == nullptr || (ADonnees == nullptr && ALongueur > 0)) {
    return Echec(ERROR_INVALID_PARAMETER);
  }
  static thread_local TDigestsDuThread digests;
  TDigestsDuThread::TDigest* d = digests.Pour(AAlgorithme);
  if (d == nullptr) return Echec(NTE_BAD_ALGID);
  const auto taille = static_cast<DWORD>(EVP_MD_get_size(d->Md));
  if (*ATaille < taille) {
    *ATaille = taille;
    return Echec(ERROR_MORE_DATA);
  }
  unsigned int ecrit = 0;
  const bool fait = EVP_DigestUpdate(d->Contexte, ALongueur > 0 ? ADonnees : "", ALongueur) == 1 &&
                    EVP_DigestFinal_ex(d->Contexte, AValeur, &ecrit) == 1;
  // Ready for the next one, with nothing left of this one (the texts hashed are logins).
  TDigestsDuThread::Preparer(*d);
  if (!fait) return Echec(NTE_FAIL);
  *ATaille = ecrit;
  return Succes();
}

bool CryptGenRandom(HCRYPTPROV AContexte, DWORD ALongueur, BYTE* ATampon) {
  if (!ContexteValide(AContexte)) return Echec(NTE_BAD_UID);
  if (ALongueur == 0) return Succes();
  if (ATampon == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  if (ALongueur > static_cast<DWORD>(INT_MAX)) return Echec(ERROR_INVALID_PARAMETER);
  if (RAND_bytes(ATampon, static_cast<int>(ALongueur)) != 1) return Echec(NTE_FAIL);
  return Succes();
}

bool CryptImportKey(HCRYPTPROV AContexte, const BYTE* ADonnees, DWORD ALongueur, HCRYPTKEY ACleImport, DWORD AFlags,
                    HCRYPTKEY* ACle) {
  if (ACle == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  *ACle = 0;
  if (!ContexteValide(AContexte)) return Echec(NTE_BAD_UID);
  // A plain-text blob is not wrapped.
  if (ACleImport != 0) return Echec(NTE_BAD_KEY);
  if ((AFlags & ~CRYPT_EXPORTABLE) != 0) return Echec(NTE_BAD_FLAGS);
  if (ADonnees == nullptr || ALongueur < kTailleEnteteBlob) return Echec(NTE_BAD_DATA);
  if (ADonnees[0] != PLAINTEXTKEYBLOB) return Echec(NTE_BAD_TYPE);
  if (ADonnees[1] != CUR_BLOB_VERSION) return Echec(NTE_BAD_VER);
  if (ADonnees[2] != 0 || ADonnees[3] != 0) return Echec(NTE_BAD_DATA);
  if (LireMot32(ADonnees + 4) != CALG_AES_128) return Echec(NTE_BAD_ALGID);
  if (LireMot32(ADonnees + 8) != 16 || ALongueur != kTailleBlobAes128) return Echec(NTE_BAD_LEN);
  auto c = std::make_shared<Objet<Cle>>();
  std::memcpy(c->Valeur.Octets, ADonnees + kTailleEnteteBlob, sizeof c->Valeur.Octets);
  c->Valeur.Exportable = (AFlags & CRYPT_EXPORTABLE) != 0;
  return Enregistrer(Reg().Cles, std::move(c), ACle);
}

bool CryptGenKey(HCRYPTPROV AContexte, ALG_ID AAlgorithme, DWORD AFlags, HCRYPTKEY* ACle) {
  if (ACle == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  *ACle = 0;
  if (!ContexteValide(AContexte)) return Echec(NTE_BAD_UID);
  if (AAlgorithme != CALG_AES_128) return Echec(NTE_BAD_ALGID);
  const DWORD bits = AFlags >> 16;
  if ((bits != 0 && bits != 128) || (AFlags & 0xFFFFu & ~CRYPT_EXPORTABLE) != 0) return Echec(NTE_BAD_FLAGS);
  auto c = std::make_shared<Objet<Cle>>();
  if (RAND_priv_bytes(c->Valeur.Octets, sizeof c->Valeur.Octets) != 1) return Echec(NTE_FAIL);
  c->Valeur.Exportable = (AFlags & CRYPT_EXPORTABLE) != 0;
  return Enregistrer(Reg().Cles, std::move(c), ACle);
}

bool CryptExportKey(HCRYPTKEY ACle, HCRYPTKEY ACleExport, DWORD ATypeBlob, DWORD AFlags, BYTE* ADonnees,
                    DWORD* ATaille) {
  Acces<Cle> c = CleValide(ACle);
  if (!c || ACleExport != 0) return Echec(NTE_BAD_KEY);
  if (ATaille == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  if (ATypeBlob != PLAINTEXTKEYBLOB) return Echec(NTE_BAD_TYPE);
  if (AFlags != 0) return Echec(NTE_BAD_FLAGS);
  if (!c->Exportable) return Echec(NTE_BAD_KEY_STATE);
  BYTE blob[kTailleBlobAes128] = {PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, 0};
  EcrireMot32(blob + 4, CALG_AES_128);
  EcrireMot32(blob + 8, sizeof c->Octets);
  std::memcpy(blob + kTailleEnteteBlob, c->Octets, sizeof c->Octets);
  const bool ok = RendreValeur(blob, sizeof blob, ADonnees, ATaille);
  OPENSSL_cleanse(blob, sizeof blob);
  return ok;
}

bool CryptGetKeyParam(HCRYPTKEY ACle, DWORD AParametre, BYTE* ADonnees, DWORD* ATaille, DWORD AFlags) {
  Acces<Cle> c = CleValide(ACle);
  if (!c) return Echec(NTE_BAD_KEY);
  if (ATaille == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  if (AFlags != 0) return Echec(NTE_BAD_FLAGS);
  switch (AParametre) {
    case KP_MODE: {
      BYTE mode[4];
      EcrireMot32(mode, c->Mode);
      return RendreValeur(mode, sizeof mode, ADonnees, ATaille);
    }
    case KP_IV:
      return RendreValeur(c->Vecteur, sizeof c->Vecteur, ADonnees, ATaille);
    default:
      return Echec(NTE_BAD_TYPE);
  }
}

bool CryptSetKeyParam(HCRYPTKEY ACle, DWORD AParametre, const BYTE* ADonnees, DWORD AFlags) {
  Acces<Cle> c = CleValide(ACle);
  if (!c) return Echec(NTE_BAD_KEY);
  if (ADonnees == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  if (AFlags != 0) return Echec(NTE_BAD_FLAGS);
  switch (AParametre) {
    case KP_MODE: {
      const DWORD mode = LireMot32(ADonnees);
      if (mode != CRYPT_MODE_CBC && mode != CRYPT_MODE_ECB) return Echec(NTE_BAD_DATA);
      c->Mode = mode;
      return Succes();
    }
    case KP_IV:
      std::memcpy(c->Vecteur, ADonnees, sizeof c->Vecteur);
      return Succes();
    default:
      return Echec(NTE_BAD_TYPE);
  }
}

bool CryptEncrypt(HCRYPTKEY ACle, HCRYPTHASH AHash, bool AFinal, DWORD AFlags, BYTE* ADonnees, DWORD* ALongueur,
                  DWORD ATailleTampon) {
  Acces<Cle> c;
  if (!VerifierAppelChiffrement(ACle, AHash, AFinal, AFlags, ALongueur, c)) return false;
  const DWORD longueur = *ALongueur;
  // 1 to 16 bytes of padding, a whole block when the length is already a multiple.
  const DWORD besoin = (longueur / kTailleBloc + 1) * kTailleBloc;
  if (ADonnees == nullptr) {
    *ALongueur = besoin;
    return Succes();
  }
  if (ATailleTampon < besoin) {
    *ALongueur = besoin;
    return Echec(ERROR_MORE_DATA);
  }
  DWORD taille = 0;
  if (!ChiffrerSurPlace(*c, ADonnees, longueur, &taille) || taille != besoin) return Echec(NTE_FAIL);
  *ALongueur = taille;
  return Succes();
}

bool CryptDecrypt(HCRYPTKEY ACle, HCRYPTHASH AHash, bool AFinal, DWORD AFlags, BYTE* ADonnees, DWORD* ALongueur) {
  return CryptDecryptVers(ACle, AHash, AFinal, AFlags, ADonnees, ADonnees, ALongueur);
}

bool CryptDecryptVers(HCRYPTKEY ACle, HCRYPTHASH AHash, bool AFinal, DWORD AFlags, const BYTE* ASource,
                      BYTE* ADestination, DWORD* ALongueur) {
  Acces<Cle> c;
  if (!VerifierAppelChiffrement(ACle, AHash, AFinal, AFlags, ALongueur, c)) return false;
  const DWORD longueur = *ALongueur;
  if (longueur == 0 || longueur % kTailleBloc != 0) return Echec(NTE_BAD_DATA);
  if (ASource == nullptr || ADestination == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  // The library decrypts in place or between buffers apart, never between overlapping ones.
  if (ASource != ADestination && ASource < ADestination + longueur && ADestination < ASource + longueur)
    return Echec(ERROR_INVALID_PARAMETER);
  DWORD taille = 0;
  // A wrong key shows as invalid padding.
  if (!Dechiffrer(*c, ASource, ADestination, longueur, &taille)) return Echec(NTE_BAD_DATA);
  *ALongueur = taille;
  return Succes();
}

bool CryptDestroyKey(HCRYPTKEY ACle) {
  return Detruire(Reg().Cles, ACle, NTE_BAD_KEY);
}

void SecureZeroMemory(void* ADestination, std::size_t ALongueur) { OPENSSL_cleanse(ADestination, ALongueur); }

DWORD CryptDerniereErreur() { return tDerniereErreur; }

std::string CryptTexteErreur(DWORD ACode) {
  const char* texte;
  switch (ACode) {
    case 0: texte = "L'opération a réussi."; break;
    case ERROR_INVALID_PARAMETER: texte = "Paramètre incorrect."; break;
    case ERROR_MORE_DATA: texte = "Des données supplémentaires sont disponibles."; break;
    case NTE_BAD_UID: texte = "Identificateur de fournisseur incorrect."; break;
    case ERROR_CALL_NOT_IMPLEMENTED: texte = "Cette fonction n'est pas prise en charge sur ce système."; break;
    case NTE_BAD_HASH: texte = "Hachage incorrect."; break;
    case NTE_BAD_KEY: texte = "Clé incorrecte."; break;
    case NTE_BAD_LEN: texte = "Longueur incorrecte."; break;
    case NTE_BAD_DATA: texte = "Données incorrectes."; break;
    case NTE_BAD_VER: texte = "Version du fournisseur incorrecte."; break;
    case NTE_BAD_KEY_STATE: texte = "Clé non valide pour une utilisation dans l'état spécifié."; break;
    case NTE_BAD_ALGID: texte = "Algorithme spécifié non valide."; break;
    case NTE_BAD_FLAGS: texte = "Indicateurs spécifiés non valides."; break;
    case NTE_BAD_TYPE: texte = "Type spécifié non valide."; break;
    case NTE_PROV_TYPE_NOT_DEF: texte = "Type de fournisseur non défini."; break;
    case NTE_KEYSET_NOT_DEF: texte = "Le fournisseur demandé n'existe pas."; break;
    case NTE_FAIL: texte = "Erreur interne."; break;
    case NTE_NO_KEY: texte = "La clé n'existe pas."; break;
    default: texte = "Erreur inconnue."; break;
  }
  std::string resultat = texte;
  if (ACode == tDerniereErreur && !tDetailErreur.empty()) resultat += " (" + tDetailErreur + ")";
  return resultat;
}
