#pragma once
// Fresh honest peers beside an attack: each from an address of its own that never logged in,
// starting one after the other, trying to log in once a second until it does or has tried its
// most. Shared by the end-to-end tests and the benchmarks.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

struct EssaisPair {
  int Essais = 0;  // the tries made
  bool Logue = false;
  double Secondes = 0;  // from its first try's start to the end of the one that logged in
};

// APairs peers, the i-th from ASource(i), starting AEcart apart; each tries ALoguer(its source) at
// most AEssaisMax times, each try a second after the start of the one before (at once after a try
// longer than that).
inline std::vector<EssaisPair> PairsNouveaux(int APairs, const std::function<std::string(int)>& ASource,
                                             std::chrono::milliseconds AEcart, int AEssaisMax,
                                             const std::function<bool(const std::string&)>& ALoguer) {
  using Horloge = std::chrono::steady_clock;
  std::vector<EssaisPair> pairs(static_cast<std::size_t>(APairs));
  std::vector<std::thread> fils;
  const auto debut = Horloge::now();
  for (int i = 0; i < APairs; ++i)
    fils.emplace_back([&, i] {
      std::this_thread::sleep_until(debut + AEcart * i);
      const std::string source = ASource(i);
      EssaisPair& p = pairs[static_cast<std::size_t>(i)];
      const auto premier = Horloge::now();
      for (auto essai = premier; p.Essais < AEssaisMax; essai += std::chrono::seconds(1)) {
        std::this_thread::sleep_until(essai);
        ++p.Essais;
        if (ALoguer(source)) {
          p.Logue = true;
          p.Secondes = std::chrono::duration<double>(Horloge::now() - premier).count();
          return;
        }
      }
    });
  for (std::thread& f : fils) f.join();
  return pairs;
}

// The peers that logged in within AEssais tries.
inline int LoguesEn(const std::vector<EssaisPair>& APairs, int AEssais) {
  return static_cast<int>(std::count_if(APairs.begin(), APairs.end(),
                                        [&](const EssaisPair& p) { return p.Logue && p.Essais <= AEssais; }));
}

// The tries of each peer, one that never logged in counted as one more than its most; sorted.
inline std::vector<int> EssaisTries(const std::vector<EssaisPair>& APairs) {
  std::vector<int> essais;
  for (const EssaisPair& p : APairs) essais.push_back(p.Logue ? p.Essais : p.Essais + 1);
  std::sort(essais.begin(), essais.end());
  return essais;
}

}  // namespace e2e
