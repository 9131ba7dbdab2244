#pragma once
// TPimbolt, the mascot help service (IPimbolt): shows a help text, a text form resource ("DFM") of
// the resource module, in the box its author designed, and reads its title line
// (  Titre = 'Aide'#233'e') without showing it. The box itself comes from the translation editor,
// which installs its way of showing a help text (AfficheurTexteAide); without one nothing shows.
// Counted object, main thread only.
#include <functional>
#include <string>

#include "foundation/objets/ObjetInterfacable.h"
#include "ui/controls/fenetres/Pimbolt.h"

class TKvbsSkinData;

// Shows the help text of that name modally with that skin; the modal result of its box, mrNone
// when it has none. May raise: the service swallows it.
using TAfficheurTexteAide = std::function<int(const std::u16string& AResName, TKvbsSkinData* ASkinData)>;
TAfficheurTexteAide& AfficheurTexteAide();

// The title of a help text from its stored text; empty when the title line is missing or
// malformed (a doubled quote, an unexpected character, a character code out of range).
std::u16string DecoderTitreTexteAide(const std::u16string& ATexte);

class TPimbolt : public TObjetInterfacable, public IPimbolt {
  DECLARE_CLASS(TPimbolt, TObjetInterfacable)
  INTERFACES(TPimbolt, TObjetInterfacable, IPimbolt)

 public:
  TPimbolt() : TObjetInterfacable(true) {}

  // mrNone for an empty or unknown name, and when showing fails.
  int AfficherTexteAide(const std::u16string& AResName) override;
  // Empty when the resource is missing or its title cannot be read.
  void LireTitreTexteAide(const std::u16string& AResName, std::u16string& ATitre) override;
  int AfficherTexteAideW(const std::u16string& AResName) override { return AfficherTexteAide(AResName); }
  void LireTitreTexteAideW(const std::u16string& AResName, std::u16string& ATitre) override {
    LireTitreTexteAide(AResName, ATitre);
  }

 protected:
  ~TPimbolt() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};
