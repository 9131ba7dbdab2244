/*
 * Turns change notifications into short strings that a test can compare as a list. The constructor
 * subscribes one method per table, each passes its own letter to Noter, and Noter appends to
 * Appels in order of arrival. The destructor withdraws the same five subscriptions, which are
 * bound to this object's address.
 */
#pragma once
// Every notification of the user base's change hub while the object lives, whichever base it
// names, as "table/kind/Ident" (U users, G groups, A assignments, D data servers, S secondary
// servers).
#include <string>
#include <vector>

#include "userbase/notification/NotificationChangementsBU.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

namespace essai {

struct TJournalNotificationsBU {
  std::vector<std::string> Appels;
  // The record pointer is left unnamed and unused: an entry holds only text made from the two
  // numbers, so it stays readable after the record is gone.
  void U(TypeGenreModifBU G, Cardinal I, TXiUtilisateur*) { Noter("U", G, I); }
  void G(TypeGenreModifBU G, Cardinal I, TXiGroupeUtilisateurs*) { Noter("G", G, I); }
  void A(TypeGenreModifBU G, Cardinal I, TXiAffectationUtilisateur*) { Noter("A", G, I); }
  void D(TypeGenreModifBU G, Cardinal I, TXiServeurDonnees*) { Noter("D", G, I); }
  void S(TypeGenreModifBU G, Cardinal I, TXiServeurSecondaire*) { Noter("S", G, I); }
  // Both numbers are written in decimal: kind 2 on user 15 gives U/2/15. Repeated notifications
  // are kept, one entry each.
  void Noter(const char* T, TypeGenreModifBU G, Cardinal I) {
    Appels.push_back(std::string(T) + "/" + std::to_string(G) + "/" + std::to_string(I));
  }
  TJournalNotificationsBU() {
    AjouterNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs::De<&TJournalNotificationsBU::U>(this));
    AjouterNotifieurChangementGroupes(TypeNotifierChangementGroupesUtilisateurs::De<&TJournalNotificationsBU::G>(this));
    AjouterNotifieurChangementAffectations(
        TypeNotifierChangementAffectationsUtilisateurs::De<&TJournalNotificationsBU::A>(this));
    AjouterNotifieurChangementServeursDonnees(TypeNotifierChangementServeursDonnees::De<&TJournalNotificationsBU::D>(this));
    AjouterNotifieurChangementServeursSecondaires(
        TypeNotifierChangementServeursSecondaires::De<&TJournalNotificationsBU::S>(this));
  }
  // No handle is kept from the constructor: each notifier is built again from the same method and
  // this, so both lists must change together when a table is added.
  ~TJournalNotificationsBU() {
    RetirerNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs::De<&TJournalNotificationsBU::U>(this));
    RetirerNotifieurChangementGroupes(TypeNotifierChangementGroupesUtilisateurs::De<&TJournalNotificationsBU::G>(this));
    RetirerNotifieurChangementAffectations(
        TypeNotifierChangementAffectationsUtilisateurs::De<&TJournalNotificationsBU::A>(this));
    RetirerNotifieurChangementServeursDonnees(TypeNotifierChangementServeursDonnees::De<&TJournalNotificationsBU::D>(this));
    RetirerNotifieurChangementServeursSecondaires(
        TypeNotifierChangementServeursSecondaires::De<&TJournalNotificationsBU::S>(this));
  }
  // A copy would have no subscription of its own, yet its destructor would still withdraw five.
  TJournalNotificationsBU(const TJournalNotificationsBU&) = delete;
  TJournalNotificationsBU& operator=(const TJournalNotificationsBU&) = delete;
};

}  // namespace essai
