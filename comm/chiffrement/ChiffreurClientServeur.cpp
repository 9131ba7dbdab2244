/*
 * Derives AES keys from login texts, and packs or opens the encrypted envelopes that client and
 * server exchange. The constructors all end in one AES-128-CBC object, built from a key text or
 * from a key already derived. Login keys have two routes, a wide one through CleTexteLogins and a
 * US-ASCII one through TexteAscii, and both must hand the same bytes to the digest. Chiffrer and
 * TryDechiffrer rely on the same size functions, which raise on a mismatch, and set the
 * initialisation vector before they use the cipher.
 */
#include "comm/chiffrement/ChiffreurClientServeur.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/chiffrement/Hachage.h"
#include "foundation/chiffrement/MD5ParLots.h"
#include "foundation/support/Encodage.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

namespace {

constexpr Integer kModeCbc = CRYPT_MODE_CBC;

// Least significant byte first, whatever the machine's own order: 300 (0x12C) is written 2C 01 00
// 00. LireCardinal is the exact inverse.
void EcrireCardinal(Byte* ACible, std::uint32_t AValeur) {
  for (int i = 0; i < 4; ++i) ACible[i] = static_cast<Byte>(AValeur >> (8 * i));
}

std::uint32_t LireCardinal(const Byte* ASource) {
  // Each byte is widened to 32 unsigned bits before its shift; left as a promoted int, a high byte
  // of 0x80 or more would reach the sign bit.
  return std::uint32_t(ASource[0]) | std::uint32_t(ASource[1]) << 8 | std::uint32_t(ASource[2]) << 16 |
         std::uint32_t(ASource[3]) << 24;
}

// A work buffer wiped when it goes (it holds plaintext).
struct TTamponSensible {
  // Must keep the size given at construction: a reallocation would leave behind a copy that the
  // destructor does not wipe.
  TBytes Octets;
  explicit TTamponSensible(std::size_t ATaille) : Octets(ATaille) {}
  ~TTamponSensible() { SecureZeroMemory(Octets.data(), Octets.size()); }
};

// The plain text of a credential; a value never set is the empty text.
template <class T>
String TexteClair(const T& AValeur) {
  return AValeur.EstVide() ? String() : AValeur.GetValeur();
}

template <class C>
bool EnAscii(std::basic_string_view<C> ATexte) {
  // The comparison is made unsigned because a signed narrow char holds 0xE9 as -23, which would
  // pass as below 0x80.
  for (C c : ATexte)
    if (static_cast<std::make_unsigned_t<C>>(c) >= 0x80) return false;
  return true;
}

template <class C>
char MinusculeAscii(C c) {
  // Independent of the locale. Narrowing to char loses nothing as long as the character is below
  // 0x80.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
}

// "$" + L + ":" + LE + "$" lower-cased, hashed: on US-ASCII (the caller checks), the case mapping
// and the replacement of CleTexteLogins change A-Z alone, and the UTF-8 bytes are the characters.
// Narrow or wide logins are folded straight into the bytes hashed. TexteAscii writes that text at
// ATexte (room for both sizes and 3) and returns its end.
template <class C>
char* TexteAscii(std::basic_string_view<C> ALogin, std::basic_string_view<C> ALoginEtendu, char* ATexte) {
  // "Bob" and "Demo" give "$bob:demo$": 3 + 4 characters and the 3 signs, 10 in all, with no
  // terminating zero.
  char* p = ATexte;
  *p++ = '$';
  p = std::transform(ALogin.begin(), ALogin.end(), p, MinusculeAscii<C>);
  *p++ = ':';
  p = std::transform(ALoginEtendu.begin(), ALoginEtendu.end(), p, MinusculeAscii<C>);
  *p++ = '$';
  return p;
}

// The key of the digest, which is wiped.
TGUID CleDeLEmpreinte(TEmpreinteMD5& AEmpreinte) {
  const TGUID cle = TGUID::FromBytes(AEmpreinte.data());
  SecureZeroMemory(AEmpreinte.data(), AEmpreinte.size());
  return cle;
}

template <class C>
TGUID CleAscii(std::basic_string_view<C> ALogin, std::basic_string_view<C> ALoginEtendu) {
  char tampon[160];
  std::string grand;
  const std::size_t taille = ALogin.size() + ALoginEtendu.size() + 3;
  char* texte = tampon;
  // The stack buffer serves up to 160 characters, so 157 for the two logins together. Beyond that
  // the string is resized first, as TexteAscii writes without checking any bound.
  if (taille > sizeof tampon) {
    grand.resize(taille);
    texte = grand.data();
  }
  TexteAscii(ALogin, ALoginEtendu, texte);
  TEmpreinteMD5 empreinte = CalculerMD5Tampon(texte, taille);
  // Neither buffer clears itself when it goes, and the text holds the logins; the wipe has to
  // follow the digest that reads it.
  SecureZeroMemory(texte, taille);
  return CleDeLEmpreinte(empreinte);
}

}  // namespace

TChiffreurClientServeur::TChiffreurClientServeur(std::u16string_view ACle)
    : FChiffreur(std::make_unique<TChiffreurAES128>(ACle, kModeCbc)) {}

TChiffreurClientServeur::TChiffreurClientServeur(const TypeLoginChiffre& ALogin, const TypeLoginChiffre& ALoginEtendu)
    : TChiffreurClientServeur(CleLogins(ALogin, ALoginEtendu)) {}

TChiffreurClientServeur::TChiffreurClientServeur(const TGUID& ACle)
    : FChiffreur(std::make_unique<TChiffreurAES128>(ACle, kModeCbc)) {}

// The strings returned by TexteClair are temporaries that last until the delegated constructor
// returns, so the views taken of them stay valid while the key text is built.
TChiffreurClientServeur::TChiffreurClientServeur(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse,
                                                 const TypeLoginChiffre& ALoginEtendu,
                                                 const TypeMotDePasseChiffre& AMotDePasseEtendu)
    : TChiffreurClientServeur(CleTexteIdentifiants(
          TexteClair(ALogin), static_cast<Integer>(ALogin.FModeComparaison), TexteClair(AMotDePasse),
          static_cast<Integer>(AMotDePasse.FModeComparaison), TexteClair(ALoginEtendu),
          static_cast<Integer>(ALoginEtendu.FModeComparaison), TexteClair(AMotDePasseEtendu),
          static_cast<Integer>(AMotDePasseEtendu.FModeComparaison))) {}

TChiffreurClientServeur::~TChiffreurClientServeur() = default;

String TChiffreurClientServeur::CleTexteLogins(std::u16string_view ALogin, std::u16string_view ALoginEtendu) {
  // The pair is joined first so that one normalisation covers it, and the "$" signs are added
  // afterwards. For US-ASCII logins the result must stay equal to what TexteAscii writes; if one
  // changes without the other, the key depends on the route taken.
  String joint(ALogin);
  joint += u':';
  joint += ALoginEtendu;
  return u"$" + NormaliserSelonModeComparaison(joint, NORM_IGNORECASE | NORM_IGNORENONSPACE) + u"$";
}

TGUID TChiffreurClientServeur::CleLogins(const TypeLoginChiffre& ALogin, const TypeLoginChiffre& ALoginEtendu) {
  return CleLoginsEnClair(TexteClair(ALogin), TexteClair(ALoginEtendu));
}

TGUID TChiffreurClientServeur::CleLoginsEnClair(std::u16string_view ALogin, std::u16string_view ALoginEtendu) {
  // Both logins have to qualify: a single accented letter in either sends the pair through the
  // full normalisation below.
  if (EnAscii(ALogin) && EnAscii(ALoginEtendu)) return CleAscii(ALogin, ALoginEtendu);
  TEmpreinteMD5 empreinte = CalculerMD5Chaine(CleTexteLogins(ALogin, ALoginEtendu));
  const TGUID cle = TGUID::FromBytes(empreinte.data());
  SecureZeroMemory(empreinte.data(), empreinte.size());
  return cle;
}

TGUID TChiffreurClientServeur::CleLoginsAscii(std::string_view ALogin, std::string_view ALoginEtendu) {
  // Nothing is tested here. A byte of 0x80 or above would be hashed as it stands, and the key
  // could differ from the one CleLoginsEnClair derives.
  return CleAscii(ALogin, ALoginEtendu);
}

void TChiffreurClientServeur::ClesLoginsAsciiParLots(std::span<const TPaireAscii> APaires, TGUID* ACles) {
  // A first pass adds up the exact length, so that all the texts lie end to end in one allocation.
  std::size_t taille = 0;
  for (const TPaireAscii& paire : APaires) taille += paire.Login.size() + paire.LoginEtendu.size() + 3;
  std::string textes(taille, '\0');
  std::vector<std::string_view> messages;
  messages.reserve(APaires.size());
  char* p = textes.data();
  for (const TPaireAscii& paire : APaires) {
    char* fin = TexteAscii(paire.Login, paire.LoginEtendu, p);
    // The view points into textes, which is not resized after this, so the bytes cannot move
    // before they are digested.
    messages.emplace_back(p, std::size_t(fin - p));
    p = fin;
  }
  std::vector<TEmpreinteMD5> empreintes(APaires.size());
  CalculerMD5ParLots(messages, empreintes.data());
  // Only now may the texts be wiped, as the digests read them through the views. ACles needs room
  // for one key per pair; an empty batch writes none.
  SecureZeroMemory(textes.data(), textes.size());
  for (std::size_t i = 0; i < empreintes.size(); ++i) ACles[i] = CleDeLEmpreinte(empreintes[i]);
}

String TChiffreurClientServeur::CleTexteIdentifiants(std::u16string_view ALogin, Integer AModeLogin,
                                                     std::u16string_view AMotDePasse, Integer AModeMotDePasse,
                                                     std::u16string_view ALoginEtendu, Integer AModeLoginEtendu,
                                                     std::u16string_view AMotDePasseEtendu,
                                                     Integer AModeMotDePasseEtendu) {
  // The four parts are normalised separately because each carries its own mode, and the separators
  // are inserted afterwards, untouched by any of them.
  return u"$" + NormaliserSelonModeComparaison(ALogin, AModeLogin) + u"-" +
         NormaliserSelonModeComparaison(AMotDePasse, AModeMotDePasse) + u":" +
         NormaliserSelonModeComparaison(ALoginEtendu, AModeLoginEtendu) + u"-" +
         NormaliserSelonModeComparaison(AMotDePasseEtendu, AModeMotDePasseEtendu) + u"$";
}

Integer TChiffreurClientServeur::TailleApresChiffrement(Integer ATailleDonneesEnClair) {
  const Integer avecPadding = TChiffreurAES128::TailleAvecPadding(ATailleDonneesEnClair);
  // Compared by subtraction, since adding 40 first could itself overflow. For n = 20, 20 OR 15 is
  // 31, plus 1 is 32, plus 40 is 72; n = 16 also gives 72, and n = 0 gives 56.
  if (avecPadding > INT32_MAX - TailleEntete) LeverEchecChiffrement();
  return avecPadding + TailleEntete;
}

Integer TChiffreurClientServeur::TailleApresDechiffrement(const void* ADonneesChiffrees,
                                                          Integer ATailleDonneesChiffrees) {
  // The whole header must be present before bytes 32 to 39 are read; a negative length fails the
  // same test.
  if (ADonneesChiffrees == nullptr || ATailleDonneesChiffrees < TailleEntete) LeverEchecChiffrement();
  const Byte* p = static_cast<const Byte*>(ADonneesChiffrees);
  const std::uint32_t total = LireCardinal(p + 32);
  const std::uint32_t clair = LireCardinal(p + 36);
  // The upper bound is tested before the cast to a signed size. In an envelope of 72 bytes, a
  // plaintext size from 16 to 31 is accepted, while 15 would call for 56 bytes and raises.
  if (total != static_cast<std::uint32_t>(ATailleDonneesChiffrees) || clair > static_cast<std::uint32_t>(INT32_MAX) ||
      TailleApresChiffrement(static_cast<Integer>(clair)) != ATailleDonneesChiffrees) {
    LeverEchecChiffrement();
  }
  return static_cast<Integer>(clair);
}

void TChiffreurClientServeur::Chiffrer(const void* AAChiffrer, Integer ATailleAChiffrer, void* AChiffre,
                                       Integer ATailleChiffre) {
  // A null source is accepted for an empty plaintext alone.
  if (AChiffre == nullptr || ATailleChiffre != TailleApresChiffrement(ATailleAChiffrer) ||
      (AAChiffrer == nullptr && ATailleAChiffrer > 0)) {
    LeverEchecChiffrement();
  }
  Byte* cible = static_cast<Byte*>(AChiffre);
  const TGUID vecteur = TChiffreurAES128::GenererVecteurInitialisation();
  const auto octetsVecteur = vecteur.ToBytes();
  const TEmpreinteMD5 empreinte = CalculerMD5Tampon(AAChiffrer, static_cast<std::size_t>(ATailleAChiffrer));
  std::memcpy(cible, octetsVecteur.data(), 16);
  std::memcpy(cible + 16, empreinte.data(), 16);
  EcrireCardinal(cible + 32, static_cast<std::uint32_t>(ATailleChiffre));
  EcrireCardinal(cible + 36, static_cast<std::uint32_t>(ATailleAChiffrer));
  // CBC mixes the vector into the first block, so the cipher must hold the same one as the header
  // before it starts.
  FChiffreur->SetVecteurInitialisation(vecteur);
  FChiffreur->Chiffrer(AAChiffrer, ATailleAChiffrer, cible + TailleEntete, ATailleChiffre - TailleEntete);
}

bool TChiffreurClientServeur::TryDechiffrer(const void* AADechiffrer, Integer ATailleADechiffrer, void* ADechiffre,
                                            Integer ATailleDechiffre) {
  // Sizes that disagree raise; past this point, an envelope that does not open gives false.
  if (ATailleDechiffre != TailleApresDechiffrement(AADechiffrer, ATailleADechiffrer) ||
      (ADechiffre == nullptr && ATailleDechiffre > 0)) {
    LeverEchecChiffrement();
  }
  const Byte* source = static_cast<const Byte*>(AADechiffrer);
  FChiffreur->SetVecteurInitialisation(TGUID::FromBytes(source));
  // As large as the ciphertext, 32 bytes for an envelope of 72. Decrypting here keeps unverified
  // bytes out of ADechiffre, and the buffer is wiped on every way out.
  TTamponSensible travail(static_cast<std::size_t>(ATailleADechiffrer - TailleEntete));
  Integer taille = 0;
  // The padding must come off and leave the announced length. Bytes that manage this by chance
  // under a wrong key are left for the digest to reject.
  if (!FChiffreur->TryDechiffrer(source + TailleEntete, travail.Octets.data(),
                                 static_cast<Integer>(travail.Octets.size()), taille) ||
      taille != ATailleDechiffre) {
    return false;
  }
  TEmpreinteMD5 attendue;
  std::memcpy(attendue.data(), source + 16, 16);
  if (!EmpreintesMD5Egales(CalculerMD5Tampon(travail.Octets.data(), static_cast<std::size_t>(taille)), attendue)) {
    return false;
  }
  // An empty plaintext may come with a null ADechiffre, which memcpy does not accept even for zero
  // bytes.
  if (taille > 0) std::memcpy(ADechiffre, travail.Octets.data(), static_cast<std::size_t>(taille));
  return true;
}
