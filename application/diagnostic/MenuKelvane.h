#pragma once
// Whether the administration window shows its internal menu (and the "Voir le GUID" entry of the
// plannings list): always when the common option VerifRegistreMenuKelvane is off, without reading
// the registry; with the option on, only when the machine key "Software\Kelvane\UsageInterne\"
// opens for reading and its value "MenuKelvane" is the text "1". Main thread.
//
// The commands of the internal menu are declared by the modules that offer one, by the caption
// of their item, and listed in declaration order; the window shows them when the menu is visible.
#include <functional>
#include <vector>

#include "foundation/support/Types.h"

using TCommandeMenuKelvane = std::function<void()>;

class TMenuKelvane {
 public:
  static bool EstVisible();

  // Declares the command of an item (replacing one of the same caption).
  static void DeclarerCommande(const String& AItem, TCommandeMenuKelvane ACommande);
  static void RetirerCommande(const String& AItem);
  // The captions, in declaration order.
  static std::vector<String> Commandes();
  // Runs the command of an item; false when none is declared.
  static bool Executer(const String& AItem);
};
