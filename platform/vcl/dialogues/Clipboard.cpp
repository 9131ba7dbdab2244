/*
 * Moves text and pictures between the program and the desktop's clipboard. Each method reaches it
 * through one accessor, which raises EDialogue when no interface is active.
 */
#include "platform/vcl/dialogues/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/vcl/controles/Interface.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

QClipboard& PressePapiers() {
  if (!InterfaceActive()) throw EDialogue("Pas de presse-papiers sans interface");
  return *QGuiApplication::clipboard();
}

}  // namespace

bool TClipboard::HasText() {
  const QMimeData* donnees = PressePapiers().mimeData();
  return donnees != nullptr && donnees->hasText();
}

bool TClipboard::HasBitmap() {
  const QMimeData* donnees = PressePapiers().mimeData();
  return donnees != nullptr && donnees->hasImage();
}

std::u16string TClipboard::AsText() { return DeQString(PressePapiers().text()); }

void TClipboard::SetAsText(const std::u16string& ATexte) { PressePapiers().setText(VersQString(ATexte)); }

bool TClipboard::GetBitmap(TBitmap& ABitmap) {
  const QImage image = PressePapiers().image();
  if (image.isNull()) return false;
  ABitmap.SetSize(1, 1);
  // TBitmap works on 32-bit rows, so a picture held in another format is converted, with an alpha
  // channel when the source has one.
  ImageDe(ABitmap) = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  ABitmap.SetAlphaFormat(image.hasAlphaChannel());
  return true;
}

bool TClipboard::SetBitmap(const TBitmap& ABitmap) {
  // Tested before the clipboard is asked for, so an empty picture answers false even without an
  // interface.
  if (ABitmap.Empty()) return false;
  TBitmap copie(ABitmap);
  copie.LibererCanvas();
  // The clipboard gets the image of a deep copy, so later drawing on ABitmap does not reach it.
  PressePapiers().setImage(ImageDe(copie));
  return true;
}

void TClipboard::Clear() { PressePapiers().clear(); }
