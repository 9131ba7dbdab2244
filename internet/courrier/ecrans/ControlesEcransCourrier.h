#pragma once
// What the mail-settings screens share: the skin manager's look-up, a named control made in a
// parent that owns it, a borderless panel, and the placement helpers of their layouts.
#include <exception>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/skins/GestionSkin.h"

namespace ecrans_courrier {

DECLARE_OBTENIR(IGestionSkin)

template <class T>
T* Ajouter(TWinControl& AParent, const char16_t* ANom, int ALeft, int ATop, int AWidth, int AHeight) {
  T* controle = AjouterControle<T>(AParent, ALeft, ATop, AWidth, AHeight);
  controle->Name = ANom;
  return controle;
}

inline TPanel* AjouterPanel(TWinControl& AParent, const char16_t* ANom, int ALeft, int ATop, int AWidth, int AHeight) {
  TPanel* panel = Ajouter<TPanel>(AParent, ANom, ALeft, ATop, AWidth, AHeight);
  panel->BevelOuter = TBevelCut::bvNone;
  panel->SetCaption(String());
  panel->SetParentColor(true);
  return panel;
}

// The control's height set so that its client area is AHauteur high.
inline void SetHauteurClient(TWinControl& AControle, int AHauteur) {
  const int cadre = AControle.Height() - AControle.ClientRect().Height();
  AControle.SetBounds(AControle.Left(), AControle.Top(), AControle.Width(), AHauteur + cadre);
}

inline int Bas(const TWinControl& AControle) { return AControle.Top() + AControle.Height(); }

// The text of an exception as a message shows it.
inline String TexteException(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
  return Utf8Decode(E.what());
}

}  // namespace ecrans_courrier
