#pragma once
// The shield that marks the actions needing the administrator rights: the "Bouclier" icon of the
// program's resource modules (16 × 16 with alpha, resources/images). Main thread.
#include "platform/vcl/graphique/Bitmap.h"

// The icon as read; false (AIcone unchanged) when no module holds a readable one.
bool ObtenirIconeBouclier(TBitmap& AIcone);
// The icon as a 32-bit bitmap, transparent where it is, given to ABitmap; false (ABitmap
// unchanged) without the icon.
bool ChargerBitmapBouclier(TBitmap& ABitmap);
