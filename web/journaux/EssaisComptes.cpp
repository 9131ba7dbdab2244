/*
 * Limits the journal lines for failed tries by giving each account a store of tokens that refills
 * with time, and sums the tries up by account for the count line. Prendre spends from FParts,
 * while Noter fills FResume until PrendreResume empties it; neither table affects the other. The
 * caller supplies the instants.
 */
#include "web/journaux/EssaisComptes.h"

#include <algorithm>

double TEssaisComptes::Jetons(const TPart& APart, TInstant AMaintenant) {
  // An instant not later than the last one refills nothing. Otherwise 10 tokens become 22 after
  // two minutes, and 28 would stop at 30.
  if (AMaintenant <= APart.Instant) return APart.Jetons;
  const double minutes = std::chrono::duration<double>(AMaintenant - APart.Instant).count() / 60;
  return std::min(kRafale, APart.Jetons + minutes * kParMinute);
}

bool TEssaisComptes::Prendre(const String& ACompte, TInstant AMaintenant) {
  auto it = FParts.find(ACompte);
  if (it == FParts.end()) {
    // Full: the parts whole again go, looked for once in a while only (the walk is over all of them).
    if (FParts.size() >= kComptesSuivis && AMaintenant - FElagage >= kIntervalleElagage) Elaguer(AMaintenant);
    if (FParts.size() >= kComptesSuivis) return false;
    // A new account starts full and pays for this line below, so 29 tokens remain.
    it = FParts.emplace(ACompte, TPart{kRafale, AMaintenant}).first;
  }
  TPart& part = it->second;
  part.Jetons = Jetons(part, AMaintenant);
  // The instant never goes back, or the same minutes would be credited twice.
  part.Instant = std::max(part.Instant, AMaintenant);
  if (part.Jetons < 1) return false;
  part.Jetons -= 1;
  return true;
}

void TEssaisComptes::Elaguer(TInstant AMaintenant) {
  FElagage = AMaintenant;
  // A part that is full again equals the one a new account gets, so dropping it loses nothing.
  std::erase_if(FParts, [&](const auto& APart) { return Jetons(APart.second, AMaintenant) >= kRafale; });
  if (FParts.empty()) std::unordered_map<String, TPart>().swap(FParts);
}

void TEssaisComptes::Noter(const String& ACompte, const String& ASource) {
  auto it = FResume.find(ACompte);
  if (it == FResume.end()) {
    if (FResume.size() >= kComptesResumes) {
      FAutresResume = true;
      return;
    }
    it = FResume.emplace(ACompte, TResume{}).first;
  }
  TResume& resume = it->second;
  ++resume.Essais;
  const std::uint64_t h = std::hash<String>{}(ASource);
  const auto place = std::lower_bound(resume.Adresses.begin(), resume.Adresses.end(), h);
  if (place != resume.Adresses.end() && *place == h) return;
  // Past the bound a new address is left out, though its try was counted above.
  if (resume.Adresses.size() < kAdressesParCompte) resume.Adresses.insert(place, h);
}

std::vector<TEssaisComptes::TCompteEssaye> TEssaisComptes::PrendreResume(std::size_t AMax, bool& AAutres) {
  std::vector<TCompteEssaye> comptes;
  comptes.reserve(FResume.size());
  for (const auto& [compte, resume] : FResume)
    comptes.push_back(TCompteEssaye{compte, resume.Essais, static_cast<Integer>(resume.Adresses.size()),
                                    resume.Adresses.size() >= kAdressesParCompte});
  std::sort(comptes.begin(), comptes.end(), [](const TCompteEssaye& A, const TCompteEssaye& B) {
    return A.Essais != B.Essais ? A.Essais > B.Essais : A.Compte < B.Compte;
  });
  // Must be worked out before the list is cut to AMax.
  AAutres = FAutresResume || comptes.size() > AMax;
  if (comptes.size() > AMax) comptes.resize(AMax);
  std::unordered_map<String, TResume>().swap(FResume);
  FAutresResume = false;
  return comptes;
}
