#pragma once
// Canvas drawing helpers of the lists and their column procedures: text in a rectangle with an
// alignment and ellipsis, the reference character size, small coloured symbols and a picture
// fitted into a rectangle.
#include <string>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

// Alignment codes: 0 left, 1 right, 2 centred, 3 right-aligned ending at the given x.
constexpr int KAlignementGauche = 0, KAlignementDroite = 1, KAlignementCentre = 2, KAlignementFinEnX = 3;

// The DT_ flags of an alignment code (taken modulo 128): a single line gets DT_SINGLELINE and
// DT_WORD_ELLIPSIS, several lines DT_EXPANDTABS, DT_WORDBREAK and DT_WORD_ELLIPSIS.
unsigned FlagsTexte(int AAlignement, bool AUneLigne);

struct TOutilsCanvas {
  TColor CouleurPinceau = clBlack;
  TColor CouleurBrosse = clWhite;
  TBrushStyle StyleBrosse = TBrushStyle::bsSolid;
  TPenStyle StylePinceau = TPenStyle::psSolid;
};
void SauverOutils(const TCanvas& ACanvas, TOutilsCanvas& AOutils);
void RestaurerOutils(TCanvas& ACanvas, const TOutilsCanvas& AOutils);

// The rectangle of a text at (X, Y): the font takes AStyle; ALargeur 0 becomes the text's width
// (one space more for italic); the rectangle, (X, Y, X + ALargeur, Y + height of "M"), is grown to
// the text by DT_CALCRECT.
void CalculerRectTexte(TCanvas& ACanvas, int X, int Y, TRect& ARect, bool AUneLigne, unsigned AStyle, int AAlignement,
                       const std::u16string& ATexte, int ALargeur);
// Draws the text at (X, Y) by its alignment, within AHauteur × ALargeur when they are smaller than
// the text (0: no limit); a single line draws only what comes before the first CR LF. ARect gives
// where it went.
void DessinerTexte(TCanvas& ACanvas, int X, int Y, TRect& ARect, bool AUneLigne, unsigned AStyle, int AAlignement,
                   const std::u16string& ATexte, int AHauteur, int ALargeur);
void DessinerTexteDansRect(TCanvas& ACanvas, int X, int Y, TRect& ARect, bool AUneLigne, unsigned AStyle, int AAlignement,
                           const std::u16string& ATexte, int ALargeur);
// The size of "M" in the canvas's font.
TPoint TailleCaractereReference(TCanvas& ACanvas);
// A symbol at (X, Y): 0 square, 1 disc, 2 bar 2 high, 3 bar 1 high in the outline colour, 4 arrow
// pointing right in the odd square above ATaille; any other kind draws nothing (ARect empty).
void DessinerSymbole(TCanvas& ACanvas, int X, int Y, TRect& ARect, TColor ACouleurFond, TColor ACouleurContour, int AGenre,
                     int ATaille);
// The picture scaled down (never up) into ARect keeping its proportions, placed by the alignments
// (0 left/top, 1 right/bottom, 2 centred); ARectDessin receives where it went (empty: nothing drawn).
void DessinerGraphiqueProportionne(TCanvas& ACanvas, const TRect& ARect, const TBitmap* AGraphique, TRect& ARectDessin,
                                   int AAlignementVertical, int AAlignementHorizontal);
// Does nothing: a hook that wants a routine to call.
void NeRienFaire();
