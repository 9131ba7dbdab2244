#pragma once
// TSection: one token of a script with the whitespace written before it; TSections: the doubly
// linked list of them that the reducer edits. The list owns its sections, kept side by side in
// blocks for the passes' sake, and frees them all with itself: a removed section or a chain cut
// off by ExtraireAPartirDeSection stays valid until then. The texts of the sections are views
// into blocks of text the list holds (Garder), filled one after the other in the order of the
// tokens, or into string literals: a section costs no allocation of its own, and a pass over the
// list reads its texts in order.
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/support/Types.h"
#include "web/minification/TypesOffuscation.h"

struct TypePositionSection {
  Integer Ligne = 0;    // from 0
  Integer Colonne = 0;  // from 1
};

class TSection {
 public:
  std::u16string_view Token;     // held by the list (or a literal)
  std::u16string_view PreToken;  // whitespace written before the token, held the same way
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
  // Appends a new section at the end and returns it (its token a copy of AToken held by the list).
  TSection* Ajouter(std::u16string_view AToken, TypeGenreTokenJs AGenre);
  // Inserts a new section before ASuivant (at the end when none) and returns it; its token is
  // AToken itself, a text that outlives the list (a literal, or one Garder gave).
  TSection* InsererAvant(TSection* ASuivant, std::u16string_view AToken, TypeGenreTokenJs AGenre);
  // Sizes the first block of text to ACaracteres (the length of the script the list is made of:
  // its tokens then fit in it) rather than a block for some thousand lines; a no-op once a text is
  // held. The list still grows past it when the texts need more.
  void Reserver(std::size_t ACaracteres);
  // A copy of ATexte, then of ASuite right after it, held as long as the list.
  std::u16string_view Garder(std::u16string_view ATexte, std::u16string_view ASuite = {});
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
  std::vector<std::unique_ptr<char16_t[]>> FTextes;  // blocks of text, never moved
  char16_t* FLibre = nullptr;                        // the free end of the last block
  std::size_t FReste = 0;                            // free characters there
  std::size_t FTaille = 0;                           // characters of the last block

  void NouveauBloc(std::size_t ATaille);
};
