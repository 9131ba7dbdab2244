#pragma once
// The printers of the system, as CUPS lists them (through Qt PrintSupport), and the current
// printer of the process: the default printer unless another was selected. Main thread only.
#include <vector>

#include "foundation/support/Types.h"
#include "platform/vcl/graphique/Graphiques.h"
#include "reports/impression/ConvertisseurUnitesImp.h"

class QPrinter;

// The names of the printers, the default first when there is one.
std::vector<String> ListeImprimantes();
// True when the system has at least one printer; selects the default printer again when the
// selected one is gone. Any error while asking gives false.
bool ImprimanteExiste() noexcept;
// Selects a printer by name (false when the system has none of that name).
bool SelectionnerImprimante(const String& ANom);
// The current printer of the process (made at its first use), none when the system has none.
QPrinter* ImprimanteCourante();
// The font of the current printer's canvas: in points until a target adapts it to the printer's
// resolution (TDessinImp::AdapterResolutionFont), in points again once another printer is selected.
TFont& PoliceCanevasImprimante();
// The device of the current printer, kContexteAucun when there is none.
TypeContexteImp ContexteImprimanteCourante();

// Where the printable area of the current printer's page begins, in printer pixels, from its page
// layout (the paper's rectangle minus the printable one). False without printer.
struct TypeDecalagesImprimante {
  Integer X = 0;
  Integer Y = 0;
};
bool DecalagesPhysiquesImprimante(TypeDecalagesImprimante& ADecalages);
