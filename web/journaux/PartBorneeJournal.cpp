#include "web/journaux/PartBorneeJournal.h"

#include <arpa/inet.h>

#include <cstdio>

#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"

TPartBorneeJournal::TPartBorneeJournal(TypeHorloge AHorloge)
    : FHorloge(AHorloge ? std::move(AHorloge) : TypeHorloge([] { return std::chrono::steady_clock::now(); })) {}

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

bool TPartBorneeJournal::Prendre(bool APartPrise, const String& ASource) {
  const auto maintenant = FHorloge();
  if (!FMinuteOuverte || maintenant - FDebutMinute >= kIntervalle) {
    FMinuteOuverte = true;
    FDebutMinute = maintenant;
    FEvenementsMinute.clear();
    FEvenementsDebordement = 0;
  }
  Integer* evenements = nullptr;
  if (auto it = FEvenementsMinute.find(ASource); it != FEvenementsMinute.end()) {
    evenements = &it->second;
  } else if (FEvenementsMinute.size() < kSourcesSuivies) {
    evenements = &FEvenementsMinute[ASource];
  } else {
    evenements = &FEvenementsDebordement;
  }
  if (!APartPrise && *evenements < kEvenementsParMinute) {
    ++*evenements;
    return true;
  }
  if (FNonEcrits == 0) {
    FPremierNonEcrit = maintenant;
    FFinMinuteNonEcrit = FDebutMinute + kIntervalle;
    FDepuis = Now();
  }
  ++FNonEcrits;
  return false;
}

bool TPartBorneeJournal::CompteEchu(bool APartPrise, TCompte& ACompte, bool AMaintenant) {
  if (FNonEcrits == 0) return false;
  const auto echeance = APartPrise ? FPremierNonEcrit + kIntervallePartPrise : FFinMinuteNonEcrit;
  if (!AMaintenant && FHorloge() < echeance) return false;
  ACompte = TCompte{FNonEcrits, FDepuis};
  FNonEcrits = 0;
  return true;
}
