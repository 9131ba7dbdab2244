#pragma once
// The plain types of the virtual list: cell coordinates, the behaviour switches, the draw states,
// the draw information computed for every layout question, and the error of an invalid size or
// index.
#include <cstdint>

#include "foundation/support/Exception.h"

struct TListCoord {
  int32_t X = 0;  // column
  int32_t Y = 0;  // row
  bool operator==(const TListCoord&) const = default;
};

enum TListOption : uint16_t {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,
  goHorzLine = 1u << 3,
  goRangeSelect = 1u << 4,
  goRowSizing = 1u << 5,
  goColSizing = 1u << 6,
  goRowMoving = 1u << 7,
  goColMoving = 1u << 8,
  goEditing = 1u << 9,
  goTabs = 1u << 10,
  goThumbTracking = 1u << 11,
};
using TListOptions = uint16_t;

enum TQuilloOption : uint8_t {
  AvecMultiSelec = 1u << 0,
  AvecCreation = 1u << 1,
  AvecSuppression = 1u << 2,
  AvecModification = 1u << 3,
  SansSelection = 1u << 4,
  AvecToggle = 1u << 5,
  AvecDeplacement = 1u << 6,
  AvecSelectionFixedCol = 1u << 7,
};
using TQuilloOptions = uint8_t;

enum TListQuilloDrawStateFlag : unsigned { gdSelected = 1u << 0, gdFixed = 1u << 1 };
using TListQuilloDrawState = unsigned;

enum class TListBorderStyle { bsNone, bsSingle };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// One axis of the draw information (columns: X, rows: Y).
struct TInfosAxe {
  int EffectiveLineWidth = 0;
  // Total size of the fixed cells before the scrolling ones, each with its line.
  int FixedBoundary = 0;
  // Where the cells end (the client size as soon as one passes the visible bound).
  int GridBoundary = 0;
  // The client size.
  int GridExtent = 0;
  int LastFullVisible = 0;
  int FullVisBoundary = 0;
};

struct TInfosDessinListe {
  TInfosAxe Horz;
  TInfosAxe Vert;
  // The x where the right fixed columns begin.
  int LimiteFixesDroite = 0;
};

// Every invalid count, index or fixed count.
DECLARE_EXCEPTION(EInvalidListOperation, Exception)
