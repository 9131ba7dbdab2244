#pragma once
// Drawing utilities of the program's own controls, without state: text measures, a parent's
// background painted behind a control (pseudo-transparency), multi-colour gradients, hatching,
// and a string written into a rectangle.
#include <string>
#include <vector>

#include "platform/vcl/controles/Control.h"

class TKvRetaillageObjet {
 public:
  TKvRetaillageObjet() = delete;
  static int LargeurTexteSelonPolice(const TFont& AFont, const std::u16string& ATexte);
  static int HauteurTexteSelonPolice(const TFont& AFont, const std::u16string& ATexte);
};

class TKvDessinerObjet {
 public:
  TKvDessinerObjet() = delete;
  // Paints AControl's parent (its background, and with APaint its content) into ACanvas, at
  // AControl's place. Nothing without a parent.
  static void DoTrans(TCanvas& ACanvas, TWinControl* AControl, bool APaint);
  // Gradients through the colours (at least two), evenly spaced, left to right (AHorizontal) or
  // top to bottom. Only the size of ARect counts: the gradient starts at the canvas's origin.
  // A system colour (negative) raises ERangeError.
  static void DrawGradient(TCanvas& ACanvas, const TRect& ARect, bool AHorizontal, const std::vector<TColor>& AColors);
  // Diagonal unpainted lines AEpaisseur pixels wide every AEspacement + AEpaisseur pixels, moving
  // one pixel right on each row; the rest of ARect painted in ACouleur. A negative coordinate
  // raises ERangeError.
  static void DessinerHachures(TBitmap& ABitmap, const TRect& ARect, unsigned AEspacement, unsigned AEpaisseur, TColor ACouleur);
};

class TKvEcrireTexte {
 public:
  TKvEcrireTexte() = delete;
  // The text on a transparent background, "&" drawn as such, on one line unless AFormat asks for
  // word breaks; a centred text wider than ARect is left-aligned 3 pixels inside it.
  static void AfficherChaineDansCanvas(TCanvas& ACanvas, TRect ARect, const std::u16string& AText, unsigned AFormat);
};
