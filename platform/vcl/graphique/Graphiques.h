#pragma once
// The plain types of drawing: colours (0x00BBGGRR), points, rectangles (right and bottom
// excluded), the pixel layout of 32-bit bitmaps and the pen, brush and font descriptions that a
// canvas applies. Values only; no Qt here.
#include <cstdint>
#include <string>

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clOlive = 0x008080;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clNone = 0x1FFFFFFF;
// The desktop's colours (the look of unskinned windows, menus and lists).
constexpr TColor clMenu = 0xF0F0F0, clMenuText = 0x000000, clHighlight = 0xD77800, clHighlightText = 0xFFFFFF,
                 clBtnFace = 0xF0F0F0, clGrayText = 0x6D6D6D, clBtnHighlight = 0xFFFFFF, clBtnShadow = 0xA0A0A0,
                 clWindow = 0xFFFFFF, clWindowText = 0x000000;

// One pixel of a 32-bit bitmap in memory: read as a little-endian integer, 0xRRGGBB.
struct TypeCouleurRGB {
  uint8_t Bleu;
  uint8_t Vert;
  uint8_t Rouge;
  uint8_t Reserved;
};
static_assert(sizeof(TypeCouleurRGB) == 4);

constexpr uint8_t GetRValue(TColor C) { return static_cast<uint8_t>(C & 0xFF); }
constexpr uint8_t GetGValue(TColor C) { return static_cast<uint8_t>((C >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor C) { return static_cast<uint8_t>((C >> 16) & 0xFF); }
constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) { return R | (G << 8) | (B << 16); }

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contient(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  bool operator==(const TRect&) const = default;
};

inline TRect Rect(int L, int T, int R, int B) { return TRect{L, T, R, B}; }
inline TRect Bounds(int L, int T, int W, int H) { return TRect{L, T, L + W, T + H}; }

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psClear };
// pmXor and pmNotXor combine the pen with what lies under it: drawn twice, they restore it.
enum class TPenMode { pmCopy, pmXor, pmNotXor, pmNot };
enum class TBrushStyle { bsSolid, bsClear };
enum class TFillStyle { fsBorder, fsSurface };

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

// Size in points at 96 pixels per inch (a negative size: a character height in pixels); "Arial",
// "Tahoma", "Courier" and "System" are drawn with the Liberation families of the same metrics.
// Orientation: TextOut turns the text by that many tenths of a degree, anticlockwise (900: upwards);
// measures are those of the unturned text.
struct TFont {
  std::u16string Name = u"Tahoma";
  int Size = 8;
  TColor Color = clBlack;
  unsigned Style = 0;
  int Orientation = 0;
};
