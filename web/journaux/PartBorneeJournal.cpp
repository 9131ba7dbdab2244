/*
 * Decides, event by event, whether a journal line may be written, and keeps the tally of those
 * that were not. Each entry point that takes or sets aside events reads the clock once, opens the
 * minute if the last is over, and passes what is refused to CompterNonEcrits; CompteEchu later
 * hands the tally out and starts it afresh. The byte allowance is kept apart: Epuisee renews it,
 * Consommer draws on it, and Prendre sees only the caller's verdict in APartPrise.
 */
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
  // Each shift-and-xor and each multiplication by an odd constant can be undone, so two different
  // words never become the same one here.
  AValeur = (AValeur ^ (AValeur >> 30)) * 0xBF58476D1CE4E5B9ULL;
  AValeur = (AValeur ^ (AValeur >> 27)) * 0x94D049BB133111EBULL;
  return AValeur ^ (AValeur >> 31);
}

std::uint64_t CleAuHasard() {
  std::random_device alea;
  return (static_cast<std::uint64_t>(alea()) << 32) ^ alea();
}

}  // namespace

TCompteursSources::TCompteursSources() : FCle(CleAuHasard()) {}

// Does nothing while the table has not been made; afterwards it keeps the memory and only zeroes
// it.
void TCompteursSources::Vider() { std::fill(FCompteurs.begin(), FCompteurs.end(), std::uint16_t{0}); }

std::pair<std::uint16_t*, std::uint16_t*> TCompteursSources::Compteurs(const String& ASource) {
  if (FCompteurs.empty()) FCompteurs.assign(kCompteurs, 0);
  // The key goes in before the mixing, so both indexes depend on it: one comes from the whole
  // word, the other from its upper half.
  const std::uint64_t h = Melanger(std::hash<String>{}(ASource) ^ FCle);
  const std::size_t i = h % kCompteurs;
  std::size_t j = (h >> 32) % kCompteurs;
  // Two distinct counters are needed for the lower one to mean anything. The table size is even,
  // so flipping the last bit stays in range: 7 becomes 6, 65534 becomes 65535.
  if (j == i) j ^= 1;
  return {&FCompteurs[i], &FCompteurs[j]};
}

bool TCompteursSources::Libre(const String& ASource, Integer AMax) {
  const auto [premier, second] = Compteurs(ASource);
  return std::min(*premier, *second) < AMax;
}

bool TCompteursSources::Prendre(const String& ASource, Integer AMax) {
  const auto [premier, second] = Compteurs(ASource);
  // One crowded counter does not hold a source back: with AMax 60 and counters at 60 and 12, the
  // lower is 12 and the event passes.
  if (std::min(*premier, *second) >= AMax) return false;
  // Both counted, so that the source's own count is never below what it wrote.
  const Integer plafond = std::min<Integer>(AMax, 0xFFFF);
  *premier = static_cast<std::uint16_t>(std::min<Integer>(*premier + 1, plafond));
  *second = static_cast<std::uint16_t>(std::min<Integer>(*second + 1, plafond));
  return true;
}

TPartBorneeJournal::TPartBorneeJournal(TypeHorloge AHorloge)
    : FHorloge(AHorloge ? std::move(AHorloge) : TypeHorloge([] { return std::chrono::steady_clock::now(); })) {}

String TPartBorneeJournal::NomSource(const String& ASource, const String& ASousCle) {
  return ASousCle.empty() ? ASource : ASousCle + u" par le relais " + ASource;
}

String TPartBorneeJournal::SourceDAdresse(const String& AAdresse) {
  std::string texte = Utf8Encode(AAdresse);
  if (texte.size() >= 2 && texte.front() == '[' && texte.back() == ']') texte = texte.substr(1, texte.size() - 2);
  if (const std::size_t zone = texte.find('%'); zone != std::string::npos) texte.erase(zone);
  in6_addr a6{};
  if (texte.find(':') == std::string::npos || inet_pton(AF_INET6, texte.c_str(), &a6) != 1) return AAdresse;
  const unsigned char* o = a6.s6_addr;
  static constexpr unsigned char kPrefixeV4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  char tampon[64];
  // A mapped address is reduced to its IPv4 form so that one host has the same key whichever way
  // its address was written.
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
  // With APart at 1,000,000 bytes, 500,000 are there at the first call, and six hours later up to
  // 125,000 have come back.
  const double demiPart = static_cast<double>(APart) / 2;
  if (!FRenouvelee) {
    FRenouvelee = true;
    FDisponibles = demiPart;
  } else if (maintenant > FRenouvellement) {
    const double ecoule = std::chrono::duration<double>(maintenant - FRenouvellement) /
                          std::chrono::duration<double>(kRenouvellement);
    // The balance may be negative, since Consommer subtracts without a check; renewal then pays
    // off that debt before the share has room again. The cap keeps a quiet spell from saving up
    // more than half the part.
    FDisponibles = std::min(demiPart, FDisponibles + demiPart * ecoule);
  }
  // Never moved back, so a clock reading earlier than the last one cannot have the same stretch of
  // time credited twice.
  FRenouvellement = std::max(FRenouvellement, maintenant);
  return FDisponibles <= 0;
}

void TPartBorneeJournal::OuvrirMinute(std::chrono::steady_clock::time_point AMaintenant) {
  // The minute runs from the first call after the previous one ended, not from the clock's round
  // minutes.
  if (FMinuteOuverte && AMaintenant - FDebutMinute < kIntervalle) return;
  FMinuteOuverte = true;
  FDebutMinute = AMaintenant;
  FCompteurs.Vider();
  FCompteursRefus.Vider();
}

void TPartBorneeJournal::CompterNonEcrits(Integer ANombre, std::chrono::steady_clock::time_point AMaintenant,
                                          const String& ASource, const String& ASousCle) {
  if (ANombre <= 0) return;
  // Only the first event left out sets the times. FDebutMinute must be current here, so callers
  // run OuvrirMinute first: a minute opened at 0 s with a first loss at 20 s is due at 60 s, or at
  // 3620 s with a delay of 3600.
  if (FNonEcrits == 0) {
    FPremierNonEcrit = AMaintenant;
    FFinMinuteNonEcrit = FDebutMinute + kIntervalle;
    FDepuis = Now();
  }
  // Compared by subtraction so that the sum cannot overflow; the tally stays at its maximum
  // instead of wrapping.
  FNonEcrits = ANombre > 0x7FFFFFFF - FNonEcrits ? 0x7FFFFFFF : FNonEcrits + ANombre;
  if (!ASource.empty()) FSourcesNonEcrites.Ajouter(NomSource(ASource, ASousCle), static_cast<std::uint64_t>(ANombre));
}

bool TPartBorneeJournal::PrendreSur(TCompteursSources& ACompteurs, const String& ASource, const String& ASousCle) {
  if (ASousCle.empty()) return ACompteurs.Prendre(ASource, kEvenementsParMinute);
  // A relay's peer: its own minute under its relay, and its part of what the relay's peers have
  // together on the relay's address.
  const String cle = ASource + u'\x1F' + ASousCle;
  // Both bounds are looked at before either is counted, so a peer stopped by its relay's 600 does
  // not use up any of its own 60.
  if (!ACompteurs.Libre(cle, kEvenementsParMinute) ||
      !ACompteurs.Libre(ASource, kEvenementsParMinute * kMultiplicateurRelais))
    return false;
  ACompteurs.Prendre(cle, kEvenementsParMinute);
  ACompteurs.Prendre(ASource, kEvenementsParMinute * kMultiplicateurRelais);
  return true;
}

bool TPartBorneeJournal::Prendre(bool APartPrise, const String& ASource, const String& ASousCle) {
  const auto maintenant = FHorloge();
  OuvrirMinute(maintenant);
  // When the share has no room, the source's minute is left untouched, since nothing was written
  // for it.
  if (!APartPrise && PrendreSur(FCompteurs, ASource, ASousCle)) return true;
  CompterNonEcrits(1, maintenant, ASource, ASousCle);
  return false;
}

bool TPartBorneeJournal::PrendreRefus(bool AFichierPris, const String& ASource, const String& ASousCle) {
  const auto maintenant = FHorloge();
  OuvrirMinute(maintenant);
  if (EssayerRefus(AFichierPris, ASource, ASousCle, maintenant)) return true;
  CompterNonEcrits(1, maintenant, ASource, ASousCle);
  return false;
}

bool TPartBorneeJournal::PrendreEchecCompte(bool ARefusPris, bool ACompteFichierPris, const String& ACompte,
                                            const String& ASource, const String& ASousCle) {
  const auto maintenant = FHorloge();
  OuvrirMinute(maintenant);
  // The account's own part is drawn on only once the refusal bounds have said no, so ordinary
  // refusals do not spend it.
  const bool ecrit = EssayerRefus(ARefusPris, ASource, ASousCle, maintenant) ||
                     (!ACompteFichierPris && FEssaisComptes.Prendre(ACompte, maintenant));
  if (!ecrit) CompterNonEcrits(1, maintenant, ASource, ASousCle);
  // Named in the count under way, whether its line was written or not.
  if (FNonEcrits > 0) FEssaisComptes.Noter(ACompte, NomSource(ASource, ASousCle));
  return ecrit;
}

bool TPartBorneeJournal::EssayerRefus(bool AFichierPris, const String& ASource, const String& ASousCle,
                                      std::chrono::steady_clock::time_point AMaintenant) {
  // A minute's worth of the rate at most, refilled as it goes.
  const double plein = std::max(FRefusParSeconde, 0.0) * 60;
  // The initial -1 marks the first call. At 200 a second the reserve starts at 12,000, and three
  // seconds give back up to 600.
  if (FRefusDisponibles < 0) {
    FRefusDisponibles = plein;
  } else if (AMaintenant > FInstantRefus) {
    FRefusDisponibles = std::min(
        plein, FRefusDisponibles + std::chrono::duration<double>(AMaintenant - FInstantRefus).count() * FRefusParSeconde);
  }
  FInstantRefus = std::max(FInstantRefus, AMaintenant);
  // PrendreSur comes last because it counts as it answers; tested earlier, it would charge the
  // source for a line the other two conditions refuse.
  if (!AFichierPris && FRefusDisponibles >= 1 && PrendreSur(FCompteursRefus, ASource, ASousCle)) {
    FRefusDisponibles -= 1;
    return true;
  }
  return false;
}

void TPartBorneeJournal::Ecarter(Integer ANombre, const String& ASource, const String& ASousCle) {
  const auto maintenant = FHorloge();
  // Needed even though no bound is tried: the tally's due time is worked out from the start of the
  // open minute.
  OuvrirMinute(maintenant);
  CompterNonEcrits(ANombre, maintenant, ASource, ASousCle);
}

bool TPartBorneeJournal::CompteEchu(std::chrono::seconds ADelai, TCompte& ACompte, bool AMaintenant) {
  const auto maintenant = FHorloge();
  // The accounts' parts whole again go, once a minute at most (asked before every event).
  if (maintenant - FElagage >= kIntervalle) {
    FElagage = maintenant;
    FEssaisComptes.Elaguer(maintenant);
  }
  if (FNonEcrits == 0) return false;
  const auto echeance = ADelai.count() > 0 ? FPremierNonEcrit + ADelai : FFinMinuteNonEcrit;
  // On a false answer ACompte is left as the caller had it.
  if (!AMaintenant && maintenant < echeance) return false;
  ACompte = TCompte{};
  ACompte.Nombre = FNonEcrits;
  ACompte.Depuis = FDepuis;
  ACompte.Sources = FSourcesNonEcrites.Premiers(kSourcesNommees);
  // Also true when the tracker has itself let sources go, since the names it still holds are then
  // not the whole list.
  ACompte.AutresSources = FSourcesNonEcrites.Nombre() > kSourcesNommees || FSourcesNonEcrites.AutresOublies();
  ACompte.Comptes = FEssaisComptes.PrendreResume(kComptesNommes, ACompte.AutresComptes);
  // Back to zero, so the next event left out sets a new start and a new due time.
  FNonEcrits = 0;
  // What the count held goes back to the system.
  FSourcesNonEcrites.Vider();
  return true;
}
