#include "comm/login/ClesIdentification.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <latch>
#include <optional>
#include <string_view>
#include <thread>

#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "foundation/support/Parallele.h"
#include "foundation/support/String.h"
#include "platform/crypto/CryptoApi.h"
#include "userbase/chiffrement/Brouillage.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {
constexpr Integer TailleMasque = 16;
// The identification key of one mode from a user's plain login: mode 0 the login alone, mode 1
// (the servers' identification) "INV" before the user's own login.
TGUID CleDuMode(int AMode, std::u16string_view ALogin) {
  return AMode == 1 ? TChiffreurClientServeur::CleLoginsEnClair(u"INV", ALogin)
                    : TChiffreurClientServeur::CleLoginsEnClair(ALogin, u"");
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
  if (taille < 0) return false;
  const std::string_view octets(reinterpret_cast<const char*>(clair), static_cast<std::size_t>(taille));
  if (std::all_of(octets.begin(), octets.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    ACles[0] = TChiffreurClientServeur::CleLoginsAscii(octets, "").ToBytes();
    ACles[1] = TChiffreurClientServeur::CleLoginsAscii("INV", octets).ToBytes();
  } else {
    const String login = Utf8Decode(octets);
    for (int mode = 0; mode < 2; ++mode) ACles[mode] = CleDuMode(mode, login).ToBytes();
  }
  SecureZeroMemory(clair, ATaille);
  return true;
}
// The workers of a derivation ahead: one fewer than the processors this process may run on (the
// main thread goes on with the start meanwhile), at least one, at most 8.
unsigned NombreOuvriers() { return static_cast<unsigned>(std::clamp(int(NombreProcesseursUtilisables()) - 1, 1, 8)); }
}  // namespace

// A derivation ahead: the scrambled logins of the users (end to end in one zone) as they were
// when it started, and the arrays of keys and states by article number that the workers fill and
// the table's keys then take over whole.
struct TClesIdentification::TDerivation {
  std::vector<Cardinal> Numeros;  // ascending
  std::vector<std::size_t> Debuts;  // of each login in Zone, one more at the end
  std::vector<Byte> Zone;
  std::vector<TCleAES128> Cles[2];  // by article number
  std::vector<Byte> Etats;          // EtatCle bits by article number
  std::vector<std::thread> Ouvriers;
  std::optional<std::latch> Prets;  // the arrays made
  std::atomic<bool> Echec{false};
  std::atomic<bool> Arret{false};

  // Worker AOuvrier of ANombre: makes its share of the three arrays (their memory first written by
  // the workers rather than by the main thread), then derives the keys of its share of the users.
  // A login that cannot be read opens nothing, as when derived one by one.
  void Travailler(std::size_t AOuvrier, std::size_t ANombre) {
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
      for (std::size_t i = n * AOuvrier / ANombre, fin = n * (AOuvrier + 1) / ANombre;
           i < fin && !Echec.load(std::memory_order_relaxed) && !Arret.load(std::memory_order_relaxed); ++i) {
        TCleAES128 cles[2];
        if (!ClesDuLoginBrouille(Zone.data() + Debuts[i], Debuts[i + 1] - Debuts[i], cles)) continue;
        const Cardinal numero = Numeros[i];
        for (int mode = 0; mode < 2; ++mode) Cles[mode][numero] = cles[mode];
        Etats[numero] = EtatCle[0] | EtatCle[1];
      }
    } catch (...) {
      // Derived on the main thread instead.
      Echec = true;
    }
  }
  void Attendre() {
    for (std::thread& t : Ouvriers) t.join();
    Ouvriers.clear();
  }
};

TClesIdentification::TClesIdentification(TXiUtilisateur* ATable) : THookXi(ATable), FUtilisateurs(ATable) {}

TClesIdentification::~TClesIdentification() {
  if (FDerivation) {
    FDerivation->Arret = true;
    FDerivation->Attendre();
  }
}

void TClesIdentification::DeriverEnArrierePlan() {
  if (FDerivation || FDerives[0] || FDerives[1]) return;
  Reinitialiser();
  auto d = std::make_unique<TDerivation>();
  for (Cardinal n : FUtilisateurs->Numeros()) {
    const TBytes& login = FUtilisateurs->Donnees(n)->LoginUtilisateur.FValeurChiffree;
    d->Numeros.push_back(n);
    d->Debuts.push_back(d->Zone.size());
    d->Zone.insert(d->Zone.end(), login.begin(), login.end());
  }
  d->Debuts.push_back(d->Zone.size());
  const std::size_t ouvriers = std::min<std::size_t>(NombreOuvriers(), d->Numeros.size() / 1000 + 1);
  d->Prets.emplace(static_cast<std::ptrdiff_t>(ouvriers));
  std::size_t lances = 0;
  try {
    for (; lances < ouvriers; ++lances) d->Ouvriers.emplace_back(&TDerivation::Travailler, d.get(), lances, ouvriers);
  } catch (const std::system_error&) {
    // No thread to be had: the keys are derived at the first identification, as without this.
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
  for (Cardinal n : FMarques) {
    Agrandir(n);
    FEtats[n] |= EtatMarque;
  }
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
  // marks nothing).
  if (FToutMarque || (!FDerives[0] && !FDerives[1] && !FDerivation)) return;
  Agrandir(N);
  if ((FEtats[N] & EtatMarque) != 0) return;
  FEtats[N] |= EtatMarque;
  FMarques.push_back(N);
}

void TClesIdentification::ToutMarquer() {
  FToutMarque = true;
  FMarques.clear();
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
  FEtats.clear();
  for (auto& cles : FCles) cles.clear();
  FDerives[0] = FDerives[1] = false;
}

void TClesIdentification::MettreAJour(int AMode) {
  RecupererDerivation();
  Reinitialiser();
  for (Cardinal n : FMarques) {
    FEtats[n] &= Byte(~EtatMarque);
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

std::vector<Cardinal> TClesIdentification::Chercher(const TBytes& ABloc, bool AEtendu, Byte (&AMasque)[16]) {
  std::vector<Cardinal> trouves;
  const Integer taille = TChiffreurClientServeur::TailleApresChiffrement(TailleMasque);
  if (ABloc.size() != std::size_t(taille)) return trouves;
  const int mode = AEtendu ? 1 : 0;
  MettreAJour(mode);
  // A key opens the envelope only if the last block deciphers to a whole block of padding (16
  // bytes of 16): that block enciphered after the chaining of the one before is the last one.
  const Byte* chiffre = ABloc.data() + TChiffreurClientServeur::TailleEntete;
  Byte premier[16], dernier[16];
  for (int i = 0; i < 16; ++i) {
    premier[i] = Byte(chiffre[i] ^ 16);
    dernier[i] = chiffre[16 + i];
  }
  const std::vector<TCleAES128>& cles = FCles[mode];
  // The keys tried in shares on several threads (the arrays are only read meanwhile); those that
  // pass are then checked in ascending order here, where alone the table is read. A key never
  // derived (all zero) passes only for envelopes made under that key: it is not kept.
  const std::vector<std::size_t> candidats =
      ChercherClesAES128EnParallele(cles.data(), cles.size(), premier, dernier,
                                    [&](std::size_t APosition) { return (FEtats[APosition] & EtatCle[mode]) != 0; });
  const Cardinal invite = FUtilisateurs->NumeroInvite();
  for (std::size_t position : candidats) {
    const auto n = static_cast<Cardinal>(position);
    const TypeUtilisateur* u = FUtilisateurs->Donnees(n);
    if (u == nullptr || n == invite || u->GenreUtilisateur == GU_Invite) continue;
    Byte masque[TailleMasque];
    TChiffreurClientServeur chiffreur(TGUID::FromBytes(cles[n].data()));
    if (!chiffreur.TryDechiffrer(ABloc.data(), taille, masque, TailleMasque)) continue;
    if (trouves.empty()) std::memcpy(AMasque, masque, sizeof masque);
    trouves.push_back(n);
    if (trouves.size() == 2) break;
  }
  return trouves;
}
