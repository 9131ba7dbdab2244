#pragma once
// The raw work of one login against a base whose identification tries ACles keys: every user's
// key tried on the identification envelope (the last one opens it), then the envelopes of the
// challenge, of the authentication and of the session key under the credentials, with OpenSSL
// directly through the tests' codec: no sockets, orders or tables. The baseline of the login
// benchmarks.
#include <benchmark/benchmark.h>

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

}  // namespace banc
