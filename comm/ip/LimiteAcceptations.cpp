#include "comm/ip/LimiteAcceptations.h"

#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace {
constexpr double OubliSecondes = 10;
constexpr UInt64 MarqueIpv4 = UInt64{0xFFFFFFFF} << 32;
}  // namespace

UInt64 CleSourceAcceptation(const sockaddr_storage& APair) {
  if (APair.ss_family == AF_INET) {
    in_addr_t a = 0;
    std::memcpy(&a, &reinterpret_cast<const sockaddr_in&>(APair).sin_addr, sizeof a);
    return CleSourceIpv4(a);
  }
  const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(APair).sin6_addr;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    in_addr_t a = 0;
    std::memcpy(&a, v6.s6_addr + 12, sizeof a);
    return CleSourceIpv4(a);
  }
  // The IPv6 loopback is known as 127.0.0.1 by the rest of the server.
  if (IN6_IS_ADDR_LOOPBACK(&v6)) return CleSourceIpv4(htonl(INADDR_LOOPBACK));
  UInt64 prefixe = 0;
  for (int i = 0; i < 8; ++i) prefixe = prefixe << 8 | v6.s6_addr[i];
  return prefixe;
}

UInt64 CleSourceIpv4(in_addr_t AAdresse) { return MarqueIpv4 | AAdresse; }

TLimiteAcceptations::TLimiteAcceptations()
    : Secondes([] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }) {
  FPartage.Jetons = -1;  // filled at the first accept
}

bool TLimiteAcceptations::Prendre(TSeau& ASeau, double AMaintenant, double ARafale, double AParSeconde) {
  if (ASeau.Jetons < 0) {
    ASeau.Jetons = ARafale;
  } else {
    const double ecoule = std::max(0.0, AMaintenant - ASeau.Instant);
    ASeau.Jetons = std::min(ARafale, ASeau.Jetons + ecoule * std::max(AParSeconde, 0.0));
  }
  ASeau.Instant = AMaintenant;
  if (ASeau.Jetons < 1) return false;
  ASeau.Jetons -= 1;
  return true;
}

void TLimiteAcceptations::Oublier(double AMaintenant, bool APlein) {
  // A full table is walked at most once a second: a flood of new sources costs no walk per accept.
  if (AMaintenant - FDernierOubli < (APlein ? 1 : OubliSecondes)) return;
  FDernierOubli = AMaintenant;
  const double rafale = std::max<Cardinal>(RafaleParSource, 1);
  std::erase_if(FSources, [&](const auto& ASource) {
    const TSeau& s = ASource.second;
    return s.Jetons + std::max(0.0, AMaintenant - s.Instant) * std::max(ParSecondeParSource, 0.0) >= rafale;
  });
  if (FSources.empty()) FSources = {};
}

bool TLimiteAcceptations::Accepter(const sockaddr_storage& APair) {
  // The source's bucket, then the shared one; the source's accept is put back when the shared
  // bucket refuses.
  if (!AccepterDeLaSource(APair)) return false;
  if (AccepterEnTout(APair)) return true;
  if (const auto it = FSources.find(CleSourceAcceptation(APair)); it != FSources.end()) it->second.Jetons += 1;
  return false;
}

bool TLimiteAcceptations::EstConnue(UInt64 ACle) const { return Connue ? Connue(ACle) : Connues.Connue(ACle); }

void TLimiteAcceptations::CompterRefus() {
  ++FRefusees;
  ++FRefusRecents;
}

bool TLimiteAcceptations::AccepterDeLaSource(const sockaddr_storage& APair) {
  const double maintenant = Secondes();
  Oublier(maintenant, FSources.size() >= SourcesRetenues);
  const UInt64 cle = CleSourceAcceptation(APair);
  // A source a connection logged in from lately is the site's own: its peers (a server process, a
  // web front end, a room behind one address) come and go as they need.
  if (EstConnue(cle)) return true;
  auto it = FSources.find(cle);
  if (it == FSources.end()) {
    if (FSources.size() >= SourcesRetenues) return true;
    it = FSources.emplace(cle, TSeau{-1, 0}).first;
  }
  if (Prendre(it->second, maintenant, std::max<Cardinal>(RafaleParSource, 1), ParSecondeParSource)) return true;
  CompterRefus();
  return false;
}

bool TLimiteAcceptations::AccepterEnTout(const sockaddr_storage& APair) {
  if (EstConnue(CleSourceAcceptation(APair))) return true;
  if (Prendre(FPartage, Secondes(), std::max<Cardinal>(Rafale, 1), ParSeconde)) return true;
  CompterRefus();
  return false;
}

bool TLimiteAcceptations::AttendreEnTout(const sockaddr_storage& APair, double& AAttente) {
  AAttente = 0;
  if (EstConnue(CleSourceAcceptation(APair))) return true;
  if (Prendre(FPartage, Secondes(), std::max<Cardinal>(Rafale, 1), ParSeconde)) return true;
  AAttente = ParSeconde > 0 ? std::max(0.0, 1 - FPartage.Jetons) / ParSeconde : 1;
  return false;
}

UInt64 TLimiteAcceptations::PrendreRefusRecents() { return std::exchange(FRefusRecents, 0); }
