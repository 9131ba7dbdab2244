#pragma once
// TListTimer: the timer that delays the start of a drag in a list, with the screen point where the
// mouse was pressed and the cell under it.
#include "platform/vcl/Timer.h"
#include "platform/vcl/graphique/Graphiques.h"
#include "ui/lists/grille/TypesListe.h"

class TListTimer : public TTimer {
 public:
  TPoint PointEcran;
  TListCoord Cellule;
};
