#include "platform/crypto/CryptoApi.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_set>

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

// A context holds no library object: it may be released at program end, after the library has
// cleaned itself up.
struct Contexte {};

// The library's digest, or none when its provider does not offer it.
bool AlgorithmeDisponible(const char* ANom) {
  EVP_MD* md = EVP_MD_fetch(nullptr, ANom, nullptr);
  EVP_MD_free(md);
  return md != nullptr;
}

struct Hachage {
  EVP_MD_CTX* Ctx = nullptr;
  ALG_ID Algorithme = 0;
  bool Termine = false;
  unsigned char Valeur[EVP_MAX_MD_SIZE] = {};
  unsigned int Taille = 0;
  ~Hachage() { EVP_MD_CTX_free(Ctx); }
};

// Handles are checked against the live objects, so a stale or made-up handle fails cleanly.
// They outlive every static, since contexts are released by finalisers at program end.
struct Registres {
  std::mutex Verrou;
  std::unordered_set<Contexte*> Contextes;
  std::unordered_set<Hachage*> Hachages;
};

Registres& Reg() {
  static Registres* registres = new Registres;
  return *registres;
}

Contexte* ContexteValide(HCRYPTPROV AHandle) {
  std::lock_guard<std::mutex> v(Reg().Verrou);
  auto* c = reinterpret_cast<Contexte*>(AHandle);
  return Reg().Contextes.count(c) ? c : nullptr;
}

Hachage* HachageValide(HCRYPTHASH AHandle) {
  std::lock_guard<std::mutex> v(Reg().Verrou);
  auto* h = reinterpret_cast<Hachage*>(AHandle);
  return Reg().Hachages.count(h) ? h : nullptr;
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
  auto* c = new Contexte;
  {
    std::lock_guard<std::mutex> v(Reg().Verrou);
    Reg().Contextes.insert(c);
  }
  *AContexte = reinterpret_cast<HCRYPTPROV>(c);
  return Succes();
}

bool CryptReleaseContext(HCRYPTPROV AContexte, DWORD AFlags) {
  if (AFlags != 0) return Echec(NTE_BAD_FLAGS);
  Contexte* c = nullptr;
  {
    std::lock_guard<std::mutex> v(Reg().Verrou);
    c = reinterpret_cast<Contexte*>(AContexte);
    if (Reg().Contextes.erase(c) == 0) return Echec(NTE_BAD_UID);
  }
  delete c;
  return Succes();
}

bool CryptCreateHash(HCRYPTPROV AContexte, ALG_ID AAlgorithme, HCRYPTKEY ACle, DWORD AFlags, HCRYPTHASH* AHash) {
  if (AHash == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  *AHash = 0;
  if (ContexteValide(AContexte) == nullptr) return Echec(NTE_BAD_UID);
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
  auto* h = new Hachage;
  h->Algorithme = AAlgorithme;
  h->Ctx = EVP_MD_CTX_new();
  if (h->Ctx == nullptr || EVP_DigestInit_ex(h->Ctx, md, nullptr) != 1) {
    delete h;
    return Echec(NTE_FAIL);
  }
  {
    std::lock_guard<std::mutex> v(Reg().Verrou);
    Reg().Hachages.insert(h);
  }
  *AHash = reinterpret_cast<HCRYPTHASH>(h);
  return Succes();
}

bool CryptHashData(HCRYPTHASH AHash, const BYTE* ADonnees, DWORD ALongueur, DWORD AFlags) {
  Hachage* h = HachageValide(AHash);
  if (h == nullptr) return Echec(NTE_BAD_HASH);
  if (AFlags != 0) return Echec(NTE_BAD_FLAGS);
  if (h->Termine) return Echec(NTE_BAD_HASH);
  if (ALongueur == 0) return Succes();
  if (ADonnees == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  if (EVP_DigestUpdate(h->Ctx, ADonnees, ALongueur) != 1) return Echec(NTE_FAIL);
  return Succes();
}

bool CryptGetHashParam(HCRYPTHASH AHash, DWORD AParametre, BYTE* ADonnees, DWORD* ATaille, DWORD AFlags) {
  Hachage* h = HachageValide(AHash);
  if (h == nullptr) return Echec(NTE_BAD_HASH);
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
  if (ADonnees == nullptr) {
    *ATaille = taille;
    return Succes();
  }
  if (*ATaille < taille) {
    *ATaille = taille;
    return Echec(ERROR_MORE_DATA);
  }
  std::memcpy(ADonnees, valeur, taille);
  *ATaille = taille;
  return Succes();
}

bool CryptDestroyHash(HCRYPTHASH AHash) {
  Hachage* h = nullptr;
  {
    std::lock_guard<std::mutex> v(Reg().Verrou);
    h = reinterpret_cast<Hachage*>(AHash);
    if (Reg().Hachages.erase(h) == 0) return Echec(NTE_BAD_HASH);
  }
  delete h;
  return Succes();
}

bool CryptGenRandom(HCRYPTPROV AContexte, DWORD ALongueur, BYTE* ATampon) {
  if (ContexteValide(AContexte) == nullptr) return Echec(NTE_BAD_UID);
  if (ALongueur == 0) return Succes();
  if (ATampon == nullptr) return Echec(ERROR_INVALID_PARAMETER);
  if (ALongueur > static_cast<DWORD>(INT_MAX)) return Echec(ERROR_INVALID_PARAMETER);
  if (RAND_bytes(ATampon, static_cast<int>(ALongueur)) != 1) return Echec(NTE_FAIL);
  return Succes();
}

DWORD CryptDerniereErreur() { return tDerniereErreur; }

std::string CryptTexteErreur(DWORD ACode) {
  const char* texte;
  switch (ACode) {
    case 0: texte = "L'opération a réussi."; break;
    case ERROR_INVALID_PARAMETER: texte = "Paramètre incorrect."; break;
    case ERROR_MORE_DATA: texte = "Des données supplémentaires sont disponibles."; break;
    case NTE_BAD_UID: texte = "Identificateur de fournisseur incorrect."; break;
    case NTE_BAD_HASH: texte = "Hachage incorrect."; break;
    case NTE_BAD_ALGID: texte = "Algorithme spécifié non valide."; break;
    case NTE_BAD_FLAGS: texte = "Indicateurs spécifiés non valides."; break;
    case NTE_BAD_TYPE: texte = "Type spécifié non valide."; break;
    case NTE_PROV_TYPE_NOT_DEF: texte = "Type de fournisseur non défini."; break;
    case NTE_KEYSET_NOT_DEF: texte = "Le fournisseur demandé n'existe pas."; break;
    case NTE_FAIL: texte = "Erreur interne."; break;
    default: texte = "Erreur inconnue."; break;
  }
  std::string resultat = texte;
  if (ACode == tDerniereErreur && !tDetailErreur.empty()) resultat += " (" + tDetailErreur + ")";
  return resultat;
}
