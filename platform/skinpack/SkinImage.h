#pragma once
// Laying skin pictures on a place of another size, pixel by pixel (nearest pixel, no smoothing),
// so that the kept caps and corners are copies of the picture: the resize modes of TbsResizeMode.
// Rectangles outside a bitmap are clipped to it; nothing is drawn for empty ones.
#include "platform/skinpack/SkinData.h"

// Copies ASource's rectangle ASrc onto ADest's rectangle ADst, stretched or shrunk.
void CopierEtire(TBitmap& ADest, const TRect& ADst, const TBitmap& ASource, const TRect& ASrc);

// The corner points of a picture, relative to its rectangle's top-left corner.
struct TPointsCoins {
  TPoint LT, RT, LB, RB;
};

// Lays the picture rectangle ASrc of ASource on ADst by AMode (TbsResizeMode).
void DessinerSelonMode(TBitmap& ADest, const TRect& ADst, const TBitmap& ASource, const TRect& ASrc, int AMode,
                       const TPointsCoins& APoints);
// The same with the rectangle, mode and corner points of an entry; ASrc replaces its "skinrect"
// when not empty (state pictures share the normal picture's points).
void DessinerEntree(TBitmap& ADest, const TRect& ADst, const TbsSkinData& ASkin, const TbsSkinEntry& AEntree,
                    const TRect& ASrc = TRect{});
// The caption rectangle of an entry drawn at AWidth × AHeight: its "clrect" grown by the
// difference between that size and the picture's.
TRect RectangleLegende(const TbsSkinEntry& AEntree, int AWidth, int AHeight);
