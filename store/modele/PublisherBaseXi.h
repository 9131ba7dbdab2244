#pragma once
// The change publisher of a database object model: the event of a table change is
// ["XICS", table class name, kind of change, Ident].
#include <map>

#include "foundation/invocation/InvocateurMultiple.h"
#include "store/modele/Publisher.h"

class TBaseXi;
class TCustomXi;

// The kinds of change.
enum TypeOperation : Byte {
  cNotifGenerique,
  cNotifAvantCreation,
  cNotifApresCreation,
  cNotifAvantModification,
  cNotifApresModification,
  cNotifAvantSuppression,
  cNotifApresSuppression,
  cNotifAvantSuppressionBatch
};
// "NotifGenerique", "AvantCreation"...
String SegmentOperation(TypeOperation AOperation);

// The opening and closing of a database.
enum TypeOperationOuverture : Byte { cNotifAvantOuverture, cNotifApresOuverture, cNotifAvantFermeture, cNotifApresFermeture };
using TNotifOpenCloseBaseXi = TEvenement<TBaseXi*, TypeOperationOuverture>;

class TPublisherBaseXi : public TPublisherParametresBase {
  DECLARE_CLASS(TPublisherBaseXi, TPublisherParametresBase)

 public:
  explicit TPublisherBaseXi(TBaseXi* ABase) : FBase(ABase) {}

  // Blocked while the database object is in a simulation.
  bool EstBloque() override;
  void InhiberEvenementsBase() override;
  void DesinhiberEvenementsBase() override;

  // Subscribes to the changes of a table (none: of every table), at ["XICS", class name] or
  // ["XICS"]; each subscription is counted for the table.
  void AbonnerTable(TCustomXi* ATable, const TypeCallbackNotification& ACallback);
  void DesabonnerTable(TCustomXi* ATable, const TypeCallbackNotification& ACallback);

  // Publishes ["XICS", class name, kind, Ident]: the class name when a table is given, the kind
  // unless it is generic with Ident 0, the Ident in decimal unless 0. Nothing while blocked or
  // when nobody subscribed to the table or to every table.
  void NotifierModification(TCustomXi* ATable, TypeOperation AGenre, void* AArg, Cardinal AIdent);

  TBaseXi* Base() const { return FBase; }

 private:
  static TypeCheminEvenement CheminTable(TCustomXi* ATable);
  TBaseXi* FBase;
  std::map<TCustomXi*, Integer> FAbonnementsParTable;  // none: every table
};
