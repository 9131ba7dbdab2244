#include "web/minification/Sections.h"

#include <algorithm>

namespace {

// Characters of a block of text once the list outgrows its first one: a block of this size holds
// the tokens of some thousand lines.
constexpr std::size_t KTailleBloc = 64 * 1024;
// The smallest block after the first: a few texts moved by the passes (a blank carried over a
// removed comment) in a list sized for a small script.
constexpr std::size_t KPetitBloc = 256;

}  // namespace

void TSections::Reserver(std::size_t ACaracteres) {
  if (FTextes.empty() && ACaracteres > 0) NouveauBloc(ACaracteres);
}

void TSections::NouveauBloc(std::size_t ATaille) {
  FTaille = ATaille;
  FReste = ATaille;
  FTextes.push_back(std::make_unique_for_overwrite<char16_t[]>(ATaille));
  FLibre = FTextes.back().get();
}

std::u16string_view TSections::Garder(std::u16string_view ATexte, std::u16string_view ASuite) {
  const std::size_t taille = ATexte.size() + ASuite.size();
  if (taille == 0) return {};
  if (taille > FReste) {
    // Twice the last block, from KPetitBloc up to KTailleBloc (KTailleBloc when nothing was
    // reserved), or the text alone when it is longer: a list grows in few blocks whatever its
    // first one was.
    const std::size_t suivant = FTextes.empty() ? KTailleBloc : std::clamp(2 * FTaille, KPetitBloc, KTailleBloc);
    NouveauBloc(std::max(suivant, taille));
  }
  char16_t* debut = FLibre;
  FLibre = std::copy(ASuite.begin(), ASuite.end(), std::copy(ATexte.begin(), ATexte.end(), FLibre));
  FReste -= taille;
  return {debut, taille};
}

TSection* TSections::Ajouter(std::u16string_view AToken, TypeGenreTokenJs AGenre) {
  return InsererAvant(nullptr, Garder(AToken), AGenre);
}

TSection* TSections::InsererAvant(TSection* ASuivant, std::u16string_view AToken, TypeGenreTokenJs AGenre) {
  TSection* s = &FReserve.emplace_back();
  s->Token = AToken;
  s->GenreToken = AGenre;
  s->Suivant = ASuivant;
  s->Precedent = ASuivant ? ASuivant->Precedent : FDerniereSection;
  if (s->Precedent) s->Precedent->Suivant = s;
  else FPremiereSection = s;
  if (ASuivant) ASuivant->Precedent = s;
  else FDerniereSection = s;
  return s;
}

TSection* TSections::Supprimer(TSection* ASection) {
  if (ASection == nullptr) return nullptr;
  TSection* precedent = ASection->Precedent;
  if (precedent) precedent->Suivant = ASection->Suivant;
  else FPremiereSection = ASection->Suivant;
  if (ASection->Suivant) ASection->Suivant->Precedent = precedent;
  else FDerniereSection = precedent;
  ASection->Suivant = ASection->Precedent = nullptr;
  return precedent;
}

TSection* TSections::ExtraireAPartirDeSection(TSection* ASection) {
  if (ASection == nullptr) return nullptr;
  TSection* precedent = ASection->Precedent;
  if (precedent) precedent->Suivant = nullptr;
  else FPremiereSection = nullptr;
  FDerniereSection = precedent;
  ASection->Precedent = nullptr;
  return ASection;
}
