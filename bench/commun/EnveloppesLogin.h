#pragma once
// The raw work of one login against a base whose identification tries ACles keys: every user's
// key tried on the identification envelope (the last one opens it), then the envelopes of the
// challenge, of the authentication and of the session key under the credentials, with OpenSSL
// directly through the tests' codec: no sockets, orders or tables. The baseline of the login
// benchmarks. IdentificationDirecte does what the controller does instead of deriving every key
// at each login: the users kept in a std::map with their identification keys, one AES-128-CBC
// opening and digest per user with OpenSSL, then the challenge enveloped for the one recognised.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/comm/ClientLoginEssai.h"

namespace banc {

class EnveloppesLogin {
 public:
  explicit EnveloppesLogin(int ACles) {
    for (int i = 0; i < ACles; ++i) FCles.push_back(essai::CleLogins(u"u" + IntToStr(i), u""));
    FBloc = essai::Enveloppe(essai::CleLogins(u"u" + IntToStr(ACles - 1), u""), essai::Octets(16, 7));
  }
  // One login's worth; the number of keys that opened the identification (1).
  int Verifier() const {
    int trouves = 0;
    for (const String& c : FCles) trouves += essai::OuvrirEnveloppe(c, FBloc).has_value();
    const essai::Octets challenge = essai::Enveloppe(FIdentifiants, essai::Octets(16, 1));
    const auto auth = essai::OuvrirEnveloppe(FIdentifiants, essai::Enveloppe(FIdentifiants, essai::Octets(48, 2)));
    benchmark::DoNotOptimize(essai::Enveloppe(FIdentifiants, essai::Octets(122, 3)));
    benchmark::DoNotOptimize(challenge.size() + auth.has_value());
    return trouves;
  }

 private:
  std::vector<String> FCles;
  essai::Octets FBloc;
  const String FIdentifiants = essai::CleIdentifiants(u"admin", u"secret", u"", u"");
};

// The users by login with their identification keys and passwords; one identification envelope.
class IdentificationDirecte {
 public:
  explicit IdentificationDirecte(int AUtilisateurs) {
    for (int i = 0; i < AUtilisateurs; ++i) {
      const String login = u"u" + IntToStr(i);
      Utilisateur& u = FUtilisateurs[Utf8Encode(login)];
      std::memcpy(u.Cle, essai::CleDeTexte(essai::CleLogins(login, u"")).data(), 16);
      u.MotDePasse = Utf8Encode(u"mdp" + IntToStr(i));
    }
    FBloc = essai::Enveloppe(essai::CleLogins(u"u" + IntToStr(AUtilisateurs - 1), u""), essai::Octets(16, 7));
  }
  ~IdentificationDirecte() { EVP_CIPHER_CTX_free(FContexte); }
  // The challenge enveloped under the credentials of the one user whose key opens the block.
  essai::Octets Identifier() const {
    const std::pair<const std::string, Utilisateur>* trouve = nullptr;
    int trouves = 0;
    for (const auto& e : FUtilisateurs) {
      std::uint8_t clair[32];
      int n1 = 0, n2 = 0;
      if (EVP_DecryptInit_ex(FContexte, EVP_aes_128_cbc(), nullptr, e.second.Cle, FBloc.data()) != 1 ||
          EVP_DecryptUpdate(FContexte, clair, &n1, FBloc.data() + 40, 32) != 1 ||
          EVP_DecryptFinal_ex(FContexte, clair + n1, &n2) != 1 || n1 + n2 != 16 ||
          essai::Md5(essai::Octets(clair, clair + 16)) != essai::Octets(FBloc.begin() + 16, FBloc.begin() + 32))
        continue;
      ++trouves;
      trouve = &e;
    }
    if (trouves != 1) return {};
    essai::Octets challenge(16);
    RAND_bytes(challenge.data(), 16);
    return essai::Enveloppe(essai::CleIdentifiants(Utf8Decode(trouve->first), Utf8Decode(trouve->second.MotDePasse), u"", u""),
                     challenge);
  }
  // A whole login's worth: the identification, then the envelopes of the authentication and of
  // the session key under the credentials (as EnveloppesLogin::Verifier after its trials).
  bool LoginComplet() const {
    if (Identifier().size() != 72) return false;
    const auto auth = essai::OuvrirEnveloppe(FIdentifiants, essai::Enveloppe(FIdentifiants, essai::Octets(48, 2)));
    benchmark::DoNotOptimize(essai::Enveloppe(FIdentifiants, essai::Octets(122, 3)));
    return auth.has_value();
  }

 private:
  struct Utilisateur {
    std::uint8_t Cle[16];
    std::string MotDePasse;
  };
  std::map<std::string, Utilisateur> FUtilisateurs;
  essai::Octets FBloc;
  EVP_CIPHER_CTX* FContexte = EVP_CIPHER_CTX_new();
  const String FIdentifiants = essai::CleIdentifiants(u"admin", u"secret", u"", u"");
};

}  // namespace banc
