#pragma once
// Mouse cursors: the screen's cursor table, where the system cursors have negative numbers
// (crHSplit...) and the program registers its own under positive ones, each a picture with its
// hot spot. A number without a cursor shows the default arrow. Main thread only.
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Graphiques.h"

using TCursor = int;
// crNone shows no pointer at all.
constexpr TCursor crNone = -1;
constexpr TCursor crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNS = -7, crSizeWE = -9,
                  crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
                  crNo = -18, crHandPoint = -21, crSizeAll = -22;

// Stores the picture under ANumero (a positive number), replacing what was there.
void EnregistrerCurseur(TCursor ANumero, const TBitmap& AImage, TPoint APointChaud);
// Forgets the cursor of that number (it shows the default arrow again).
void RetirerCurseur(TCursor ANumero);
// True for the system cursors and for a registered number.
bool CurseurDisponible(TCursor ANumero);
// The hot spot and size of a registered cursor ((0, 0) for the others).
TPoint PointChaudCurseur(TCursor ANumero);
// The mouse cursor's point on the screen (GetCursorPos).
TPoint PositionCurseur();
