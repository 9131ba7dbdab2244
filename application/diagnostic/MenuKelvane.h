#pragma once
// Whether the administration window shows its internal menu (and the "Voir le GUID" entry of the
// plannings list): always when the common option VerifRegistreMenuKelvane is off, without reading
// the registry; with the option on, only when the machine key "Software\Kelvane\UsageInterne\"
// opens for reading and its value "MenuKelvane" is the text "1". Main thread.

class TMenuKelvane {
 public:
  static bool EstVisible();
};
