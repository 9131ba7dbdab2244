#include "ui/controls/saisie/ChampsSaisie.h"

#include <QLineEdit>

void TChampsSaisieSimple::KeyPress(char16_t& AKey) {
  const char16_t tape = AKey;
  if (KeyOverride) KeyOverride(AKey);
  if (AKey == 0) return;
  TChampsSaisie::KeyPress(AKey);
  if (AKey != 0 && AKey != tape && AKey >= 0x20) {
    Ligne()->insert(QString(QChar(AKey)));
    AKey = 0;
  }
}
