#pragma once
// The printables and the report of the engine's tests: a report drawing through an image target at
// 96 pixels per inch without printer, without header, footer or notice unless a test asks, and a
// printable that prints one coloured block per line of text.
#include <QImage>

#include <cstdint>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/graphique/Canvas.h"
#include "reports/impression/ExceptionsImpression.h"
#include "reports/moteur/CibleRapport.h"
#include "reports/moteur/Metafile.h"
#include "reports/moteur/Rapport.h"

class TImprimableLignes : public TImprimable {
 public:
  TImprimableLignes(TRapport& ARapport, std::vector<String> ALignes, TColor ACouleur = clSilver)
      : TImprimable(ARapport), Lignes(std::move(ALignes)), Couleur(ACouleur) {}

  std::vector<String> Lignes;
  TColor Couleur;
  // (0, 0): the usable width, 20 pixels high.
  TypeTailleImp Taille;
  TypeOptionsBloc OptionsBloc = obHauteurFixe;
  // Options of each line, when given (OptionsBloc otherwise).
  std::vector<TypeOptionsBloc> OptionsParLigne;
  // The height the content of each line needs, when given.
  std::vector<Integer> HauteursMinimales;
  // A line that raises instead of printing, and what it raises: "erreur" (an error already shown)
  // or "abandon" (the source is abandoned).
  std::size_t LigneQuiLeve = SIZE_MAX;
  std::string Levee = "erreur";
  // The position of each printed line.
  std::vector<std::size_t> LignesImprimees;
  // Declines every block.
  bool RienImprime = false;
  bool AvecOrientation = false;
  TPrinterOrientation Orientation = poPortrait;
  String Document;
  // Reserves a band for the page number at the top of each page it starts.
  bool ReserverNumero = false;
  // The page of each printed block, in order.
  std::vector<Integer> PagesDesBlocs;
  std::vector<TRect> RectsDesBlocs;
  Integer Initialisations = 0;

  bool ImprimerBloc(TBlocImpression& ABloc, bool) override {
    if (RienImprime) return false;
    if (FPosition == LigneQuiLeve) {
      if (Levee == "abandon") throw EAbortImpressionSource(u"abandon");
      throw EExceptionImpressionErreur(u"erreur");
    }
    LignesImprimees.push_back(FPosition);
    TCanvas& canvas = *ABloc.Canvas();
    canvas.Brush.Color = Couleur;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FillRect(ABloc.Rect());
    canvas.Font.Size = -12;
    EcrireTexteAvecMarges(canvas, ABloc.Rect(), u".", true, taCenterImp, taLeftJustifyImp, Lignes[FPosition]);
    PagesDesBlocs.push_back(Rapport().NumeroDernierePage());
    RectsDesBlocs.push_back(ABloc.Rect());
    // The block is used down to its bottom (one line of its whole height).
    ABloc.AvancerLigneRef(1, true);
    return true;
  }
  void PasserAuBlocSuivant() override { ++FPosition; }
  bool EstEpuise() override { return FPosition >= Lignes.size(); }
  void InitialiserImpression() override {
    TImprimable::InitialiserImpression();
    FPosition = 0;
    ++Initialisations;
  }
  void DonnerTailleBloc(bool, bool, TypeOptionsBloc& AOptions, TypeTailleImp& ATaille) override {
    AOptions = FPosition < OptionsParLigne.size() ? OptionsParLigne[FPosition] : OptionsBloc;
    ATaille = Taille.cx > 0 ? Taille : TypeTailleImp{Rapport().TaillePage().cx, 20};
  }
  Integer HauteurMinimaleBloc(TBlocImpression&) override {
    return FPosition < HauteursMinimales.size() ? HauteursMinimales[FPosition] : 0;
  }
  TPrinterOrientation GetOrientationCourante() override {
    return AvecOrientation ? Orientation : TImprimable::GetOrientationCourante();
  }
  String NouveauDocument(Integer) override { return Document; }
  void DebutPage(TBlocImpression&, TPoint& AOrigine, TypeTailleImp& ATaille) override {
    if (!ReserverNumero) return;
    Rapport().ReservationRectsNumeroPage().AjouterPage(
        Rapport().NumeroDernierePage(), Rect(AOrigine.X, AOrigine.Y, AOrigine.X + ATaille.cx, AOrigine.Y + 16));
    AOrigine.Y += 20;
    ATaille.cy -= 20;
  }

 private:
  std::size_t FPosition = 0;
};

// A report and its image target of the given size in pixels at 96 pixels per inch, page margins
// of 10 pixels, no header, footer or notice, no gutters for the printables made by Lignes.
class TRapportEssai {
 public:
  explicit TRapportEssai(TypeTailleImp ATaille = {300, 300});
  TRapport Rapport;
  TCibleRapportImage* Cible;
  TListeCibleRapport Cibles;
  TImprimableLignes& Lignes(std::vector<String> ALignes, TColor ACouleur = clSilver);
};

// Page N of the generated report, played back on a white picture of its size.
QImage RendrePage(const TRapport& ARapport, Integer N);
// The picture as a bitmap, to compare with a reference PNG of tests/reports/moteur/references.
std::string ComparerPageAReference(const QImage& APage, const std::string& ANom);
// Counts the pixels of that colour in the rectangle.
int CompterPixels(const QImage& AImage, const TRect& ARect, TColor ACouleur);
