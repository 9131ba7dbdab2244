#include "foundation/chiffrement/CryptographieMS.h"

#include <mutex>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(CryptographieMS_RS_FournisseurIntrouvable_S,
               u"Le fournisseur cryptographique \"%s\" n'a pas pu être chargé.");

namespace {
std::mutex gVerrou;
HCRYPTPROV gContexte = 0;
}  // namespace

void TSingletonCryptographieMS::Initialiser() {
  std::lock_guard<std::mutex> verrou(gVerrou);
  if (gContexte != 0) return;
  HCRYPTPROV contexte = 0;
  if (!CryptAcquireContextW(&contexte, nullptr, MS_ENH_RSA_AES_PROV, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
      !CryptAcquireContextW(&contexte, nullptr, MS_ENH_RSA_AES_PROV_XP, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
    throw Exception(CryptographieMS_RS_FournisseurIntrouvable_S, {MS_ENH_RSA_AES_PROV});
  }
  gContexte = contexte;
  EnregistrerPourFinalisation(&TSingletonCryptographieMS::Finaliser);
}

HCRYPTPROV TSingletonCryptographieMS::GetContexte() {
  Initialiser();
  std::lock_guard<std::mutex> verrou(gVerrou);
  return gContexte;
}

void TSingletonCryptographieMS::Finaliser() {
  std::lock_guard<std::mutex> verrou(gVerrou);
  if (gContexte != 0) CryptReleaseContext(gContexte, 0);
  gContexte = 0;
}
