#include "web/journaux/PartBorneeJournal.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"

namespace {

// The bits of AValeur spread over the whole word (splitmix64's finaliser).
std::uint64_t Melanger(std::uint64_t AValeur) {
  AValeur = (AValeur ^ (AValeur >> 30)) * 0xBF58476D1CE4E5B9ULL;
  AValeur = (AValeur ^ (AValeur >> 27)) * 0x94D049BB133111EBULL;
  return AValeur ^ (AValeur >> 31);
}

std::uint64_t CleAuHasard() {
  std::random_device alea;
  return (static_cast<std::uint64_t>(alea()) << 32) ^ alea();
}

}  // namespace

TPartBorneeJournal::TPartBorneeJournal(TypeHorloge AHorloge)
    : FHorloge(AHorloge ? std::move(AHorloge) : TypeHorloge([] { return std::chrono::steady_clock::now(); })),
      FCle(CleAuHasard()) {}

String TPartBorneeJournal::SourceDAdresse(const String& AAdresse) {
  std::string texte = Utf8Encode(AAdresse);
  if (texte.size() >= 2 && texte.front() == '[' && texte.back() == ']') texte = texte.substr(1, texte.size() - 2);
  if (const std::size_t zone = texte.find('%'); zone != std::string::npos) texte.erase(zone);
  in6_addr a6{};
  if (texte.find(':') == std::string::npos || inet_pton(AF_INET6, texte.c_str(), &a6) != 1) return AAdresse;
  const unsigned char* o = a6.s6_addr;
  static constexpr unsigned char kPrefixeV4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  char tampon[64];
  if (std::equal(kPrefixeV4, kPrefixeV4 + 12, o)) {
    std::snprintf(tampon, sizeof tampon, "%u.%u.%u.%u", o[12], o[13], o[14], o[15]);
    return Utf8Decode(tampon);
  }
  std::snprintf(tampon, sizeof tampon, "%x:%x:%x:%x::/64", (o[0] << 8) | o[1], (o[2] << 8) | o[3], (o[4] << 8) | o[5],
                (o[6] << 8) | o[7]);
  return Utf8Decode(tampon);
}

bool TPartBorneeJournal::Epuisee(Int64 APart) {
  if (APart <= 0) return false;
  const auto maintenant = FHorloge();
  const double demiPart = static_cast<double>(APart) / 2;
  if (!FRenouvelee) {
    FRenouvelee = true;
    FDisponibles = demiPart;
  } else if (maintenant > FRenouvellement) {
    const double ecoule = std::chrono::duration<double>(maintenant - FRenouvellement) /
                          std::chrono::duration<double>(kRenouvellement);
    FDisponibles = std::min(demiPart, FDisponibles + demiPart * ecoule);
  }
  FRenouvellement = std::max(FRenouvellement, maintenant);
  return FDisponibles <= 0;
}

void TPartBorneeJournal::OuvrirMinute(std::chrono::steady_clock::time_point AMaintenant) {
  if (FMinuteOuverte && AMaintenant - FDebutMinute < kIntervalle) return;
  FMinuteOuverte = true;
  FDebutMinute = AMaintenant;
  std::fill(FCompteurs.begin(), FCompteurs.end(), std::uint8_t{0});
}

void TPartBorneeJournal::CompterNonEcrits(Integer ANombre, std::chrono::steady_clock::time_point AMaintenant) {
  if (ANombre <= 0) return;
  if (FNonEcrits == 0) {
    FPremierNonEcrit = AMaintenant;
    FFinMinuteNonEcrit = FDebutMinute + kIntervalle;
    FDepuis = Now();
  }
  FNonEcrits = ANombre > 0x7FFFFFFF - FNonEcrits ? 0x7FFFFFFF : FNonEcrits + ANombre;
}

bool TPartBorneeJournal::Prendre(bool APartPrise, const String& ASource) {
  const auto maintenant = FHorloge();
  OuvrirMinute(maintenant);
  if (FCompteurs.empty()) FCompteurs.assign(kCompteursSources, 0);
  const std::uint64_t h = Melanger(std::hash<String>{}(ASource) ^ FCle);
  const std::size_t i = h % kCompteursSources;
  std::size_t j = (h >> 32) % kCompteursSources;
  if (j == i) j ^= 1;
  std::uint8_t& premier = FCompteurs[i];
  std::uint8_t& second = FCompteurs[j];
  if (!APartPrise && std::min(premier, second) < kEvenementsParMinute) {
    // Both counted, so that the source's own count is never below what it wrote.
    premier = static_cast<std::uint8_t>(std::min<Integer>(premier + 1, kEvenementsParMinute));
    second = static_cast<std::uint8_t>(std::min<Integer>(second + 1, kEvenementsParMinute));
    return true;
  }
  CompterNonEcrits(1, maintenant);
  return false;
}

void TPartBorneeJournal::Ecarter(Integer ANombre) {
  const auto maintenant = FHorloge();
  OuvrirMinute(maintenant);
  CompterNonEcrits(ANombre, maintenant);
}

bool TPartBorneeJournal::CompteEchu(bool APartPrise, TCompte& ACompte, bool AMaintenant) {
  if (FNonEcrits == 0) return false;
  const auto echeance = APartPrise ? FPremierNonEcrit + kIntervallePartPrise : FFinMinuteNonEcrit;
  if (!AMaintenant && FHorloge() < echeance) return false;
  ACompte = TCompte{FNonEcrits, FDepuis};
  FNonEcrits = 0;
  return true;
}
