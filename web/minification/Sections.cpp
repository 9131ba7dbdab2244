#include "web/minification/Sections.h"

TSection* TSections::Ajouter(const String& AToken, TypeGenreTokenJs AGenre) {
  return InsererAvant(nullptr, AToken, AGenre);
}

TSection* TSections::InsererAvant(TSection* ASuivant, const String& AToken, TypeGenreTokenJs AGenre) {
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
