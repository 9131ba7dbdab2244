#pragma once
// The drawing routines shared by the skinned buttons, edits and tabs: a parent's background
// painted behind a control, the layout of a glyph and its caption, a pressed or raised face, the
// dotted frame of a focused tab, and the window regions of buttons.
#include <optional>
#include <string>

#include "platform/vcl/controles/Control.h"

enum TDispositionGlyphe { dgGlypheGauche = 0, dgGlypheDroite = 1, dgGlypheDessus = 2, dgGlypheDessous = 3 };

// The parent's background (WM_ERASEBKGND, the canvas in both parameters), then with APeindre
// AMessage with the canvas, painted at AControl's place into ACanvas. Nothing without a parent.
void PeindreFondParentMessage(TCanvas& ACanvas, TWinControl* AControl, bool APeindre, unsigned AMessage);
// Where the glyph and the text go in ARect: at AMarge from the side of the layout, or centred
// together when AMarge is -1; centred on the other axis.
void CalculerDispositionGlyphe(int ADisposition, const TRect& ARect, int AGlyphLargeur, int AGlyphHauteur, int ATexteLargeur,
                               int ATexteHauteur, int AEspacement, int AMarge, int& ATexteX, int& ATexteY, int& AGlypheX, int& AGlypheY);
// The caption and image AIndexImage of the strip AGlyphe (ANombreImages side by side), moved one
// pixel right and down when pressed.
void DessinerGlypheEtTexte(TCanvas& ACanvas, const TRect& ARect, int AMarge, int AEspacement, int ADisposition, const std::u16string& ATexte,
                           const TBitmap& AGlyphe, int ANombreImages, int AIndexImage, bool AEnfonce);
// Every other pixel of the border of ARect (right and bottom coordinates included), clockwise
// from the top-left corner, which is drawn when APremierPoint.
void DessinerCadrePointille(TCanvas& ACanvas, const TRect& ARect, TColor ACouleur, bool APremierPoint);
// AGenre 0: a rectangle one pixel larger with corners rounded by 5 × 5 ellipses; 1: the
// rectangle with its left corners cut by 2 pixels and its right ones by 3; otherwise none.
std::optional<TRegion> CreerRegionBouton(const TWinControl* AControl, int AGenre);
