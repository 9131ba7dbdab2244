#pragma once
// Conversions between the drawing types and Qt's, for the .cpp files of platform/vcl only (never
// included by a header that program code includes).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>

#include "platform/vcl/graphique/Graphiques.h"

class TBitmap;
class TRegion;

inline QColor VersQColor(TColor C) { return QColor(GetRValue(C), GetGValue(C), GetBValue(C)); }
inline TColor DeQRgb(QRgb C) { return RGB(qRed(C), qGreen(C), qBlue(C)); }
inline QRect VersQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }
inline TRect DeQRect(const QRect& R) { return Bounds(R.x(), R.y(), R.width(), R.height()); }
inline QString VersQString(const std::u16string& S) {
  return QString(reinterpret_cast<const QChar*>(S.data()), static_cast<qsizetype>(S.size()));
}
inline std::u16string DeQString(const QString& S) { return std::u16string(reinterpret_cast<const char16_t*>(S.utf16()), S.size()); }

// The Qt font of a font description: mapped family, pixel size at 96 dpi, no antialiasing.
QFont VersQFont(const TFont& AFont);
QImage& ImageDe(TBitmap& ABitmap);
const QImage& ImageDe(const TBitmap& ABitmap);
const QRegion& RegionDe(const TRegion& ARegion);
