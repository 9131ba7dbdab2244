#pragma once
// TRandomMot: pronounceable random words for the self-check's names, drawn from a weighted table
// of 55 letter pieces (vowel pieces first, then consonant pieces) that alternate in a word. The
// random draws come from a source that tests may replace (TRandomMot::SetSource); the default one
// is a Mersenne twister seeded once from the system. Main thread.
#include <memory>
#include <span>

#include "foundation/support/Types.h"

// Where the draws come from.
class ISourceAleatoire {
 public:
  virtual ~ISourceAleatoire() = default;
  // Uniform in [0, 1).
  virtual double Uniforme() = 0;
  // Uniform in [0, ABorne), ABorne above 0.
  virtual Integer Entier(Integer ABorne) = 0;
  // Normally distributed.
  virtual double Normale(double AMoyenne, double AEcartType) = 0;
};

// One piece of the table and its weight.
struct TypePieceMot {
  const char16_t* Texte;
  Integer Poids;
};

class TRandomMot {
 public:
  // A word: one letter "a" to "z" when ALongueurMax is 1; otherwise a target length drawn from a
  // normal law (mean 9.6, deviation 4.8, rounded) until it is above 0, below ALongueurMax (when 2
  // or more) and above ALongueurMin (when not 0), then pieces appended until the word passes the
  // target after a vowel piece, cut to ALongueurMax (when above 0).
  // EArgumentOutOfRangeException when no length satisfies the bounds (ALongueurMin + 1 not below
  // ALongueurMax); after 1000 rejected draws the length is taken at the nearest bound.
  static String GetMot(Integer ALongueurMax, Integer ALongueurMin);

  // A draw in [0, ABorne) from the same source (ABorne above 0).
  static Integer Hasard(Integer ABorne);

  // The table: vowel pieces, then consonant pieces.
  static std::span<const TypePieceMot> Voyelles();
  static std::span<const TypePieceMot> Consonnes();

  // Replaces the source of the draws (none: the default source again); answers the previous one.
  static std::unique_ptr<ISourceAleatoire> SetSource(std::unique_ptr<ISourceAleatoire> ASource);
};
