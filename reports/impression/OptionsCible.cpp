/*
 * Holds the settings of the output targets (printer, image, PDF), loads and saves them in a
 * property tree and copies them between objects. In the derived option classes, LireProps,
 * EcrireProps and Assign first run the inherited version, then handle their own fields. A key
 * absent from the tree leaves its field as it was, so loading merges into the current values.
 * TRenduImage turns the chosen format into a document size, while the printer options derive their
 * unprintable margins from the current printer as soon as they are constructed.
 */
#include "reports/impression/OptionsCible.h"

#include <algorithm>
#include <cmath>

#include "foundation/parametres/Proprietes.h"
#include "foundation/support/ResourceString.h"
#include "reports/impression/ConvertisseurUnitesImp.h"
#include "reports/impression/ExceptionsImpression.h"
#include "reports/impression/Imprimantes.h"
#include "reports/impression/LectureProps.h"

RESOURCESTRING(OptionsCible_RS_MotDePassePDFIllisible, u"Le mot de passe du PDF des options d'impression est illisible");

namespace {

// Paper sizes in millimetres, portrait, by format (A5, A4, A3).
constexpr TypeTailleImp kPapiers[] = {{148, 210}, {210, 297}, {297, 420}};

}  // namespace

void TRenduImage::SetTailleDocumentPersonnaliseX(Integer AValeur) { FTailleDocumentPersonnalise.cx = Borner(AValeur); }
void TRenduImage::SetTailleDocumentPersonnaliseY(Integer AValeur) { FTailleDocumentPersonnalise.cy = Borner(AValeur); }

Integer TRenduImage::Borner(Integer AValeur) const {
  // std::clamp needs the minimum not to exceed the maximum; a value outside the two becomes the
  // nearer limit.
  return std::clamp(AValeur, FTailleMinDocPerso, FTailleMaxDocPerso);
}

TypeTailleImp TRenduImage::TailleDocumentPixel() const {
  if (FormatDocument == impPersonnalise) return FTailleDocumentPersonnalise;
  // kPapiers has entries up to impA3 only, so a later format gets an empty size instead of reading
  // past the table.
  if (FormatDocument > impA3) return {};
  const TypeTailleImp papier = kPapiers[FormatDocument];
  const TConvertisseurUnitesImp& c = ConvertisseurImp();
  // At 96 pixels per inch, the 210 mm width of A4 gives about 794 pixels.
  return {c.MillimetresEnPixelsEcranX(papier.cx), c.MillimetresEnPixelsEcranY(papier.cy)};
}

TypeTailleImp TRenduImage::TailleDocumentMM() const {
  if (FormatDocument == impPersonnalise) return TailleDocumentPersonnaliseMM();
  if (FormatDocument > impA3) return {};
  // The result is in tenths of a millimetre despite the method's name: A4 gives 2100 by 2970.
  return {kPapiers[FormatDocument].cx * 10, kPapiers[FormatDocument].cy * 10};
}

TypeTailleImp TRenduImage::TailleDocumentPersonnaliseMM() const {
  const TConvertisseurUnitesImp& c = ConvertisseurImp();
  // Also in tenths of a millimetre: multiplying before rounding keeps one decimal, so 211.67 mm
  // gives about 2117.
  return {ArrondiImp(c.PixelsEcranXEnMillimetres(FTailleDocumentPersonnalise.cx) * 10),
          ArrondiImp(c.PixelsEcranYEnMillimetres(FTailleDocumentPersonnalise.cy) * 10)};
}

void TRenduImage::Assign(const TRenduImage& ASource) {
  // The limits FTailleMinDocPerso and FTailleMaxDocPerso are not copied: the target keeps its own.
  FormatDocument = ASource.FormatDocument;
  FTailleDocumentPersonnalise = ASource.FTailleDocumentPersonnalise;
  UniteDocumentPersonnalise = ASource.UniteDocumentPersonnalise;
}

bool TOptionsCible::ImprimanteParDefautExiste() noexcept { return ImprimanteExiste(); }

void TOptionsCible::LireProps(const TProprietes& AProps) {
  LireBooleenImp(AProps, u"UnDocumentParRessource", UnDocumentParRessource);
}

void TOptionsCible::EcrireProps(TProprietes& AProps) const {
  AProps.Ajouter(u"UnDocumentParRessource", UnDocumentParRessource);
}

void TOptionsCible::Assign(const TOptionsCible& ASource) {
  MargesNonImprimable.Assign(ASource.MargesNonImprimable);
  UnDocumentParRessource = ASource.UnDocumentParRessource;
  DeclencherAlerteCible = ASource.DeclencherAlerteCible;
  LimiteAlerteCible = ASource.LimiteAlerteCible;
}

TOptionsCibleImprimante::TOptionsCibleImprimante() { CalculerMargesNonImprimable(); }

void TOptionsCibleImprimante::CalculerMargesNonImprimable() {
  TMarges& marges = MargesNonImprimable;
  // The unit is set first because the set may have been switched to pixels, and the setters below
  // store bare numbers in whatever unit is current.
  marges.SetUnite(impCentimetre);
  marges.SetGauche(0);
  marges.SetHaut(0);
  const TConvertisseurUnitesImp convertisseur(ghcImprimante);
  TypeDecalagesImprimante decalages;
  if (ImprimanteParDefautExiste() && DecalagesPhysiquesImprimante(decalages)) {
    // Rounded up before the division, so the margin is not narrower than the converted offset: a
    // converted value of 41.3 becomes 42, stored as 0.42 cm.
    marges.SetGauche(std::ceil(convertisseur.PixelsEnMillimetresX(decalages.X)) / 100);
    marges.SetHaut(std::ceil(convertisseur.PixelsEnMillimetresY(decalages.Y)) / 100);
  }
  // Only the left and top offsets are measured; the opposite sides take the same values. Without a
  // printer all four stay at 0.
  marges.SetDroite(marges.Gauche());
  marges.SetBas(marges.Haut());
}

void TOptionsCibleImprimante::LireProps(const TProprietes& AProps) {
  TOptionsCible::LireProps(AProps);
  LireEntierImp(AProps, u"FormatPapier", FormatPapier);
  LireBooleenImp(AProps, u"CopiesTriees", CopiesTriees);
  LireBooleenImp(AProps, u"NoirEtBlanc", NoirEtBlanc);
  LireBooleenImp(AProps, u"LisibiliteNoirEtBlanc", LisibiliteNoirEtBlanc);
}

void TOptionsCibleImprimante::EcrireProps(TProprietes& AProps) const {
  TOptionsCible::EcrireProps(AProps);
  AProps.Ajouter(u"FormatPapier", Integer(FormatPapier));
  AProps.Ajouter(u"CopiesTriees", CopiesTriees);
  AProps.Ajouter(u"NoirEtBlanc", NoirEtBlanc);
  AProps.Ajouter(u"LisibiliteNoirEtBlanc", LisibiliteNoirEtBlanc);
}

void TOptionsCibleImprimante::Assign(const TOptionsCible& ASource) {
  TOptionsCible::Assign(ASource);
  const auto* source = dynamic_cast<const TOptionsCibleImprimante*>(&ASource);
  // ASource may belong to another kind of target: then only the common part above is copied.
  // Assigning an object to itself stops here too, since a vector must not insert its own range.
  if (source == nullptr || source == this) return;
  FormatPapierDisponible.insert(FormatPapierDisponible.end(), source->FormatPapierDisponible.begin(),
                                source->FormatPapierDisponible.end());
  NbCopies = source->NbCopies;
  FormatPapier = source->FormatPapier;
  CopiesTriees = source->CopiesTriees;
  Qualite = source->Qualite;
  NoirEtBlanc = source->NoirEtBlanc;
}

void TOptionsCibleImage::LireProps(const TProprietes& AProps) {
  TOptionsCible::LireProps(AProps);
  // The image keys may sit in an ImageHTML sub-tree or directly in AProps; the sub-tree wins when
  // present. EcrireProps writes them directly into the tree it is given.
  const TProprietes& source =
      AProps.ProprieteExiste(u"ImageHTML") ? AProps.GetAvecException(u"ImageHTML").AsProprietes() : AProps;
  TRenduImage& rendu = RenduImage;
  // Accepts 0 to impPersonnalise; anything else raises before the later keys are read, with the
  // inherited fields already loaded.
  LireEnumerationImp(source, u"FormatDocument", impPersonnalise, rendu.FormatDocument);
  Integer taille = 0;
  // The sizes go through the setters, so a stored value outside the limits is brought back to them
  // rather than refused.
  if (LireEntierImp(source, u"TailleDocumentPersonnaliseX", taille)) rendu.SetTailleDocumentPersonnaliseX(taille);
  if (LireEntierImp(source, u"TailleDocumentPersonnaliseY", taille)) rendu.SetTailleDocumentPersonnaliseY(taille);
  LireEnumerationImp(source, u"UniteDocumentPersonnalise", imgPixel, rendu.UniteDocumentPersonnalise);
}

void TOptionsCibleImage::EcrireProps(TProprietes& AProps) const {
  TOptionsCible::EcrireProps(AProps);
  AProps.Ajouter(u"FormatDocument", Integer(RenduImage.FormatDocument));
  AProps.Ajouter(u"TailleDocumentPersonnaliseX", RenduImage.TailleDocumentPersonnaliseX());
  AProps.Ajouter(u"TailleDocumentPersonnaliseY", RenduImage.TailleDocumentPersonnaliseY());
  AProps.Ajouter(u"UniteDocumentPersonnalise", Integer(RenduImage.UniteDocumentPersonnalise));
}

void TOptionsCibleAvecProtectionPDF::LireProps(const TProprietes& AProps) {
  TOptionsCibleImage::LireProps(AProps);
  LireBooleenImp(AProps, u"PDFModifiable", PDFModifiable);
  LireBooleenImp(AProps, u"PDFImprimable", PDFImprimable);
  LireBooleenImp(AProps, u"PDFProtegeParMdp", PDFProtegeParMdp);
  // Whatever goes wrong with the password, its text says nothing of what the tree holds.
  try {
    LireChaineImp(AProps, u"PDFMdP", PDFMotDePasse);
  } catch (const Exception&) {
    throw EExceptionImpression(OptionsCible_RS_MotDePassePDFIllisible);
  }
}

void TOptionsCibleAvecProtectionPDF::EcrireProps(TProprietes& AProps) const {
  TOptionsCibleImage::EcrireProps(AProps);
  AProps.Ajouter(u"PDFModifiable", PDFModifiable);
  AProps.Ajouter(u"PDFImprimable", PDFImprimable);
  AProps.Ajouter(u"PDFProtegeParMdp", PDFProtegeParMdp);
  AProps.Ajouter(u"PDFMdP", PDFMotDePasse);
}

TOptionsCiblePDF::TOptionsCiblePDF() : TOptionsCibleAvecProtectionPDF(impA4) {
  // RenduImage is inherited, so its unit cannot be set in the initialiser list; the body replaces
  // it once the base has been built with A4.
  RenduImage.UniteDocumentPersonnalise = imgMillimetre;
}

void TOptionsCiblePDF::LireProps(const TProprietes& AProps) {
  TOptionsCibleAvecProtectionPDF::LireProps(AProps);
  LireBooleenImp(AProps, u"OuvertureDossier", OuvertureDossier);
}

void TOptionsCiblePDF::EcrireProps(TProprietes& AProps) const {
  TOptionsCibleAvecProtectionPDF::EcrireProps(AProps);
  AProps.Ajouter(u"OuvertureDossier", OuvertureDossier);
}

void TOptionsCiblePDF::Assign(const TOptionsCible& ASource) {
  TOptionsCibleAvecProtectionPDF::Assign(ASource);
  const auto* source = dynamic_cast<const TOptionsCiblePDF*>(&ASource);
  // A source that is not a set of PDF options contributes only what the inherited Assign copies.
  if (source == nullptr || source == this) return;
  RenduImage.Assign(source->RenduImage);
  Repertoire = source->Repertoire;
  UnDocumentParRessource = source->UnDocumentParRessource;
  OuvertureDossier = source->OuvertureDossier;
  ConfirmationRepertoire = source->ConfirmationRepertoire;
}
