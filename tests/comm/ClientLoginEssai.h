#pragma once
// The client side of the login exchange written from its tables, over the tests' codec: the
// identification block (16 mask bytes under the key of the login pair), the authentication block
// (the masked challenge and 16 own bytes under the key of the credentials), the check of the
// server proof and the opening of the session key. Replies are read from the end of their body,
// field by field.
#include <algorithm>
#include <cctype>

#include "tests/comm/CodecEssai.h"

namespace essai {

// "$" + lower(login + ":" + extended login) + "$".
inline String CleLogins(const String& ALogin, const String& ALoginEtendu) {
  String t = ALogin + u":" + ALoginEtendu;
  for (auto& c : t) c = static_cast<char16_t>(c < 128 ? std::tolower(c) : c);
  return u"$" + t + u"$";
}
// "$" + L + "-" + P + ":" + LE + "-" + PE + "$" (logins in lower case: mode 1; passwords exact).
inline String CleIdentifiants(const String& L, const String& P, const String& LE, const String& PE) {
  String l = L, le = LE;
  for (auto* s : {&l, &le})
    for (auto& c : *s) c = static_cast<char16_t>(c < 128 ? std::tolower(c) : c);
  return u"$" + l + u"-" + P + u":" + le + u"-" + PE + u"$";
}

inline std::uint32_t LireU32Fin(const TBytes& A, std::size_t ADepuisFin) {
  const std::size_t p = A.size() - ADepuisFin;
  return A[p] | A[p + 1] << 8 | A[p + 2] << 16 | std::uint32_t(A[p + 3]) << 24;
}

// The reply fields of the identification order, from the end of the body.
struct ReponseIdentificationLue {
  Byte GenreUtilisateur = 0, Resultat = 0;
  std::uint32_t IdentUtilisateur = 0, IdentEtendu = 0, ModeMotDePasse = 0, ModeMotDePasseEtendu = 0;
  Octets Challenge;  // the envelope
};
inline ReponseIdentificationLue LireReponseIdentification(const TBytes& ACorps) {
  ReponseIdentificationLue r;
  std::size_t fin = 4;  // without challenge the zero count is last
  if (ACorps.size() > 76 && LireU32Fin(ACorps, 76) == 72) {
    r.Challenge.assign(ACorps.end() - 72, ACorps.end());
    fin = 76;
  } else if (LireU32Fin(ACorps, 4) != 0) {
    r.Resultat = 0xFF;
    return r;
  }
  r.Resultat = ACorps[ACorps.size() - fin - 1];
  r.ModeMotDePasseEtendu = LireU32Fin(ACorps, fin + 5);
  r.ModeMotDePasse = LireU32Fin(ACorps, fin + 13);
  r.IdentEtendu = LireU32Fin(ACorps, fin + 21);
  r.IdentUtilisateur = LireU32Fin(ACorps, fin + 25);
  r.GenreUtilisateur = ACorps[ACorps.size() - fin - 26];
  return r;
}

// The reply fields of the authentication order: proof, result, session key, its envelope.
struct ReponseAuthentificationLue {
  Octets Preuve;
  Byte Resultat = 0;
  String Cle;
  Octets CleChiffree;
};
inline ReponseAuthentificationLue LireReponseAuthentification(const TBytes& ACorps) {
  ReponseAuthentificationLue r;
  std::size_t fin = 4;
  if (ACorps.size() > 172 && LireU32Fin(ACorps, 172) == 168) {
    r.CleChiffree.assign(ACorps.end() - 168, ACorps.end());
    fin = 172;
  }
  // The key: int32 byte count then UTF-8 (at most 60 ASCII characters here).
  for (std::size_t longueur : {std::size_t(60), std::size_t(0)}) {
    if (LireU32Fin(ACorps, fin + longueur + 4) == longueur) {
      r.Cle = String(ACorps.end() - fin - longueur, ACorps.end() - fin);
      fin += longueur + 4;
      break;
    }
  }
  fin += 1 + 4 + 4;  // u8 zero, u32 zero, u32 zero
  r.Resultat = ACorps[ACorps.size() - fin - 1];
  fin += 1;
  r.Preuve.assign(ACorps.end() - fin - 32, ACorps.end() - fin);
  return r;
}

// The client state between the steps.
struct ClientLogin {
  Octets Masque;
  Octets Propres;  // the 16 own bytes of the authentication block
  String CleIdentifiants;

  explicit ClientLogin(std::uint8_t ADecalage = 0) {
    for (int i = 0; i < 16; ++i) Masque.push_back(static_cast<std::uint8_t>((i * 2 + ADecalage) | 0xE0));
    for (int i = 0; i < 16; ++i) Propres.push_back(static_cast<std::uint8_t>(0xA0 + i));
  }
  Octets BlocIdentification(const String& ALogin, const String& ALoginEtendu = {}) const {
    return Enveloppe(CleLogins(ALogin, ALoginEtendu), Masque);
  }
  // The 48-byte plaintext under the credentials' key, from the challenge envelope; none when the
  // challenge does not open.
  std::optional<Octets> BlocAuthentification(const Octets& AChallengeChiffre, bool AFausser = false) const {
    auto challenge = OuvrirEnveloppe(CleIdentifiants, AChallengeChiffre);
    if (!challenge || challenge->size() != 16) return std::nullopt;
    Octets bloc(48, 0x55);
    for (int i = 0; i < 16; ++i) bloc[Masque[i] & 0x1F] = (*challenge)[i] ^ (AFausser && i == 3 ? 1 : 0);
    std::copy(Propres.begin(), Propres.end(), bloc.begin() + 32);
    return Enveloppe(CleIdentifiants, bloc);
  }
  bool PreuveValide(const Octets& APreuve) const {
    if (APreuve.size() != 32) return false;
    for (int i = 0; i < 16; ++i)
      if (APreuve[Masque[i] & 0x1F] != Propres[i]) return false;
    return true;
  }
  // The 122-byte short string of the session key, opened.
  std::optional<String> CleOuverte(const Octets& AEnveloppe) const {
    auto c = OuvrirEnveloppe(CleIdentifiants, AEnveloppe);
    if (!c || c->size() != 122) return std::nullopt;
    const std::size_t n = (*c)[0] | (*c)[1] << 8;
    if (n > 60) return std::nullopt;
    String s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char16_t>((*c)[2 + 2 * i] | (*c)[3 + 2 * i] << 8);
    return s;
  }
};

}  // namespace essai
