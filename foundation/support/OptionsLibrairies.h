#pragma once
// The library options read by the lower layers. A plain process-wide record for now; the option
// sets will bind it to the library option file.

struct TypeOptionsLibrairies {
  // Adds the table class and details to the object store's exception texts.
  bool Debug = false;
  // Developer checks of the application frame: converter failures propagate, result messages
  // carry their details.
  bool VerificationsDeveloppeur = false;
  struct {
    // Comparison indexes verify their order after each change.
    bool VerifIndexes = false;
  } Xi;
};

// The process-wide library options (all off by default).
TypeOptionsLibrairies& OptionsLibrairies();
