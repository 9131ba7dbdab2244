#pragma once
// TSection: one token of a script with the whitespace written before it; TSections: the doubly
// linked list of them that the reducer edits. The list owns its sections, kept side by side in
// blocks for the passes' sake, and frees them all with itself: a removed section or a chain cut
// off by ExtraireAPartirDeSection stays valid until then.
#include <deque>

#include "foundation/support/Types.h"
#include "web/minification/TypesOffuscation.h"

struct TypePositionSection {
  Integer Ligne = 0;    // from 0
  Integer Colonne = 0;  // from 1
};

class TSection {
 public:
  String Token;
  String PreToken;  // whitespace written before the token
  TypeGenreTokenJs GenreToken = FIN;
  bool NouvelleLigne = false;  // a line break is written before the token
  TSection* Suivant = nullptr;
  TSection* Precedent = nullptr;
  TypePositionSection PositionInitiale;

  bool EstSymbole(char16_t AC) const { return GenreToken == SYMBOLE && Token.size() == 1 && Token[0] == AC; }
};

class TSections {
 public:
  explicit TSections(const String& ANom = String()) : FNom(ANom) {}
  TSections(const TSections&) = delete;
  TSections& operator=(const TSections&) = delete;
  ~TSections() = default;

  const String& GetNom() const { return FNom; }
  // Appends a new section at the end and returns it.
  TSection* Ajouter(const String& AToken, TypeGenreTokenJs AGenre);
  // Inserts a new section before ASuivant (at the end when none) and returns it.
  TSection* InsererAvant(TSection* ASuivant, const String& AToken, TypeGenreTokenJs AGenre);
  TSection* GetPremier() const { return FPremiereSection; }
  TSection* GetDernier() const { return FDerniereSection; }
  // The section after ASection, the first one when given none.
  TSection* GetSuivant(TSection* ASection) const { return ASection ? ASection->Suivant : FPremiereSection; }
  // Unlinks the section; returns the section before it (none when it was the first).
  TSection* Supprimer(TSection* ASection);
  // Cuts the list before ASection and returns it, now the head of a detached chain.
  TSection* ExtraireAPartirDeSection(TSection* ASection);

 private:
  TSection* FPremiereSection = nullptr;
  TSection* FDerniereSection = nullptr;
  String FNom;
  std::deque<TSection> FReserve;
};
