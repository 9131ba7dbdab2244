// The families of the program's fonts, drawn with the Liberation families of the same metrics.
#include <QFont>

#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

QString FamilleDe(const std::u16string& ANom) {
  const QString nom = VersQString(ANom).toLower();
  if (nom.startsWith(u"courier")) return QStringLiteral("Liberation Mono");
  if (nom.startsWith(u"times")) return QStringLiteral("Liberation Serif");
  if (nom == u"arial" || nom == u"tahoma" || nom == u"system" || nom == u"ms sans serif" || nom == u"segoe ui" ||
      nom == u"verdana" || nom.isEmpty())
    return QStringLiteral("Liberation Sans");
  return VersQString(ANom);
}

}  // namespace

QFont VersQFont(const TFont& AFont) {
  QFont police(FamilleDe(AFont.Name));
  // Points at 96 pixels per inch; a negative size is a height in pixels.
  const int pixels = AFont.Size < 0 ? -AFont.Size : (AFont.Size * 96 + 36) / 72;
  police.setPixelSize(std::max(1, pixels));
  police.setBold(AFont.Style & fsBold);
  police.setItalic(AFont.Style & fsItalic);
  police.setUnderline(AFont.Style & fsUnderline);
  police.setStrikeOut(AFont.Style & fsStrikeOut);
  police.setStyleStrategy(QFont::NoAntialias);
  police.setHintingPreference(QFont::PreferFullHinting);
  return police;
}
