#pragma once
// The deletion of an article of the user base through the service of its table, so that the
// service's checks, the change events and the replication to the connected processes all take
// place: users, user groups, assignments, data servers and secondary servers. A table without
// such a service is refused with "La table %s n'a pas de service de suppression" (nothing is
// deleted); so is a base that is not a user base. The service's own refusals pass on as raised.
// Main thread.
#include "foundation/support/Types.h"

class TBaseXi;
class TXiClientServeur_;

// Whether articles of ATable can be deleted through a service of ABase.
bool SuppressionParServicePossible(TBaseXi* ABase, const TXiClientServeur_* ATable);
void SupprimerParService(TBaseXi* ABase, TXiClientServeur_* ATable, Cardinal ANumero);
