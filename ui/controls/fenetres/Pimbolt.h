#pragma once
// IPimbolt, the mascot help service: shows a help text (a text form resource of the resource
// module) and reads its title. Published in the service locator by the application's start-up
// when it is there; the help buttons of the title band and of the rounded form do without it.
#include <string>

#include "foundation/objets/Interface.h"

struct IPimbolt : IInterface {
  DECLARE_IID(IPimbolt, "{DA2A1438-2E27-402D-9781-EA0A61FE00FE}")
  // Shows the help text of that name; the modal result of its box.
  virtual int AfficherTexteAide(const std::u16string& AResName) = 0;
  // The title of that help text (empty when it has none or cannot be read).
  virtual void LireTitreTexteAide(const std::u16string& AResName, std::u16string& ATitre) = 0;
  // The same two, in the slots the help buttons call.
  virtual int AfficherTexteAideW(const std::u16string& AResName) = 0;
  virtual void LireTitreTexteAideW(const std::u16string& AResName, std::u16string& ATitre) = 0;
};
