#pragma once
// The small pieces the report lays its pages out with: TBlocImpression, the rectangle of a page lent
// to a printable and cut into lines (and optionally columns, TColonnesImprimable); TRepartiteurBloc,
// how many copies of a page go across and down a sheet when pages are repeated for cutting;
// TReservationRectsNumeroPage, where each page's number is written once the report is complete.
#include <set>
#include <utility>
#include <vector>

#include "foundation/support/Types.h"
#include "platform/vcl/graphique/Graphiques.h"
#include "reports/impression/DessinImp.h"
#include "reports/impression/OptionsRapport.h"
#include "reports/impression/PoliceImpression.h"

class TCanvas;

// A column layout of the printables that need one.
class TColonnesImprimable {
 public:
  virtual ~TColonnesImprimable() = default;
  virtual Integer NbColonnes() const = 0;
  // The distance of the column's left edge from the block's left edge.
  virtual Integer GetOffsetColonne(Integer AColonne) const = 0;
  virtual Integer GetLargeurColonne(Integer AColonne) const = 0;
  Integer LargeurVisible() const { return FLargeurVisible; }
  virtual void SetLargeurVisible(Integer AValeur) { FLargeurVisible = AValeur; }

 private:
  Integer FLargeurVisible = 0;
};

// Line k of a block lies PosLigneRef + (k - NumLigneRef) x HauteurCellule below its top.
class TBlocImpression {
 public:
  // The canvas and rectangle; line height the whole block, reference line and reserve 0, no
  // columns.
  void Reset(TCanvas* ACanvas, const TRect& ARect);
  void InitPositions();

  TCanvas* Canvas() const { return FCanvas; }
  const TRect& Rect() const { return FRect; }
  Integer Largeur() const { return FLargeur; }
  Integer Hauteur() const { return FHauteur; }
  Integer Reserve() const { return FReserve; }
  void SetReserve(Integer AValeur) { FReserve = AValeur; }
  Integer HauteurCellule() const { return FHauteurCellule; }
  // -1: the free height (height - reserve - PosLigneRef).
  void SetHauteurCellule(Integer AValeur);
  Integer NumLigneRef() const { return FNumLigneRef; }
  void SetNumLigneRef(Integer AValeur) { FNumLigneRef = AValeur; }
  Integer PosLigneRef() const { return FPosLigneRef; }
  void SetPosLigneRef(Integer AValeur) { FPosLigneRef = AValeur; }
  // Not owned; none after Reset.
  TColonnesImprimable* Colonnes() const { return FColonnes; }
  void SetColonnes(TColonnesImprimable* AColonnes) { FColonnes = AColonnes; }

  // Whole lines left below the reference line (0 for a line height of 0 or less).
  Integer NbLignesLibres() const;
  void AvancerLigneRef(Integer ALignes, bool ANumerotationSuit);
  // By a fraction of lines, truncated toward zero; the numbering stays.
  void AvancerLigneRef(double ALignes);
  // ANbColonnes < 0: up to the block's right edge. Without columns the whole width.
  TRect GetCellulesParNombre(Integer ALigne, Integer AColonne, Integer ANbColonnes, Integer ANbLignes) const;
  TRect GetLignes(Integer ALigne, Integer ANbLignes) const { return GetCellulesParNombre(ALigne, 0, -1, ANbLignes); }
  // The first pixel row below what was used.
  Integer PremierPixelYLibre() const { return FRect.Top + FPosLigneRef; }

 private:
  TCanvas* FCanvas = nullptr;
  TRect FRect;
  Integer FLargeur = 0;
  Integer FHauteur = 0;
  Integer FReserve = 0;
  Integer FHauteurCellule = 0;
  Integer FNumLigneRef = 0;
  Integer FPosLigneRef = 0;
  TColonnesImprimable* FColonnes = nullptr;
};

using TypeBytes = std::set<Byte>;

class TRepartiteurBloc {
 public:
  virtual ~TRepartiteurBloc() = default;
  // (columns, rows) for that many copies; swapped in landscape; 1 x 1 for a count without a grid.
  virtual std::pair<Integer, Integer> RepartirBlocs(Integer ANbTotal, TPrinterOrientation AOrientation) const;
  // The counts whose grid holds exactly that many copies.
  virtual TypeBytes NbExactsPourRepartirBlocs() const;
};

class TReservationRectsNumeroPage {
 public:
  TReservationRectsNumeroPage();

  TPoliceImpression Police{8, 3, u"Arial"};
  TypeAlignementImp Alignment = taRightJustifyImp;
  unsigned Style = 0;
  // "1/3" rather than "1".
  bool AvecPageTotale = true;
  // "Page 1/3".
  bool LibellePage = true;
  // A document of one page gets a number too.
  bool AvecPageDeDocumentUnique = false;

  void Vider();
  // A page drawn twice keeps its first rectangle: the second couple is added and never found.
  void AjouterPage(Integer ANumeroPage, const TRect& ARect);
  // The empty rectangle for a page without reservation.
  TRect GetRectPageNumero(Integer ANumeroPage) const;
  // Every rectangle of the page, in order (a page repeated for cutting has one per copy).
  std::vector<TRect> RectsPageNumero(Integer ANumeroPage) const;
  // The page's rectangles move to each copy of the page: one per offset.
  void RepeterPage(Integer ANumeroPage, const std::vector<TPoint>& ADecalages);
  Integer Count() const { return static_cast<Integer>(FCouples.size()); }
  TRect DernierRect() const;
  void SetDernierRect(const TRect& ARect);
  static TRect RectParDefaut() { return TRect(); }
  static String StrPage();

 private:
  std::vector<std::pair<Integer, TRect>> FCouples;
};
