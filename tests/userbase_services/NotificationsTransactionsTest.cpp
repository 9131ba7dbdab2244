// The change notifications of the services against the transactions of the base: held while a
// transaction is open, delivered in order at the outermost commit, dropped by a rollback of the
// transaction holding them or of any enclosing one, never delivered in a simulation.
#include <gtest/gtest.h>

#include "tests/userbase_services/ServicesEssai.h"
#include "userbase/notification/AssociationTransactionsNotificationsBU.h"

using namespace essai;

namespace {

std::string Notif(const char* ATable, TypeGenreModifBU AGenre, Cardinal AIdent) {
  return std::string(ATable) + "/" + std::to_string(AGenre) + "/" + std::to_string(AIdent);
}

enum class Fin { Aucune, Valider, Annuler };

void Terminer(ITransactionBase& ATransaction, Fin AFin) {
  if (AFin == Fin::Valider)
    ATransaction.Valider();
  else
    ATransaction.Annuler();
}

}  // namespace

TEST_F(ServicesEssai, NotificationsWaitForTheOutermostCommit) {
  struct Cas {
    const char* Nom;
    bool Simulation;
    Fin Interieure;  // a nested transaction around the creation of a group
    Fin Exterieure;
  };
  const Cas cas[] = {
      {"commit", false, Fin::Aucune, Fin::Valider},
      {"rollback", false, Fin::Aucune, Fin::Annuler},
      {"simulation committed", true, Fin::Aucune, Fin::Valider},
      {"simulation with a nested commit", true, Fin::Valider, Fin::Valider},
      {"inner commit, outer commit", false, Fin::Valider, Fin::Valider},
      {"inner commit, outer rollback", false, Fin::Valider, Fin::Annuler},
      {"inner rollback, outer commit", false, Fin::Annuler, Fin::Valider},
  };
  int numero = 0;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    ++numero;
    TJournalNotifications journal;
    std::vector<std::string> attendu;
    Ref<ITransactionBase> exterieure = P->Base->CreerTransaction(c.Simulation);
    ASSERT_TRUE(exterieure);
    const Cardinal u = CreerUtilisateur(String(u"Alice") + IntToStr(numero), String(u"alice") + IntToStr(numero));
    const Cardinal ident = Ident(Utilisateurs(), u);
    attendu.push_back(Notif("U", GM_Creation, ident));
    if (c.Interieure != Fin::Aucune) {
      Ref<ITransactionBase> interieure = exterieure->CreerTransaction();
      const Cardinal g = CreerGroupe(String(u"Profs") + IntToStr(numero));
      const std::string creation = Notif("G", GM_Creation, Ident(Groupes(), g));
      Terminer(*interieure, c.Interieure);
      if (c.Interieure == Fin::Valider) attendu.push_back(creation);
    }
    P->Service<IServiceUtilisateur>()->ModifierNom(u, String(u"Alicia") + IntToStr(numero));
    attendu.push_back(Notif("U", GM_Modification, ident));
    EXPECT_TRUE(journal.Appels.empty());
    Terminer(*exterieure, c.Exterieure);
    if (c.Exterieure == Fin::Annuler || c.Simulation) attendu.clear();
    EXPECT_EQ(journal.Appels, attendu);
  }
  // Outside any transaction a change is told at once.
  TJournalNotifications journal;
  const Cardinal bob = CreerUtilisateur(u"Bob", u"bob");
  EXPECT_EQ(journal.Appels, std::vector<std::string>{Notif("U", GM_Creation, Ident(Utilisateurs(), bob))});
}

TEST_F(ServicesEssai, TheDeliveryAtTheCommitSurvivesAFailingHandlerAndToldChangesGoAtOnce) {
  // A handler that fails on every change, registered before the others, and one that tells of a
  // group change when it hears of a user: the commit holds, the other handlers hear everything.
  struct Temoins {
    TXiGroupeUtilisateurs* Groupes;
    std::vector<bool> ArticlePresent = {};
    void Echec(TypeGenreModifBU, Cardinal, TXiUtilisateur*) { throw Exception(u"panne"); }
    void Relais(TypeGenreModifBU G, Cardinal I, TXiUtilisateur* T) {
      // The change is committed when the handlers hear of it.
      ArticlePresent.push_back(T->NumeroParIdent(I) != 0);
      if (G == GM_Creation) NotifierChangementGroupes(Groupes, GM_Modification, 4242);
    }
  } temoins{&Groupes()};
  const auto echec = TypeNotifierChangementUtilisateurs::De<&Temoins::Echec>(&temoins);
  const auto relais = TypeNotifierChangementUtilisateurs::De<&Temoins::Relais>(&temoins);
  AjouterNotifieurChangementUtilisateurs(echec);
  AjouterNotifieurChangementUtilisateurs(relais);
  TJournalNotifications journal;
  Ref<ITransactionBase> transaction = P->Base->CreerTransaction(false);
  const Cardinal a = CreerUtilisateur(u"Alice", u"alice");
  const Cardinal b = CreerUtilisateur(u"Bob", u"bob");
  EXPECT_NO_THROW(transaction->Valider());
  RetirerNotifieurChangementUtilisateurs(relais);
  RetirerNotifieurChangementUtilisateurs(echec);
  // The relay's group change comes before the journal hears of the user (it registered later).
  EXPECT_EQ(journal.Appels, (std::vector<std::string>{Notif("G", GM_Modification, 4242), Notif("U", GM_Creation, Ident(Utilisateurs(), a)),
                                                     Notif("G", GM_Modification, 4242), Notif("U", GM_Creation, Ident(Utilisateurs(), b))}));
  EXPECT_EQ(temoins.ArticlePresent, (std::vector<bool>{true, true}));
  EXPECT_TRUE(Utilisateurs().Existe(a));
  EXPECT_FALSE(P->Net->GetTransactionCourante());
}

TEST_F(ServicesEssai, OnlyTheTablesOfAnAssociatedBaseWaitForItsTransactions) {
  TJournalNotifications journal;
  std::unique_ptr<TBaseXiUTI> base;
  std::unique_ptr<TNetBaseUTI> net;
  Inst->CreerBases(2, base, net);
  TXiUtilisateur* table = base->XiUtilisateurs();
  Ref<ITransactionBase> transaction = base->CreerTransaction(false);
  ASSERT_TRUE(transaction);
  // The transaction of another base holds nothing of the fixture's base.
  NotifierChangementUtilisateurs(&Utilisateurs(), GM_Modification, 1);
  NotifierChangementUtilisateurs(table, GM_Modification, 2);
  EXPECT_EQ(journal.Appels, std::vector<std::string>{Notif("U", GM_Modification, 1)});
  transaction->Annuler();
  EXPECT_EQ(journal.Appels, std::vector<std::string>{Notif("U", GM_Modification, 1)});
  // Once the association ends, the same base notifies at once even in a transaction.
  base->AjouterObjet(new TAssociationTransactionsNotificationsBU());
  transaction = base->CreerTransaction(false);
  NotifierChangementUtilisateurs(table, GM_Modification, 3);
  EXPECT_EQ(journal.Appels, (std::vector<std::string>{Notif("U", GM_Modification, 1), Notif("U", GM_Modification, 3)}));
  transaction->Annuler();
  transaction = nullptr;
  net.reset();
  base.reset();
}
