#pragma once
// The change notifier hub of the user base: one process-wide list of handlers per table, each
// handler a (routine, object) pair called with the change, the Ident of the article and the table.
// The services that change the base and the replication orders that apply a change received from
// the network call the list of their table after the change. Register appends; unregister removes
// the first pair with the same routine (the object is not compared); notify calls the pairs in
// registration order, over the list as it was when the notification began.
// A notification naming a table whose model is associated with its transaction provider
// (TAssociationTransactionsNotificationsBU) while that provider has a current transaction is held
// by the transaction: delivered, in order, when the outermost transaction commits, dropped when
// the transaction holding it or any enclosing one rolls back, never delivered in a simulation.
// The handlers receive held notifications after the commit of the changes; a handler that fails
// then is skipped (a commit never fails). Notifications made outside any transaction, or by the
// handlers of a delivery, go at once.
// Main thread only; the lists live for the whole program.
#include <vector>

#include "foundation/invocation/InvocateurMultiple.h"
#include "userbase/enregistrements/GenresBaseUtilisateurs.h"

class TXiUtilisateur;
class TXiGroupeUtilisateurs;
class TXiAffectationUtilisateur;
class TXiServeurDonnees;
class TXiServeurSecondaire;

using TypeNotifierChangementUtilisateurs = TEvenement<TypeGenreModifBU, Cardinal, TXiUtilisateur*>;
using TypeNotifierChangementGroupesUtilisateurs = TEvenement<TypeGenreModifBU, Cardinal, TXiGroupeUtilisateurs*>;
using TypeNotifierChangementAffectationsUtilisateurs = TEvenement<TypeGenreModifBU, Cardinal, TXiAffectationUtilisateur*>;
using TypeNotifierChangementServeursDonnees = TEvenement<TypeGenreModifBU, Cardinal, TXiServeurDonnees*>;
using TypeNotifierChangementServeursSecondaires = TEvenement<TypeGenreModifBU, Cardinal, TXiServeurSecondaire*>;

void AjouterNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs ANotifieur);
void RetirerNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs ANotifieur);
void NotifierChangementUtilisateurs(TXiUtilisateur* ATable, TypeGenreModifBU AGenre, Cardinal AIdent);

void AjouterNotifieurChangementGroupes(TypeNotifierChangementGroupesUtilisateurs ANotifieur);
void RetirerNotifieurChangementGroupes(TypeNotifierChangementGroupesUtilisateurs ANotifieur);
void NotifierChangementGroupes(TXiGroupeUtilisateurs* ATable, TypeGenreModifBU AGenre, Cardinal AIdent);

void AjouterNotifieurChangementAffectations(TypeNotifierChangementAffectationsUtilisateurs ANotifieur);
void RetirerNotifieurChangementAffectations(TypeNotifierChangementAffectationsUtilisateurs ANotifieur);
void NotifierChangementAffectations(TXiAffectationUtilisateur* ATable, TypeGenreModifBU AGenre, Cardinal AIdent);

void AjouterNotifieurChangementServeursDonnees(TypeNotifierChangementServeursDonnees ANotifieur);
void RetirerNotifieurChangementServeursDonnees(TypeNotifierChangementServeursDonnees ANotifieur);
void NotifierChangementServeursDonnees(TXiServeurDonnees* ATable, TypeGenreModifBU AGenre, Cardinal AIdent);

void AjouterNotifieurChangementServeursSecondaires(TypeNotifierChangementServeursSecondaires ANotifieur);
void RetirerNotifieurChangementServeursSecondaires(TypeNotifierChangementServeursSecondaires ANotifieur);
void NotifierChangementServeursSecondaires(TXiServeurSecondaire* ATable, TypeGenreModifBU AGenre, Cardinal AIdent);

// The number of pairs in each list (for checks).
std::size_t NombreNotifieursChangementUtilisateurs();

// Tables whose changes are not notified (a working copy of the base that must reach no handler,
// hence no replication): every notification naming one of them is dropped while it is silenced.
// Silencing nests per table; TSilenceNotificationsBU silences a set of tables for its lifetime.
void SilencierNotificationsTable(const void* ATable);
void RetablirNotificationsTable(const void* ATable);
bool NotificationsTableSilencieuses(const void* ATable);

class TSilenceNotificationsBU {
 public:
  explicit TSilenceNotificationsBU(std::vector<const void*> ATables);
  ~TSilenceNotificationsBU();
  TSilenceNotificationsBU(const TSilenceNotificationsBU&) = delete;
  TSilenceNotificationsBU& operator=(const TSilenceNotificationsBU&) = delete;

 private:
  std::vector<const void*> FTables;
};
