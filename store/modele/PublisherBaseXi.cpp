/*
 * Builds the paths under which table changes are published and guards the publishing. A
 * subscription goes into the tree at the table's path and is counted per table pointer. A change
 * passes the simulation test, then the count test, and only then is its path built and handed to
 * Notifier. Switching events off or on covers the root words of the parent class and this one's.
 */
#include "store/modele/PublisherBaseXi.h"

#include "foundation/support/String.h"
#include "store/modele/BaseXi.h"

String SegmentOperation(TypeOperation AOperation) {
  switch (AOperation) {
    case cNotifGenerique: return u"NotifGenerique";
    case cNotifAvantCreation: return u"AvantCreation";
    case cNotifApresCreation: return u"ApresCreation";
    case cNotifAvantModification: return u"AvantModification";
    case cNotifApresModification: return u"ApresModification";
    case cNotifAvantSuppression: return u"AvantSuppression";
    case cNotifApresSuppression: return u"ApresSuppression";
    case cNotifAvantSuppressionBatch: return u"AvantSuppressionBatch";
  }
  return u"NotifGenerique";
}

bool TPublisherBaseXi::EstBloque() { return FBase != nullptr && FBase->EstEnSimulation(); }

void TPublisherBaseXi::InhiberEvenementsBase() {
  TPublisherParametresBase::InhiberEvenementsBase();
  ActivationEvenement({RacineEvenementsBaseXi}, false);
}

void TPublisherBaseXi::DesinhiberEvenementsBase() {
  // The reverse order of the switch-off: this class's root word comes back first, then those of
  // the parent class.
  ActivationEvenement({RacineEvenementsBaseXi}, true);
  TPublisherParametresBase::DesinhiberEvenementsBase();
}

TypeCheminEvenement TPublisherBaseXi::CheminTable(TCustomXi* ATable) {
  TypeCheminEvenement chemin{RacineEvenementsBaseXi};
  if (ATable != nullptr) chemin.push_back(ATable->ClassName());
  return chemin;
}

void TPublisherBaseXi::AbonnerTable(TCustomXi* ATable, const TypeCallbackNotification& ACallback) {
  Abonner(CheminTable(ATable), ACallback);
  ++FAbonnementsParTable[ATable];
}

void TPublisherBaseXi::DesabonnerTable(TCustomXi* ATable, const TypeCallbackNotification& ACallback) {
  // A table with no counted subscription has nothing to remove, so the tree is left alone.
  auto it = FAbonnementsParTable.find(ATable);
  if (it == FAbonnementsParTable.end()) return;
  Desabonner(CheminTable(ATable), ACallback);
  // The entry goes at zero because NotifierModification tests its presence, not its value.
  if (--it->second <= 0) FAbonnementsParTable.erase(it);
}

void TPublisherBaseXi::NotifierModification(TCustomXi* ATable, TypeOperation AGenre, void* AArg, Cardinal AIdent) {
  if (EstBloque()) return;
  if (FAbonnementsParTable.count(ATable) == 0 && FAbonnementsParTable.count(nullptr) == 0) return;
  TypeCheminEvenement chemin = CheminTable(ATable);
  // A generic change with Ident 5 gives ["XICS", class, "NotifGenerique", "5"], the kind keeping
  // the Ident at its usual depth; with Ident 0 the path stops at the class.
  if (AGenre != cNotifGenerique || AIdent != 0) chemin.push_back(SegmentOperation(AGenre));
  if (AIdent != 0) chemin.push_back(UIntToStr(AIdent));
  Notifier(chemin, AArg);
}
