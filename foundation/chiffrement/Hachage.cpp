#include "foundation/chiffrement/Hachage.h"

#include <algorithm>
#include <limits>

#include "foundation/chiffrement/CryptographieMS.h"
#include "foundation/support/Exception.h"
#include "foundation/support/FichierPosix.h"
#include "foundation/support/Hexa.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/crypto/HachageDirect.h"

RESOURCESTRING(Hachage_RS_EchecHachage_DS, u"Échec de l'opération de hachage (0x%0:.8x) : %1:s");
RESOURCESTRING(Hachage_RS_MauvaiseTaille, u"La valeur de hachage n'a pas la taille attendue");
RESOURCESTRING(Hachage_RS_EchecAleatoire_DS, u"Échec de la génération d'octets aléatoires (0x%0:.8x) : %1:s");

namespace {

[[noreturn]] void EchecHachage(const TResourceString& AMessage = Hachage_RS_EchecHachage_DS) {
  const DWORD code = CryptDerniereErreur();
  throw Exception(AMessage, {code, Utf8Decode(CryptTexteErreur(code))});
}

constexpr std::size_t kTailleMorceau = 16384;

// A hash object destroyed on every path.
class THachage {
 public:
  explicit THachage(ALG_ID AAlgorithme) : FHandle(CreerHachage(TSingletonCryptographieMS::GetContexte(), AAlgorithme)) {}
  ~THachage() { DetruireHachage(FHandle); }
  THachage(const THachage&) = delete;
  THachage& operator=(const THachage&) = delete;

  void Hacher(const void* ADonnees, std::size_t ALongueur) { HacherDonnees(FHandle, ADonnees, ALongueur); }

  void LireValeur(std::size_t ATailleAttendue, Byte* AEmpreinte) {
    DWORD taille = static_cast<DWORD>(ATailleAttendue);
    if (!CryptGetHashParam(FHandle, HP_HASHVAL, AEmpreinte, &taille, 0)) EchecHachage();
    if (taille != ATailleAttendue) throw Exception(Hachage_RS_MauvaiseTaille);
  }

 private:
  HCRYPTHASH FHandle = 0;
};

// Puts the file back where it was, whatever happens.
class TPositionGardee {
 public:
  explicit TPositionGardee(TFichierPosix& AFichier) : FFichier(AFichier), FPosition(AFichier.Position()) {}
  ~TPositionGardee() {
    try {
      FFichier.Positionner(FPosition);
    } catch (...) {
      // The hash error, if any, is the one to report.
    }
  }

 private:
  TFichierPosix& FFichier;
  Int64 FPosition;
};

template <class TEmpreinte>
TEmpreinte Calculer(ALG_ID AAlgorithme, const void* ADonnees, std::size_t ALongueur) {
  TEmpreinte e{};
  HacherTampon(AAlgorithme, ADonnees, ALongueur, e.size(), e.data());
  return e;
}

template <class TEmpreinte>
TEmpreinte CalculerChaine(ALG_ID AAlgorithme, std::u16string_view AChaine) {
  const std::string utf8 = Utf8Encode(AChaine);
  return Calculer<TEmpreinte>(AAlgorithme, utf8.data(), utf8.size());
}

}  // namespace

void HacherTampon(ALG_ID AAlgorithme, const void* ADonnees, std::size_t ALongueur, std::size_t ATailleAttendue,
                  Byte* AEmpreinte) {
  // In one call: bytes already whole need no hash object (many short digests are made at once).
  DWORD taille = static_cast<DWORD>(ATailleAttendue);
  if (!CryptHacherTampon(AAlgorithme, ADonnees, ALongueur, AEmpreinte, &taille)) EchecHachage();
  if (taille != ATailleAttendue) throw Exception(Hachage_RS_MauvaiseTaille);
}

void HacherOctets(ALG_ID AAlgorithme, const TBytes& ADonnees, std::size_t ATailleAttendue, Byte* AEmpreinte) {
  HacherTampon(AAlgorithme, ADonnees.data(), ADonnees.size(), ATailleAttendue, AEmpreinte);
}

void HacherChaine(ALG_ID AAlgorithme, std::u16string_view AChaine, std::size_t ATailleAttendue, Byte* AEmpreinte) {
  const std::string utf8 = Utf8Encode(AChaine);
  HacherTampon(AAlgorithme, utf8.data(), utf8.size(), ATailleAttendue, AEmpreinte);
}

void HacherFlux(ALG_ID AAlgorithme, std::string_view AMemoire, std::size_t ATailleAttendue, Byte* AEmpreinte) {
  HacherTampon(AAlgorithme, AMemoire.data(), AMemoire.size(), ATailleAttendue, AEmpreinte);
}

void HacherFlux(ALG_ID AAlgorithme, TFichierPosix& AFichier, std::size_t ATailleAttendue, Byte* AEmpreinte) {
  TPositionGardee position(AFichier);
  THachage h(AAlgorithme);
  AFichier.Positionner(0);
  Int64 reste = AFichier.Taille();
  Byte morceau[kTailleMorceau];
  while (reste > 0) {
    const std::size_t n = AFichier.Lire(morceau, static_cast<std::size_t>(std::min<Int64>(reste, kTailleMorceau)));
    if (n == 0) break;  // the file became shorter meanwhile
    h.Hacher(morceau, n);
    reste -= static_cast<Int64>(n);
  }
  h.LireValeur(ATailleAttendue, AEmpreinte);
}

TEmpreinteMD5 CalculerMD5Tampon(const void* ADonnees, std::size_t ALongueur) {
  return Calculer<TEmpreinteMD5>(CALG_MD5, ADonnees, ALongueur);
}

TEmpreinteMD5 CalculerMD5Chaine(std::u16string_view AChaine) { return CalculerChaine<TEmpreinteMD5>(CALG_MD5, AChaine); }

TEmpreinteMD5 CalculerMD5Flux(std::string_view AMemoire) { return CalculerMD5Tampon(AMemoire.data(), AMemoire.size()); }

TEmpreinteMD5 CalculerMD5Flux(TFichierPosix& AFichier) {
  TEmpreinteMD5 e{};
  HacherFlux(CALG_MD5, AFichier, e.size(), e.data());
  return e;
}

TEmpreinteSha1 CalculerSha1Tampon(const void* ADonnees, std::size_t ALongueur) {
  return Calculer<TEmpreinteSha1>(CALG_SHA1, ADonnees, ALongueur);
}

TEmpreinteSha256 CalculerSha256Tampon(const void* ADonnees, std::size_t ALongueur) {
  return Calculer<TEmpreinteSha256>(CALG_SHA_256, ADonnees, ALongueur);
}

TEmpreinteSha256 CalculerSha256ParMorceaux(const void* ADonnees, std::size_t ALongueur, std::size_t AParMorceau,
                                           const std::function<void(std::size_t, std::size_t)>& AApresMorceau) {
  THachage h(CALG_SHA_256);
  const auto* octets = static_cast<const Byte*>(ADonnees);
  for (std::size_t debut = 0; debut < ALongueur;) {
    const std::size_t fin = debut + std::min(AParMorceau, ALongueur - debut);
    h.Hacher(octets + debut, fin - debut);
    AApresMorceau(debut, fin);
    debut = fin;
  }
  TEmpreinteSha256 e{};
  h.LireValeur(e.size(), e.data());
  return e;
}

TEmpreinteSha256 CalculerSha256Chaine(std::u16string_view AChaine) {
  return CalculerChaine<TEmpreinteSha256>(CALG_SHA_256, AChaine);
}

String EmpreinteMD5EnHexa(const TEmpreinteMD5& AEmpreinte) { return OctetsVersHexa(AEmpreinte.data(), AEmpreinte.size()); }
String EmpreinteSha1EnHexa(const TEmpreinteSha1& AEmpreinte) { return OctetsVersHexa(AEmpreinte.data(), AEmpreinte.size()); }
String EmpreinteSha256EnHexa(const TEmpreinteSha256& AEmpreinte) {
  return OctetsVersHexa(AEmpreinte.data(), AEmpreinte.size());
}

TEmpreinteSha256 HexaVersEmpreinteSha256(std::u16string_view ATexte) {
  TEmpreinteSha256 e{};
  HexaVersOctets(ATexte, e.data(), e.size());
  return e;
}

bool EmpreintesMD5Egales(const TEmpreinteMD5& A, const TEmpreinteMD5& B) { return A == B; }
bool EmpreintesSha256Egales(const TEmpreinteSha256& A, const TEmpreinteSha256& B) { return A == B; }

HCRYPTHASH CreerHachage(HCRYPTPROV AFournisseur, ALG_ID AAlgorithme) {
  HCRYPTHASH h = 0;
  if (!CryptCreateHash(AFournisseur, AAlgorithme, 0, 0, &h)) EchecHachage();
  return h;
}

void HacherDonnees(HCRYPTHASH AHash, const void* ADonnees, std::size_t ALongueur) {
  const auto* p = static_cast<const BYTE*>(ADonnees);
  constexpr std::size_t kMax = std::numeric_limits<DWORD>::max();
  do {
    const std::size_t n = std::min(ALongueur, kMax);
    if (!CryptHashData(AHash, p, static_cast<DWORD>(n), 0)) EchecHachage();
    p += n;
    ALongueur -= n;
  } while (ALongueur > 0);
}

void DetruireHachage(HCRYPTHASH AHash) noexcept { CryptDestroyHash(AHash); }

void SignerHachage(HCRYPTHASH AHash, DWORD ATypeCle, const char16_t* ADescription, DWORD& ALongueur,
                   Byte* ASignature, DWORD AFlags) {
  if (CryptSignHashW(AHash, ATypeCle, ADescription, AFlags, ASignature, &ALongueur)) return;
  // Asking for the length only is no failure.
  if (ASignature == nullptr && CryptDerniereErreur() == ERROR_MORE_DATA) return;
  EchecHachage();
}

void GenererOctetsAleatoires(void* ATampon, std::size_t ALongueur) {
  auto* p = static_cast<BYTE*>(ATampon);
  constexpr std::size_t kMax = std::numeric_limits<DWORD>::max();
  while (ALongueur > 0) {
    const std::size_t n = std::min(ALongueur, kMax);
    if (!CryptGenRandom(TSingletonCryptographieMS::GetContexte(), static_cast<DWORD>(n), p)) EchecHachage(Hachage_RS_EchecAleatoire_DS);
    p += n;
    ALongueur -= n;
  }
}
