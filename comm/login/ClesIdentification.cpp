#include "comm/login/ClesIdentification.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <latch>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "comm/fil/RestitutionMemoire.h"
#include "comm/login/Autorisation.h"
#include "foundation/support/Parallele.h"
#include "foundation/support/String.h"
#include "platform/crypto/CryptoApi.h"
#include "platform/vcl/Application.h"
#include "userbase/chiffrement/Brouillage.h"
#include "userbase/chiffrement/ClairsParLots.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {
constexpr Integer TailleMasque = 16;
// The identification key of one mode from a user's plain login: mode 0 the login alone, mode 1
// (the servers' identification) "INV" before the user's own login.
TGUID CleDuMode(int AMode, std::u16string_view ALogin) {
  return AMode == 1 ? TChiffreurClientServeur::CleLoginsEnClair(u"INV", ALogin)
                    : TChiffreurClientServeur::CleLoginsEnClair(ALogin, u"");
}
bool EnAscii(std::string_view AOctets) {
  return std::all_of(AOctets.begin(), AOctets.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
// The keys of both modes from a user's plain login (its UTF-8 bytes).
void ClesDuLoginClair(std::string_view AOctets, TCleAES128 (&ACles)[2]) {
  if (EnAscii(AOctets)) {
    ACles[0] = TChiffreurClientServeur::CleLoginsAscii(AOctets, "").ToBytes();
    ACles[1] = TChiffreurClientServeur::CleLoginsAscii("INV", AOctets).ToBytes();
  } else {
    const String login = Utf8Decode(AOctets);
    for (int mode = 0; mode < 2; ++mode) ACles[mode] = CleDuMode(mode, login).ToBytes();
  }
}
// The keys of both modes from a user's login as stored (scrambled; no bytes: never set, the empty
// text): false, and no keys, when it cannot be read. A login of US-ASCII characters (nearly all)
// is unscrambled on the stack and hashed from its bytes; others go through the text.
bool ClesDuLoginBrouille(const Byte* ALogin, std::size_t ATaille, TCleAES128 (&ACles)[2]) {
  Byte pile[256];
  std::vector<Byte> tas;
  Byte* clair = pile;
  if (ATaille > sizeof pile) {
    tas.resize(ATaille);
    clair = tas.data();
  }
  const std::ptrdiff_t taille = ATaille == 0 ? 0 : DechiffrerOctetsVers(ALogin, ATaille, clair);
  if (taille >= 0) ClesDuLoginClair(std::string_view(reinterpret_cast<const char*>(clair), std::size_t(taille)), ACles);
  SecureZeroMemory(clair, ATaille);
  return taille >= 0;
}
// The same for the logins of many users at once: unscrambled side by side, the keys of those of
// US-ASCII characters digested side by side. Its buffers serve lot after lot.
class TClesParLots {
 public:
  // ALisibles[i] false, and no keys in ACles[i], when login i cannot be read.
  void Deriver(std::span<const std::span<const Byte>> ALogins, TCleAES128 (*ACles)[2], bool* ALisibles) {
    FClairs.Dechiffrer(ALogins);
    FPaires.clear();
    FAscii.clear();
    for (std::size_t i = 0; i < ALogins.size(); ++i) {
      // No bytes: never set, the empty text.
      const std::optional<std::string_view> octets = ALogins[i].empty() ? std::string_view() : FClairs.Clair(i);
      ALisibles[i] = octets.has_value();
      if (!octets) continue;
      if (EnAscii(*octets)) {
        FPaires.push_back({*octets, ""});
        FPaires.push_back({"INV", *octets});
        FAscii.push_back(i);
      } else {
        ClesDuLoginClair(*octets, ACles[i]);
      }
    }
    FCles.resize(FPaires.size());
    TChiffreurClientServeur::ClesLoginsAsciiParLots(FPaires, FCles.data());
    for (std::size_t k = 0; k < FAscii.size(); ++k)
      for (int mode = 0; mode < 2; ++mode) ACles[FAscii[k]][mode] = FCles[2 * k + mode].ToBytes();
    FClairs.Effacer();
    if (!FCles.empty()) SecureZeroMemory(FCles.data(), FCles.size() * sizeof(TGUID));
  }

 private:
  TClairsParLots FClairs;
  std::vector<TChiffreurClientServeur::TPaireAscii> FPaires;
  std::vector<std::size_t> FAscii;
  std::vector<TGUID> FCles;
};
// The workers of a derivation ahead: one fewer than the processors this process may run on (the
// main thread goes on meanwhile), or all of them when the main thread waits for it; at least one,
// at most 8.
unsigned NombreOuvriers(bool AMainAttend) {
  return static_cast<unsigned>(std::clamp(int(NombreProcesseursUtilisables()) - (AMainAttend ? 0 : 1), 1, 8));
}
}  // namespace

// A derivation ahead: the scrambled logins of the users (end to end in one zone) as they were
// when it started, or the table itself when nothing changes it until the keys are taken in, and
// the arrays of keys and states by article number that the workers fill and the table's keys then
// take over whole.
struct TClesIdentification::TDerivation {
  const TXiUtilisateur* Table = nullptr;
  std::vector<Cardinal> Numeros;  // ascending
  std::vector<std::size_t> Debuts;  // of each login in Zone, one more at the end
  std::vector<Byte> Zone;
  std::vector<TCleAES128> Cles[2];  // by article number
  std::vector<Byte> Etats;          // EtatCle bits by article number
  std::vector<std::thread> Ouvriers;
  std::optional<std::latch> Prets;  // the arrays made
  std::atomic<bool> Echec{false};
  std::atomic<bool> Arret{false};
  // The workers still deriving; the last one to end calls Terminee (from its thread).
  std::atomic<std::size_t> Restants{0};
  std::function<void()> Terminee;
  // Below the main thread's priority (it serves the peers meanwhile), unless it waits for the keys.
  bool Abaisser = true;

  // Worker AOuvrier of ANombre: makes its share of the three arrays (their memory first written by
  // the workers rather than by the main thread), then derives the keys of its share of the users.
  // A login that cannot be read opens nothing, as when derived one by one.
  void Travailler(std::size_t AOuvrier, std::size_t ANombre) {
    if (Abaisser) AbaisserPrioriteDuThread();
    const std::size_t taille = Numeros.empty() ? 0 : std::size_t(Numeros.back()) + 1;
    try {
      for (std::size_t tableau = AOuvrier; tableau < 3; tableau += ANombre) {
        if (tableau < 2) Cles[tableau].assign(taille, TCleAES128{});
        else Etats.assign(taille, 0);
      }
    } catch (...) {
      Echec = true;
    }
    Prets->arrive_and_wait();
    const std::size_t n = Numeros.size();
    try {
      // By lots of users: their logins unscrambled and their keys digested side by side.
      constexpr std::size_t TailleLot = 64;
      TClesParLots lots;
      std::span<const Byte> logins[TailleLot];
      TCleAES128 cles[TailleLot][2];
      bool lisibles[TailleLot];
      for (std::size_t i = n * AOuvrier / ANombre, fin = n * (AOuvrier + 1) / ANombre;
           i < fin && !Echec.load(std::memory_order_relaxed) && !Arret.load(std::memory_order_relaxed);
           i += TailleLot) {
        const std::size_t nombre = std::min(TailleLot, fin - i);
        for (std::size_t k = 0; k < nombre; ++k) {
          if (Table != nullptr) {
            const auto& login = Table->Donnees(Numeros[i + k])->LoginUtilisateur.FValeurChiffree;
            logins[k] = std::span<const Byte>(login.data(), login.size());
          } else {
            logins[k] = std::span<const Byte>(Zone.data() + Debuts[i + k], Debuts[i + k + 1] - Debuts[i + k]);
          }
        }
        // A login that cannot be read opens nothing, as when derived one by one.
        lots.Deriver(std::span(logins, nombre), cles, lisibles);
        for (std::size_t k = 0; k < nombre; ++k) {
          if (!lisibles[k]) continue;
          const Cardinal numero = Numeros[i + k];
          for (int mode = 0; mode < 2; ++mode) Cles[mode][numero] = cles[k][mode];
          Etats[numero] = EtatCle[0] | EtatCle[1];
        }
      }
      SecureZeroMemory(cles, sizeof cles);
    } catch (...) {
      // Derived on the main thread instead.
      Echec = true;
    }
    if (Restants.fetch_sub(1) == 1 && Terminee) Terminee();
  }
  void Attendre() {
    for (std::thread& t : Ouvriers) t.join();
    Ouvriers.clear();
  }
};

// The searches tried off the main thread: one thread takes them in the order they were asked and
// tries each over the arrays of keys in shares on worker threads (ChercherClesAES128EnParallele),
// then posts the positions that passed to the main thread. The main thread changes the arrays only
// when no search reads them (Attendre).
struct TClesIdentification::TFileRecherches {
  struct TTravail {
    const TCleAES128* Cles = nullptr;
    const Byte* Etats = nullptr;
    std::size_t Nombre = 0;
    Byte Etat = 0;  // the EtatCle bit of the mode
    Byte Premier[16] = {}, Dernier[16] = {};
    std::function<void(std::vector<std::size_t>)> Fin;  // on the main thread
    bool Prioritaire = false;
  };
  std::mutex Verrou;
  std::condition_variable Condition;
  std::deque<TTravail> Travaux;
  std::size_t ATraiter = 0;  // asked and not tried yet
  bool Arret = false;
  std::thread Fil;

  void Demander(TTravail ATravail) {
    {
      const std::lock_guard<std::mutex> garde(Verrou);
      // Before the first one that is not a priority, behind the priorities asked before it.
      auto place = Travaux.end();
      if (ATravail.Prioritaire)
        place = std::find_if(Travaux.begin(), Travaux.end(), [](const TTravail& AAutre) { return !AAutre.Prioritaire; });
      Travaux.insert(place, std::move(ATravail));
      ++ATraiter;
    }
    Condition.notify_all();
    if (!Fil.joinable()) Fil = std::thread(&TFileRecherches::Executer, this);
  }
  void Executer() {
    // The searches yield to the main thread, which serves the other peers meanwhile, wherever they
    // share a processor with it: this thread and the workers it starts run at a lower priority.
    AbaisserPrioriteDuThread();
    for (;;) {
      TTravail travail;
      bool essayer = true;
      {
        std::unique_lock<std::mutex> verrou(Verrou);
        Condition.wait(verrou, [this] { return Arret || !Travaux.empty(); });
        if (Travaux.empty()) return;
        travail = std::move(Travaux.front());
        Travaux.pop_front();
        essayer = !Arret;
      }
      std::vector<std::size_t> positions;
      try {
        // A search left when the keys go away answers nothing.
        if (essayer)
          positions = ChercherClesAES128EnParallele(
              travail.Cles, travail.Nombre, travail.Premier, travail.Dernier,
              [&travail](std::size_t APosition) { return (travail.Etats[APosition] & travail.Etat) != 0; });
      } catch (...) {
        positions.clear();
      }
      {
        const std::lock_guard<std::mutex> garde(Verrou);
        --ATraiter;
      }
      Condition.notify_all();
      TApplication::PosterAppel(
          [fin = std::move(travail.Fin), positions = std::move(positions)]() mutable { fin(std::move(positions)); });
    }
  }
  void Attendre() {
    std::unique_lock<std::mutex> verrou(Verrou);
    Condition.wait(verrou, [this] { return ATraiter == 0; });
  }
  ~TFileRecherches() {
    {
      const std::lock_guard<std::mutex> garde(Verrou);
      Arret = true;
    }
    Condition.notify_all();
    if (Fil.joinable()) Fil.join();
  }
};

TClesIdentification::TClesIdentification(TXiUtilisateur* ATable)
    : THookXi(ATable), FFile(std::make_shared<TFileRecherches>()), FUtilisateurs(ATable) {}

TClesIdentification::~TClesIdentification() {
  FFile.reset();
  if (FDerivation) {
    FDerivation->Arret = true;
    FDerivation->Attendre();
  }
}

void TClesIdentification::AttendreRecherches() { FFile->Attendre(); }

void TClesIdentification::DeriverEnArrierePlan() {
  if (FDerivation || ((FDerives[0] || FDerives[1]) && !FToutMarque)) return;
  LancerDerivation(false);
}

void TClesIdentification::DeriverMaintenant() {
  if (!FDerivation && (FToutMarque || (!FDerives[0] && !FDerives[1]))) LancerDerivation(true);
  RecupererDerivation();
  for (int mode = 0; mode < 2; ++mode) MettreAJour(mode);
  LancerRecherchesDifferees();
}

void TClesIdentification::LancerDerivation(bool AAttendue) {
  AttendreRecherches();
  Reinitialiser();
  auto d = std::make_unique<TDerivation>();
  d->Abaisser = !AAttendue;
  for (Cardinal n : FUtilisateurs->Numeros()) d->Numeros.push_back(n);
  if (AAttendue) {
    // The table stays as it is until the keys are taken in: the workers read its logins.
    d->Table = FUtilisateurs;
  } else {
    // The main thread may change the table meanwhile: the workers read a copy of the logins.
    d->Debuts.reserve(d->Numeros.size() + 1);
    for (Cardinal n : d->Numeros) {
      const auto& login = FUtilisateurs->Donnees(n)->LoginUtilisateur.FValeurChiffree;
      d->Debuts.push_back(d->Zone.size());
      d->Zone.insert(d->Zone.end(), login.begin(), login.end());
    }
    d->Debuts.push_back(d->Zone.size());
  }
  const std::size_t ouvriers = std::min<std::size_t>(NombreOuvriers(AAttendue), d->Numeros.size() / 1000 + 1);
  d->Prets.emplace(static_cast<std::ptrdiff_t>(ouvriers));
  d->Restants = ouvriers;
  // Once derived the keys are taken in on the main thread, and the searches asked meanwhile run.
  if (!AAttendue)
    d->Terminee = [this, vivant = std::weak_ptr<bool>(FVivant)] {
      TApplication::PosterAppel([this, vivant] {
        if (!vivant.expired()) DerivationTerminee();
      });
    };
  std::size_t lances = 0;
  try {
    for (; lances < ouvriers; ++lances) d->Ouvriers.emplace_back(&TDerivation::Travailler, d.get(), lances, ouvriers);
  } catch (const std::system_error&) {
    // No thread to be had: the keys are derived on the main thread, at the first identification
    // or by the caller that waits for them.
    d->Arret = true;
    d->Prets->count_down(static_cast<std::ptrdiff_t>(ouvriers - lances));
    d->Attendre();
    return;
  }
  FDerivation = std::move(d);
}

void TClesIdentification::RecupererDerivation() {
  if (!FDerivation) return;
  const std::unique_ptr<TDerivation> d = std::move(FDerivation);
  d->Attendre();
  if (d->Echec) return;
  // The arrays taken over whole; the articles changed since keep their mark and are derived again.
  for (int mode = 0; mode < 2; ++mode) FCles[mode].swap(d->Cles[mode]);
  FEtats.swap(d->Etats);
  FDerives[0] = FDerives[1] = true;
}

void TClesIdentification::DerivationTerminee() {
  if (FDerivation && FDerivation->Restants != 0) return;
  RecupererDerivation();
  // The copy of the logins and the workers' memory are freed: their pages go back to the system
  // (a million users' logins are tens of megabytes, scattered over the workers' arenas).
  TRestitutionMemoire::Processus().Demander();
  LancerRecherchesDifferees();
}

void TClesIdentification::LancerRecherchesDifferees() {
  std::vector<TRechercheDifferee> attente = std::move(FApresDerivation);
  FApresDerivation.clear();
  for (TRechercheDifferee& recherche : attente)
    LancerRecherche(recherche.Bloc, recherche.Mode, std::move(recherche.Suite), recherche.Prioritaire);
}

TClesIdentification& TClesIdentification::De(TXiUtilisateur& ATable) {
  for (THookXi* h : ATable.Hooks())
    if (auto* cles = dynamic_cast<TClesIdentification*>(h)) return *cles;
  return *::Creer<TClesIdentification>(&ATable);
}

void TClesIdentification::Changer(Cardinal N) {
  if (FNiveau != nullptr && !FNiveau->Tout) FNiveau->Numeros.push_back(N);
  Marquer(N);
}

void TClesIdentification::Agrandir(Cardinal N) {
  if (N < FEtats.size()) return;
  FEtats.resize(std::size_t(N) + 1, 0);
  for (auto& cles : FCles) cles.resize(std::size_t(N) + 1, TCleAES128{});
}

void TClesIdentification::Marquer(Cardinal N) {
  // Keys not derived yet will all be derived from the table as it then is (a base being loaded
  // marks nothing). The arrays of keys stay as they are: a search may be reading them.
  if (FToutMarque || (!FDerives[0] && !FDerives[1] && !FDerivation)) return;
  if (N >= FMarquees.size()) FMarquees.resize(std::size_t(N) + 1, 0);
  if (FMarquees[N] != 0) return;
  FMarquees[N] = 1;
  FMarques.push_back(N);
}

void TClesIdentification::ToutMarquer() {
  const bool enUsage = FDerives[0] || FDerives[1] || FDerivation;
  FToutMarque = true;
  ++FGeneration;
  FMarques.clear();
  FMarquees.clear();
  if (enUsage) DeriverApresVidage();
}

void TClesIdentification::DeriverApresVidage() {
  if (FDerivationPostee) return;
  // Posted: the table is refilled (a base replaced, a level cancelled) before the loop runs again.
  FDerivationPostee = TApplication::PosterAppel([this, vivant = std::weak_ptr<bool>(FVivant)] {
    if (vivant.expired()) return;
    FDerivationPostee = false;
    if (!FToutMarque) return;
    if (FDerivation) {
      // Begun from the articles before the emptying: stopped, and begun again from the table.
      FDerivation->Arret = true;
      FDerivation->Attendre();
      FDerivation.reset();
    }
    // Derived at once on every processor while the loop waits: the table just refilled took the
    // main thread far longer, and the first identification afterwards costs what later ones do.
    DeriverMaintenant();
  });
}

void TClesIdentification::AvantVidage() {
  if (FNiveau != nullptr) FNiveau->Tout = true;
  ToutMarquer();
}

std::unique_ptr<TObject> TClesIdentification::SauverEtat() {
  auto niveau = std::make_unique<TNiveau>();
  niveau->Englobant = FNiveau;
  FNiveau = niveau.get();
  return niveau;
}

void TClesIdentification::RestaurerEtat(TObject* ASauvegarde) {
  auto* niveau = static_cast<TNiveau*>(ASauvegarde);
  FNiveau = niveau->Englobant;
  // The table holds again what it held when the level opened: the articles it changed are marked
  // (the enclosing level already knows those it changed itself).
  if (niveau->Tout) {
    ToutMarquer();
  } else {
    for (Cardinal n : niveau->Numeros) Marquer(n);
  }
}

void TClesIdentification::ValiderEtat(TObject* ASauvegarde) {
  auto* niveau = static_cast<TNiveau*>(ASauvegarde);
  FNiveau = niveau->Englobant;
  if (FNiveau == nullptr || FNiveau->Tout) return;
  if (niveau->Tout) {
    FNiveau->Tout = true;
    FNiveau->Numeros.clear();
  } else {
    FNiveau->Numeros.insert(FNiveau->Numeros.end(), niveau->Numeros.begin(), niveau->Numeros.end());
  }
}

void TClesIdentification::Deriver(Cardinal N, int AMode) {
  Agrandir(N);
  FEtats[N] &= Byte(~EtatCle[AMode]);
  FCles[AMode][N] = TCleAES128{};
  const TypeUtilisateur* u = FUtilisateurs->Donnees(N);
  if (u == nullptr) return;
  try {
    // A value never set is the empty text.
    const TypeLoginChiffre& login = u->LoginUtilisateur;
    FCles[AMode][N] = CleDuMode(AMode, login.EstVide() ? String() : login.GetValeur()).ToBytes();
    FEtats[N] |= EtatCle[AMode];
  } catch (const Exception&) {
    // A login that cannot be read opens nothing.
  }
}

void TClesIdentification::Reinitialiser() {
  if (!std::exchange(FToutMarque, false)) return;
  FMarques.clear();
  FMarquees.clear();
  FEtats.clear();
  for (auto& cles : FCles) cles.clear();
  FDerives[0] = FDerives[1] = false;
}

void TClesIdentification::MettreAJour(int AMode) {
  AttendreRecherches();
  RecupererDerivation();
  Reinitialiser();
  for (Cardinal n : FMarques) {
    FMarquees[n] = 0;
    for (int mode = 0; mode < 2; ++mode)
      if (FDerives[mode]) Deriver(n, mode);
  }
  FMarques.clear();
  if (FDerives[AMode]) return;
  // The arrays sized once for the whole table, not enlarged user by user.
  Cardinal plusGrand = 0;
  for (Cardinal n : FUtilisateurs->Numeros()) plusGrand = std::max(plusGrand, n);
  Agrandir(plusGrand);
  for (Cardinal n : FUtilisateurs->Numeros()) Deriver(n, AMode);
  FDerives[AMode] = true;
}

std::optional<TCleAES128> TClesIdentification::Cle(Cardinal N, bool AEtendu) {
  const int mode = AEtendu ? 1 : 0;
  MettreAJour(mode);
  if (N >= FEtats.size() || (FEtats[N] & EtatCle[mode]) == 0) return std::nullopt;
  return FCles[mode][N];
}

namespace {
// The two blocks a key is tried on: the first cipher block XOR a whole block of padding, and the
// last one. A key opens the envelope only if the last block deciphers to 16 bytes of 16: that
// block enciphered after the chaining of the one before is the last one.
void BlocsEssai(const TBytes& ABloc, Byte (&APremier)[16], Byte (&ADernier)[16]) {
  const Byte* chiffre = ABloc.data() + TChiffreurClientServeur::TailleEntete;
  for (int i = 0; i < 16; ++i) {
    APremier[i] = Byte(chiffre[i] ^ 16);
    ADernier[i] = chiffre[16 + i];
  }
}
}  // namespace

std::vector<Cardinal> TClesIdentification::Chercher(const TBytes& ABloc, bool AEtendu, Byte (&AMasque)[16]) {
  const Integer taille = TChiffreurClientServeur::TailleApresChiffrement(TailleMasque);
  if (ABloc.size() != std::size_t(taille)) return {};
  const int mode = AEtendu ? 1 : 0;
  MettreAJour(mode);
  Byte premier[16], dernier[16];
  BlocsEssai(ABloc, premier, dernier);
  // The keys tried in shares on several threads (the arrays are only read meanwhile). A key never
  // derived (all zero) passes only for envelopes made under that key: it is not kept.
  const std::vector<std::size_t> candidats = ChercherClesAES128EnParallele(
      FCles[mode].data(), FCles[mode].size(), premier, dernier,
      [&](std::size_t APosition) { return (FEtats[APosition] & EtatCle[mode]) != 0; });
  return Verifier(ABloc, mode, candidats, AMasque);
}

double TClesIdentification::MesurerRecherches() {
  TBytes bloc(static_cast<std::size_t>(TChiffreurClientServeur::TailleApresChiffrement(TailleMasque)));
  TirerOctetsAleatoires(bloc.data(), bloc.size());
  Byte masque[16];
  Chercher(bloc, false, masque);
  double plusCourte = 0;
  for (int essai = 0; essai < 3; ++essai) {
    const auto debut = std::chrono::steady_clock::now();
    Chercher(bloc, false, masque);
    const double duree = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    if (essai == 0 || duree < plusCourte) plusCourte = duree;
  }
  return 1.0 / std::max(plusCourte, 1e-6);
}

void TClesIdentification::ChercherEnArrierePlan(const TBytes& ABloc, bool AEtendu, TSuiteRecherche ASuite, bool APrioritaire) {
  ++FRecherchesEnCours;
  const int mode = AEtendu ? 1 : 0;
  // The keys of a base just loaded or emptied are derived on worker threads first; the search
  // waits for them there, not here.
  if (FDerivation || FToutMarque || (!FDerives[0] && !FDerives[1])) {
    FApresDerivation.push_back({ABloc, mode, std::move(ASuite), APrioritaire});
    if (!FDerivation) DeriverEnArrierePlan();
    if (!FDerivation) DerivationTerminee();  // no thread to be had: derived here
    return;
  }
  LancerRecherche(ABloc, mode, std::move(ASuite), APrioritaire);
}

void TClesIdentification::LancerRecherche(const TBytes& ABloc, int AMode, TSuiteRecherche ASuite, bool APrioritaire) {
  const auto repondre = [this](const TSuiteRecherche& ASuite, const std::vector<Cardinal>& ANumeros,
                               const Byte (&AMasque)[16]) {
    --FRecherchesEnCours;
    ASuite(ANumeros, AMasque);
  };
  TFileRecherches::TTravail travail;
  if (ABloc.size() != std::size_t(TChiffreurClientServeur::TailleApresChiffrement(TailleMasque))) {
    // Nothing to try: answered from the loop all the same.
    TApplication::PosterAppel([repondre, vivant = std::weak_ptr<bool>(FVivant), suite = std::move(ASuite)] {
      const Byte masque[16] = {};
      if (vivant.expired()) suite({}, masque);
      else repondre(suite, {}, masque);
    });
    return;
  }
  // The changes made since the last search are derived now when no search is pending (the arrays
  // may change); else they are tried at the answer, from the table as it then is.
  if (FRecherchesEnCours == 1 || !FDerives[AMode]) MettreAJour(AMode);
  BlocsEssai(ABloc, travail.Premier, travail.Dernier);
  travail.Cles = FCles[AMode].data();
  travail.Etats = FEtats.data();
  travail.Nombre = std::min(FCles[AMode].size(), FEtats.size());
  travail.Etat = EtatCle[AMode];
  travail.Prioritaire = APrioritaire;
  travail.Fin = [this, repondre, vivant = std::weak_ptr<bool>(FVivant), generation = FGeneration, bloc = ABloc, AMode,
                 APrioritaire, suite = std::move(ASuite)](std::vector<std::size_t> APositions) {
    Byte masque[16] = {};
    if (vivant.expired()) {
      suite({}, masque);
      return;
    }
    if (generation != FGeneration) {
      // Every key was forgotten meanwhile (the base emptied): asked again.
      --FRecherchesEnCours;
      ChercherEnArrierePlan(bloc, AMode == 1, suite, APrioritaire);
      return;
    }
    const std::vector<Cardinal> numeros = Verifier(bloc, AMode, APositions, masque);
    repondre(suite, numeros, masque);
  };
  FFile->Demander(std::move(travail));
}

std::vector<Cardinal> TClesIdentification::Verifier(const TBytes& ABloc, int AMode, const std::vector<std::size_t>& ACandidats,
                                                   Byte (&AMasque)[16]) {
  // The keys that passed, but those of articles changed since they were derived; the changed
  // articles with their keys derived afresh from the table.
  std::vector<std::pair<Cardinal, TCleAES128>> essais;
  for (std::size_t position : ACandidats)
    if (position >= FMarquees.size() || FMarquees[position] == 0)
      essais.emplace_back(static_cast<Cardinal>(position), FCles[AMode][position]);
  for (Cardinal n : FMarques) {
    const TypeUtilisateur* u = FUtilisateurs->Donnees(n);
    TCleAES128 cles[2];
    if (u == nullptr) continue;
    const auto& login = u->LoginUtilisateur.FValeurChiffree;
    if (ClesDuLoginBrouille(login.data(), login.size(), cles)) essais.emplace_back(n, cles[AMode]);
  }
  std::sort(essais.begin(), essais.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<Cardinal> trouves;
  const Integer taille = TChiffreurClientServeur::TailleApresChiffrement(TailleMasque);
  const Cardinal invite = FUtilisateurs->NumeroInvite();
  for (const auto& [n, cle] : essais) {
    const TypeUtilisateur* u = FUtilisateurs->Donnees(n);
    if (u == nullptr || n == invite || u->GenreUtilisateur == GU_Invite) continue;
    Byte masque[TailleMasque];
    TChiffreurClientServeur chiffreur(TGUID::FromBytes(cle.data()));
    if (!chiffreur.TryDechiffrer(ABloc.data(), taille, masque, TailleMasque)) continue;
    if (trouves.empty()) std::memcpy(AMasque, masque, sizeof masque);
    trouves.push_back(n);
    if (trouves.size() == 2) break;
  }
  return trouves;
}
