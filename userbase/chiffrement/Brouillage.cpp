#include "userbase/chiffrement/Brouillage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "foundation/chiffrement/Hachage.h"
#include "foundation/support/Exception.h"
#include "foundation/support/LargeursVecteurs.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(ChiffrementKelvane_RS_ErreurDechiffrement, u"Erreur de déchiffrement.");
RESOURCESTRING(ChiffrementKelvane_RS_TamponTailleImpaire, u"La mémoire tampon de chiffrement doit être de taille paire");

namespace {

constexpr std::size_t TailleGraine = 4;
constexpr std::size_t TailleBloc = 16;

// One step over three state words: yields the new Y.
Word Pas(Word& X, Word& Y, Word& C) {
  const Word t = static_cast<Word>(X + Y + C);
  C = static_cast<Word>(C + 1);
  X = Y;
  Y = static_cast<Word>((t << 8) | (t >> 8));
  return Y;
}

void EcrireGraine(Cardinal AGraine, Byte* ADest) {
  for (std::size_t i = 0; i < TailleGraine; ++i) ADest[i] = static_cast<Byte>(AGraine >> (8 * i));
}

}  // namespace

TFluxBrouillage::TFluxBrouillage(const Byte* AClef, std::size_t ATailleClef) {
  // The state in locals: the table's words, written at every step, could otherwise be the state
  // words themselves for the compiler, which would store and reload them each time (most of the
  // cost of a short value's scrambling).
  Word x1 = FX1, y1 = FY1, c1 = FC1, x2 = FX2, y2 = FY2;
  for (std::size_t i = 0; i < ATailleClef; ++i) {
    const Word b = AClef[i];
    x1 = static_cast<Word>(Pas(x1, y1, c1) + b);
    x2 = static_cast<Word>(Pas(x1, y2, c1) + b);
    y1 = static_cast<Word>(Pas(x2, y1, c1) + b);
    y2 = static_cast<Word>(Pas(x2, y2, c1) + b);
  }
  for (Word& t : FTable) t = Pas(x1, y1, c1);
  FX1 = x1;
  FY1 = y1;
  FC1 = c1;
  FX2 = x2;
  FY2 = y2;
}

Word TFluxBrouillage::Suivant() {
  const int j = Pas(FX2, FY2, FC2) % TailleTable;
  const Word r = FTable[j];
  FTable[j] = Pas(FX1, FY1, FC1);
  return r;
}

namespace {

// The keystream right after its initialisation, for the last keys of 4 bytes met by the thread:
// an index compares one searched value with many stored ones, and the initialisation is most of
// the cost of a short value. A key is the seed stored beside each value, no secret.
TFluxBrouillage FluxInitial(const Byte* AClef, std::size_t ATailleClef) {
  if (ATailleClef != TailleGraine) return TFluxBrouillage(AClef, ATailleClef);
  struct TEntree {
    Cardinal Clef = 0;
    bool Valide = false;
    std::optional<TFluxBrouillage> Flux;
  };
  static thread_local std::array<TEntree, 64> cache;
  Cardinal clef = 0;
  std::memcpy(&clef, AClef, TailleGraine);
  TEntree& e = cache[(clef ^ (clef >> 11) ^ (clef >> 23)) % cache.size()];
  if (!e.Valide || e.Clef != clef) {
    e.Flux.emplace(AClef, ATailleClef);
    e.Clef = clef;
    e.Valide = true;
  }
  return *e.Flux;
}

}  // namespace

void Brouiller(const void* ASource, void* ADestination, std::size_t ATaille, const Byte* AClef, std::size_t ATailleClef) {
  if (ATaille % 2 != 0) throw ERangeError(ChiffrementKelvane_RS_TamponTailleImpaire);
  if (ATaille == 0) return;
  TFluxBrouillage flux = FluxInitial(AClef, ATailleClef);
  const auto* s = static_cast<const Byte*>(ASource);
  auto* d = static_cast<Byte*>(ADestination);
  for (std::size_t i = 0; i < ATaille; i += 2) {
    const Word w = static_cast<Word>(s[i] | (s[i + 1] << 8)) ^ flux.Suivant();
    d[i] = static_cast<Byte>(w);
    d[i + 1] = static_cast<Byte>(w >> 8);
  }
}

Cardinal GenererGraine() {
  Byte octets[TailleGraine];
  GenererOctetsAleatoires(octets, sizeof octets);
  Cardinal r = 0;
  for (std::size_t i = 0; i < TailleGraine; ++i) r |= static_cast<Cardinal>(octets[i]) << (8 * i);
  return r;
}

TBytes ChiffrerOctets(const TBytes& AOctets) { return ChiffrerOctets(AOctets, GenererGraine()); }

TBytes ChiffrerOctets(const TBytes& AOctets, Cardinal AGraine) {
  const std::size_t l = AOctets.size();
  const std::size_t p = (l | (TailleBloc - 1)) + 1;
  TBytes r(TailleGraine + p, static_cast<Byte>(p - l));
  EcrireGraine(AGraine, r.data());
  if (l > 0) std::memcpy(r.data() + TailleGraine, AOctets.data(), l);
  Brouiller(r.data() + TailleGraine, r.data() + TailleGraine, p, r.data(), TailleGraine);
  return r;
}

namespace {

// The size of a scrambled value of N bytes once unscrambled (padding included); 0 when malformed.
std::size_t TailleBrouillee(std::size_t N) {
  return N <= TailleGraine || (N - TailleGraine) % TailleBloc != 0 ? 0 : N - TailleGraine;
}
std::size_t TailleBrouillee(std::span<const Byte> AValeur) { return TailleBrouillee(AValeur.size()); }

// The size of an unscrambled payload of P > 0 bytes without its padding, or -1 when the padding
// is malformed.
std::ptrdiff_t SansRemplissage(const Byte* AClair, std::size_t P) {
  const Byte b = AClair[P - 1];
  if (b < 1 || b > TailleBloc || b > P) return -1;
  for (std::size_t i = P - b; i < P; ++i)
    if (AClair[i] != b) return -1;
  return static_cast<std::ptrdiff_t>(P - b);
}

// Unscrambles AValeur (of TailleBrouillee P > 0) into AClair, P bytes: the size of the value
// without its padding, or -1 when the padding is malformed.
std::ptrdiff_t Debrouiller(const Byte* AValeur, std::size_t P, Byte* AClair) {
  Brouiller(AValeur + TailleGraine, AClair, P, AValeur, TailleGraine);
  return SansRemplissage(AClair, P);
}
std::ptrdiff_t Debrouiller(std::span<const Byte> AValeur, std::size_t P, Byte* AClair) {
  return Debrouiller(AValeur.data(), P, AClair);
}

}  // namespace

std::ptrdiff_t DechiffrerOctetsVers(const Byte* AValeur, std::size_t ATaille, Byte* AClair) {
  const std::size_t p = TailleBrouillee(ATaille);
  return p == 0 ? -1 : Debrouiller(AValeur, p, AClair);
}

bool DechiffrerOctets(std::span<const Byte> AValeur, TBytes& AOctets) {
  AOctets.clear();
  const std::size_t p = TailleBrouillee(AValeur);
  if (p == 0) return false;
  TBytes d(p);
  const std::ptrdiff_t taille = Debrouiller(AValeur, p, d.data());
  if (taille < 0) return false;
  d.resize(static_cast<std::size_t>(taille));
  AOctets = std::move(d);
  return true;
}

void ErreurDechiffrement() { throw Exception(ChiffrementKelvane_RS_ErreurDechiffrement); }

TBytes DechiffrerOctetsOuErreur(std::span<const Byte> AValeur) {
  TBytes r;
  if (!DechiffrerOctets(AValeur, r)) ErreurDechiffrement();
  return r;
}

TBytes ChiffrerTexte(std::u16string_view ATexte) { return ChiffrerTexte(ATexte, GenererGraine()); }

TBytes ChiffrerTexte(std::u16string_view ATexte, Cardinal AGraine) {
  const std::string utf8 = Utf8Encode(ATexte);
  return ChiffrerOctets(TBytes(utf8.begin(), utf8.end()), AGraine);
}

bool DechiffrerTexte(std::span<const Byte> AValeur, String& ATexte) {
  ATexte.clear();
  const std::size_t p = TailleBrouillee(AValeur);
  if (p == 0) return false;
  // A short value (a login, a password: an index reads one per article of a base) is unscrambled
  // on the stack, and an ASCII one widened into the text's own memory: no allocation of its own.
  Byte pile[256];
  TBytes tas;
  Byte* d = pile;
  if (p > sizeof pile) {
    tas.resize(p);
    d = tas.data();
  }
  const std::ptrdiff_t taille = Debrouiller(AValeur, p, d);
  if (taille >= 0) ATexte = TexteDesOctetsClairs(d, static_cast<std::size_t>(taille));
  return taille >= 0;
}

String TexteDesOctetsClairs(const Byte* AOctets, std::size_t ATaille) {
  if (std::all_of(AOctets, AOctets + ATaille, [](Byte o) { return o < 0x80; })) return String(AOctets, AOctets + ATaille);
  return Utf8Decode(std::string_view(reinterpret_cast<const char*>(AOctets), ATaille));
}

String DechiffrerTexteOuErreur(std::span<const Byte> AValeur) {
  String r;
  if (!DechiffrerTexte(AValeur, r)) ErreurDechiffrement();
  return r;
}

String DechiffrerChaineAncienFormat(const void* ABuffer, std::size_t ATaille) {
  if (ATaille < TailleGraine) return String();
  const auto* octets = static_cast<const Byte*>(ABuffer);
  const std::size_t taille = ATaille - TailleGraine;
  TBytes d(taille);
  Brouiller(octets + TailleGraine, d.data(), taille, octets, TailleGraine);
  String r;
  for (std::size_t i = 0; i + 1 < taille; i += 2) {
    const char16_t c = static_cast<char16_t>(d[i] | (d[i + 1] << 8));
    if (c == 0) break;
    r.push_back(c);
  }
  return r;
}

void ChiffrerChaineAncienFormat(std::u16string_view ATexte, Cardinal AGraine, void* ABuffer, std::size_t ATaille) {
  if (ATaille < TailleGraine) return;
  const std::size_t taille = ATaille - TailleGraine;
  if (taille % 2 != 0) throw ERangeError(ChiffrementKelvane_RS_TamponTailleImpaire);
  auto* octets = static_cast<Byte*>(ABuffer);
  std::memset(octets, 0, ATaille);
  EcrireGraine(AGraine, octets);
  for (std::size_t i = 0; i < ATexte.size() && 2 * i + 1 < taille; ++i) {
    octets[TailleGraine + 2 * i] = static_cast<Byte>(ATexte[i]);
    octets[TailleGraine + 2 * i + 1] = static_cast<Byte>(ATexte[i] >> 8);
  }
  Brouiller(octets + TailleGraine, octets + TailleGraine, taille, octets, TailleGraine);
}

namespace {

// Values unscrambled by lots (DechiffrerOctetsParLots).
constexpr std::size_t Voies = 32;
// One 16-bit word of the keystream of each of the 32 values of a lot.
typedef Word TMots __attribute__((vector_size(Voies * sizeof(Word))));
// The values of a lot have up to this many words once unscrambled (256 bytes: any login or
// password); longer ones go one by one.
constexpr std::size_t MotsMax = 128;

// TFluxBrouillage's step, on every value of the lot (its word is the new Y); the counter is the
// same for all of them (their keys have the seed's size). Vectors are passed by reference only:
// their size is no register's on every processor. Inlined into each width's copy of DechiffrerLot.
[[gnu::always_inline]] inline void Pas(TMots& X, TMots& Y, Word& C) {
  const TMots t = X + Y + C;
  ++C;
  X = Y;
  Y = (t << 8) | (t >> 8);
}

// Up to 32 well-formed values of at most MotsMax words, by their places in the caller's arrays.
SOLVARA_LARGEURS_VECTEURS void DechiffrerLot(const std::size_t* APlaces, std::size_t ANombre, std::span<const std::span<const Byte>> AValeurs,
                   Byte* const* AClairs, std::ptrdiff_t* ATailles) {
  // The keystreams' initialisation (TFluxBrouillage's constructor), lane by lane.
  alignas(TMots) Word octets[TailleGraine][Voies] = {};
  std::size_t mots = 0;
  for (std::size_t v = 0; v < ANombre; ++v) {
    const std::span<const Byte> valeur = AValeurs[APlaces[v]];
    for (std::size_t i = 0; i < TailleGraine; ++i) octets[i][v] = valeur[i];
    mots = std::max(mots, (valeur.size() - TailleGraine) / 2);
  }
  TMots graine[TailleGraine];
  std::memcpy(graine, octets, sizeof graine);
  TMots x1 = {}, y1 = {}, x2 = {}, y2 = {};
  x1 += 48217;
  y1 += 54093;
  x2 += 49613;
  y2 += 47531;
  Word c1 = 0, c2 = 1;
  for (const TMots& b : graine) {
    Pas(x1, y1, c1);
    x1 = y1 + b;
    Pas(x1, y2, c1);
    x2 = y2 + b;
    Pas(x2, y1, c1);
    y1 = y1 + b;
    Pas(x2, y2, c1);
    y2 = y2 + b;
  }
  TMots table[TFluxBrouillage::TailleTable];
  for (TMots& t : table) {
    Pas(x1, y1, c1);
    t = y1;
  }
  // Each word read (TFluxBrouillage::Suivant) takes the table's word at a place from the second
  // pair of state words and puts there one from the first pair: both sequences are made for the
  // lot, the table's words then taken and put lane by lane.
  TMots places[MotsMax], remplacants[MotsMax];
  for (std::size_t k = 0; k < mots; ++k) {
    Pas(x2, y2, c2);
    places[k] = y2;
    Pas(x1, y1, c1);
    remplacants[k] = y1;
  }
  for (std::size_t v = 0; v < ANombre; ++v) {
    const std::span<const Byte> valeur = AValeurs[APlaces[v]];
    const Byte* s = valeur.data() + TailleGraine;
    Byte* d = AClairs[APlaces[v]];
    const std::size_t p = valeur.size() - TailleGraine;
    for (std::size_t k = 0; k < p / 2; ++k) {
      const std::size_t j = places[k][v] % TFluxBrouillage::TailleTable;
      const Word w = static_cast<Word>(s[2 * k] | (s[2 * k + 1] << 8)) ^ table[j][v];
      table[j][v] = remplacants[k][v];
      d[2 * k] = static_cast<Byte>(w);
      d[2 * k + 1] = static_cast<Byte>(w >> 8);
    }
    ATailles[APlaces[v]] = SansRemplissage(d, p);
  }
}

}  // namespace

void DechiffrerOctetsParLots(std::span<const std::span<const Byte>> AValeurs, Byte* const* AClairs,
                             std::ptrdiff_t* ATailles) {
  std::size_t places[Voies];
  std::size_t nombre = 0;
  for (std::size_t i = 0; i < AValeurs.size(); ++i) {
    const std::size_t p = TailleBrouillee(AValeurs[i].size());
    if (p == 0) {
      ATailles[i] = -1;
    } else if (p / 2 > MotsMax) {
      ATailles[i] = DechiffrerOctetsVers(AValeurs[i].data(), AValeurs[i].size(), AClairs[i]);
    } else {
      places[nombre++] = i;
      if (nombre == Voies) {
        DechiffrerLot(places, nombre, AValeurs, AClairs, ATailles);
        nombre = 0;
      }
    }
  }
  if (nombre > 0) DechiffrerLot(places, nombre, AValeurs, AClairs, ATailles);
}
