#pragma once
// The text drawing routines of the lists' cells and of the screens' cell-drawing handlers.
#include <string>

#include "platform/vcl/graphique/Canvas.h"

// Fills ARect with the brush, then (for a text) draws it word-wrapped and centred in the width of
// ARect; an inactive text is embossed (highlight shifted by (1, 1), then shadow in place).
void DessinerTexteCentreEnRelief(TCanvas& ACanvas, const TRect& ARect, const std::u16string& ATexte, bool AActif);
// Fills ARect with the brush, then DessinerTexte in ARect narrowed by AMargeX on both sides and
// lowered by AMargeY.
void EffacerEtDessinerTexte(TCanvas& ACanvas, const TRect& ARect, int AMargeX, int AMargeY, const std::u16string& ATexte,
                            unsigned AFlags);
// The text on a transparent background, clipped to ARect, with DT_NOPREFIX and (unless word wrap
// is asked) DT_SINGLELINE added; a centred text wider than ARect loses 3 pixels a side and, unless
// wrapped, its centring.
void DessinerTexte(TCanvas& ACanvas, const TRect& ARect, const std::u16string& ATexte, unsigned AFlags);
// The width of the widest line of a text whose lines are separated by CR LF.
int LargeurTexteMultiligne(TCanvas& ACanvas, const std::u16string& ATexte);
