/*
 * Turns each value written into one prefixed line and hands it to the base formatter. Writing and
 * reading sections change the same prefix, so each opening needs its matching close.
 */
#include "web/journaux/FormateurTexte.h"

TFormateurTexte::TFormateurTexte(const TEncoding* AEncodage, String AUniteIndentation, String AEntete,
                                 bool AProprietaireFlux, TStream* AFlux)
    : TCustomFormateurTexte(AEncodage, std::move(AEntete), AProprietaireFlux, AFlux),
      FUniteIndentation(std::move(AUniteIndentation)) {}

Integer TFormateurTexte::EcrireTexte(std::u16string_view ATexte) {
  String ligne = FPrefixe;
  ligne += ATexte;
  ligne += u"\r\n";
  return TCustomFormateurTexte::EcrireTexte(ligne);
}

Integer TFormateurTexte::DebutEcritureSection(const String& ANom) {
  // The name goes out before the prefix grows, so it stands one unit left of the section's
  // content.
  const Integer n = EcrireTexte(ANom);
  FPrefixe += FUniteIndentation;
  return n;
}

Integer TFormateurTexte::DebutLectureSection(const String& ANom) {
  FPrefixe += FUniteIndentation;
  return 0;
}

void TFormateurTexte::RetirerUnite() {
  // Stops at empty, so a surplus close cannot wrap the unsigned size.
  FPrefixe.resize(FPrefixe.size() >= FUniteIndentation.size() ? FPrefixe.size() - FUniteIndentation.size() : 0);
}

Integer TFormateurTexte::FinEcritureSection() {
  RetirerUnite();
  return 0;
}

Integer TFormateurTexte::FinLectureSection() {
  RetirerUnite();
  return 0;
}
