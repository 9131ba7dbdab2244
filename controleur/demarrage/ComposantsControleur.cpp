/*
 * Keeps one process-wide table from names to creation routines; creating a component looks its
 * name up there and runs the routine found, so registration has to come before the request.
 */
#include "controleur/demarrage/ComposantsControleur.h"

#include <map>

#include "application/services/JournalApplication.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(ComposantsControleur_RS_Absent_S, u"Composant absent de cette version : %s");

namespace {
std::map<String, TCreationComposant>& Table() {
  // Built on first use, so even a registration made during static initialisation finds it ready.
  static std::map<String, TCreationComposant> table;
  return table;
}
}  // namespace

void TComposantsControleur::Enregistrer(const String& ANom, TCreationComposant ACreation) {
  // A second registration under the same name replaces the first.
  Table()[ANom] = std::move(ACreation);
}

void TComposantsControleur::Retirer(const String& ANom) { Table().erase(ANom); }

bool TComposantsControleur::Present(const String& ANom) { return Table().count(ANom) != 0; }

Ref<IInterface> TComposantsControleur::Creer(const String& ANom) {
  auto it = Table().find(ANom);
  // A name held with an empty routine also counts as absent, since calling an empty std::function
  // throws.
  if (it == Table().end() || !it->second) {
    JournaliserApplication(Format(ComposantsControleur_RS_Absent_S.Texte(), {ANom}));
    return nullptr;
  }
  return it->second();
}
