/*
 * Builds random words by alternating vowel and consonant pieces drawn from weighted tables. GetMot
 * fixes a target length, draws the first piece from both tables together, then switches group
 * after each piece until the word is long enough. Every draw goes through one shared source, so
 * replacing it makes the words reproducible.
 */
#include "application/autocontrole/RandomMot.h"

#include <cmath>
#include <limits>
#include <random>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(RandomMot_RS_BornesImpossibles, u"Aucune longueur de mot entre %d et %d exclus");

namespace {

// A piece's chance inside its group is its weight over the group's total: "e" comes up 20590 times
// in 61144, about one in three.
constexpr TypePieceMot kVoyelles[] = {
    {u"e", 20590}, {u"en", 10397}, {u"in", 9761}, {u"o", 8456}, {u"i", 3649}, {u"an", 3313}, {u"u", 1522}, {u"au", 1056},
    {u"ou", 917},  {u"ai", 504},   {u"on", 453},  {u"oe", 198}, {u"eu", 141}, {u"oi", 96},   {u"r", 91},
};

constexpr TypePieceMot kConsonnes[] = {
    {u"d", 38553}, {u"c", 35986}, {u"s", 22370}, {u"p", 15724}, {u"m", 15145}, {u"b", 12979}, {u"t", 8699},
    {u"f", 7556},  {u"pr", 7096}, {u"v", 6263},  {u"l", 5878},  {u"tr", 5705}, {u"h", 5277},  {u"g", 4567},
    {u"ch", 3944}, {u"n", 3690},  {u"gr", 2872}, {u"cr", 2700}, {u"br", 2288}, {u"fr", 2262}, {u"j", 2192},
    {u"cl", 1932}, {u"pl", 1717}, {u"st", 1677}, {u"fl", 1454}, {u"bl", 1390}, {u"sc", 1106}, {u"qu", 933},
    {u"gu", 799},  {u"dr", 651},  {u"gl", 630},  {u"sp", 610},  {u"z", 559},   {u"k", 467},   {u"vr", 358},
    {u"y", 117},   {u"w", 78},    {u"x", 53},    {u"kr", 30},   {u"Serveur", 8},
};

constexpr Integer Total(std::span<const TypePieceMot> APieces) {
  Integer total = 0;
  for (const TypePieceMot& p : APieces) total += p.Poids;
  return total;
}

constexpr Integer kTotalVoyelles = Total(kVoyelles);
constexpr Integer kTotalConsonnes = Total(kConsonnes);
// Stops the build when an edit of a weight changes a total, since the draws are bounded by these
// sums.
static_assert(kTotalVoyelles == 61144 && kTotalConsonnes == 226315, "the weights of the table");
static_assert(std::size(kVoyelles) + std::size(kConsonnes) == 55, "the pieces of the table");

// A piece is not doubled after one of these letters. "y" is absent, so it counts as a vowel here.
constexpr std::u16string_view kConsonnesSimples = u"bcdfghjklmnpqrstvwxz";
constexpr std::u16string_view kPiecesDoublees = u"cfgprst";
constexpr int kTiragesMax = 1000;

class TSourceStandard : public ISourceAleatoire {
 public:
  TSourceStandard() : FGenerateur(std::random_device{}()) {}
  double Uniforme() override { return std::uniform_real_distribution<double>(0.0, 1.0)(FGenerateur); }
  Integer Entier(Integer ABorne) override { return std::uniform_int_distribution<Integer>(0, ABorne - 1)(FGenerateur); }
  double Normale(double AMoyenne, double AEcartType) override {
    return std::normal_distribution<double>(AMoyenne, AEcartType)(FGenerateur);
  }

 private:
  std::mt19937 FGenerateur;
};

std::unique_ptr<ISourceAleatoire>& Source() {
  static std::unique_ptr<ISourceAleatoire> source = std::make_unique<TSourceStandard>();
  return source;
}

// The piece of APieces where the cumulated weights pass ATirage (below their total).
const TypePieceMot& Trouver(std::span<const TypePieceMot> APieces, Integer ATirage) {
  for (const TypePieceMot& p : APieces) {
    if (ATirage < p.Poids) return p;
    ATirage -= p.Poids;
  }
  return APieces.back();  // a source that answers beyond its bound
}

const TypePieceMot& Tirer(bool AVoyelle) {
  return AVoyelle ? Trouver(kVoyelles, Source()->Entier(kTotalVoyelles)) : Trouver(kConsonnes, Source()->Entier(kTotalConsonnes));
}

Integer LongueurCible(Integer ALongueurMax, Integer ALongueurMin) {
  // Both bounds are exclusive: a maximum of 10 and a minimum of 2 give 3 to 9. A minimum of 3 with
  // a maximum of 4 gives 4 to 3, and throws.
  const Integer bas = ALongueurMin != 0 ? std::max<Integer>(1, ALongueurMin + 1) : 1;
  const Integer haut = ALongueurMax >= 2 ? ALongueurMax - 1 : std::numeric_limits<Integer>::max();
  if (bas > haut) throw EArgumentOutOfRangeException(RandomMot_RS_BornesImpossibles, {ALongueurMin, ALongueurMax});
  double tirage = 0;
  for (int i = 0; i < kTiragesMax; ++i) {
    tirage = std::nearbyint(Source()->Normale(9.6, 4.8));
    if (tirage >= bas && tirage <= haut) return static_cast<Integer>(tirage);
  }
  // The last draw was out of range, so it lies either below the low bound or above the high one,
  // and the nearer of the two is answered.
  return tirage < bas ? bas : haut;
}

}  // namespace

Integer TRandomMot::Hasard(Integer ABorne) { return Source()->Entier(ABorne); }

std::span<const TypePieceMot> TRandomMot::Voyelles() { return kVoyelles; }
std::span<const TypePieceMot> TRandomMot::Consonnes() { return kConsonnes; }

std::unique_ptr<ISourceAleatoire> TRandomMot::SetSource(std::unique_ptr<ISourceAleatoire> ASource) {
  std::unique_ptr<ISourceAleatoire> ancienne = std::move(Source());
  // A null source installs a new default one, so Source() stays usable for the next draw.
  Source() = ASource ? std::move(ASource) : std::make_unique<TSourceStandard>();
  return ancienne;
}

String TRandomMot::GetMot(Integer ALongueurMax, Integer ALongueurMin) {
  // Handled apart because LongueurCible treats a maximum below 2 as no limit. The minimum is
  // ignored here.
  if (ALongueurMax == 1) return String(1, static_cast<char16_t>(u'a' + Source()->Entier(26)));
  const Integer cible = LongueurCible(ALongueurMax, ALongueurMin);
  // The first piece from the whole table: its group decides how the word starts.
  const Integer tirage = Source()->Entier(kTotalVoyelles + kTotalConsonnes);
  // Draws 0 to 61143 fall among the vowels; 61144 and above are shifted down by that total to
  // index the consonants from 0.
  bool voyelle = tirage < kTotalVoyelles;
  const TypePieceMot* piece = voyelle ? &Trouver(kVoyelles, tirage) : &Trouver(kConsonnes, tirage - kTotalVoyelles);
  String mot;
  for (;;) {
    const std::u16string_view texte = piece->Texte;
    if (texte == u"h" && !mot.empty()) {
      // An "h" only opens a word: another piece of the same group.
      piece = &Tirer(voyelle);
      continue;
    }
    // A single letter from the doubling list is written twice when the word already ends in a
    // vowel or "y": "a" then "t" gives "att". After "en" it stays single because "n" is a
    // consonant. An "r" is doubled only about half the time.
    if (texte.size() == 1 && kPiecesDoublees.find(texte[0]) != std::u16string_view::npos && !mot.empty() &&
        kConsonnesSimples.find(mot.back()) == std::u16string_view::npos && (texte != u"r" || Source()->Uniforme() < 0.5))
      mot += texte;
    mot += texte;
    // The length must pass the target and the last piece must be a vowel piece. With a target of
    // 3, "d" and "en" make 3 letters and go on; "c" and "o" make "denco", which ends.
    if (voyelle && static_cast<Integer>(mot.size()) > cible) break;
    voyelle = !voyelle;
    piece = &Tirer(voyelle);
  }
  // The cut can leave a consonant at the end. The word still exceeds the minimum, since it had
  // passed a target above that minimum and the maximum is higher still.
  if (ALongueurMax > 0 && static_cast<Integer>(mot.size()) > ALongueurMax) mot.resize(ALongueurMax);
  return mot;
}
