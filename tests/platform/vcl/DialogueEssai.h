#pragma once
// What the tests of the file dialogs share: the accept button of Qt's file dialog.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

inline QPushButton* BoutonAccepter(QFileDialog* ADialogue) {
  auto* boutons = ADialogue->findChild<QDialogButtonBox*>();
  if (boutons == nullptr) return nullptr;
  for (QAbstractButton* b : boutons->buttons())
    if (boutons->buttonRole(b) == QDialogButtonBox::AcceptRole) return qobject_cast<QPushButton*>(b);
  return nullptr;
}
