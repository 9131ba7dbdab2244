// The change notifier hub: order of the calls, removal by routine, handlers registered twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "userbase/notification/NotificationChangementsBU.h"

namespace {

// Shared by all subscribers, so that the order of calls across objects can be read in one list;
// emptied before each test.
std::vector<std::string> gAppels;

// Each entry names the object, then the routine, and for the first routine the kind and the
// identifier too: "a/un/2/9" is object a, a deletion (2), record 9.
struct Abonne {
  std::string Nom;
  void Un(TypeGenreModifBU AGenre, Cardinal AIdent, TXiUtilisateur*) {
    gAppels.push_back(Nom + "/un/" + std::to_string(AGenre) + "/" + std::to_string(AIdent));
  }
  void Deux(TypeGenreModifBU, Cardinal, TXiUtilisateur*) { gAppels.push_back(Nom + "/deux"); }
};

using H = TypeNotifierChangementUtilisateurs;

struct Hub : ::testing::Test {
  void SetUp() override { gAppels.clear(); }
  void TearDown() override {
    // Leaves the process-wide list as it was.
    for (int i = 0; i < 8 && NombreNotifieursChangementUtilisateurs() > Avant; ++i) {
      // Removal goes by routine and ignores the object, so passing A also takes off what B and C
      // registered. A removal that finds nothing is harmless, and the bound of 8 turns ends the
      // loop even if the count never comes down.
      RetirerNotifieurChangementUtilisateurs(H::De<&Abonne::Un>(&A));
      RetirerNotifieurChangementUtilisateurs(H::De<&Abonne::Deux>(&A));
    }
  }
  // Taken when the fixture is built, before the test adds anything, so handlers registered
  // elsewhere in the process are not counted as the test's own.
  std::size_t Avant = NombreNotifieursChangementUtilisateurs();
  Abonne A{"a"}, B{"b"}, C{"c"};
};

}  // namespace

TEST_F(Hub, NotifiesInOrderAndRemovesTheFirstPairOfARoutine) {
  NotifierChangementUtilisateurs(nullptr, GM_Creation, 1);  // nothing registered here
  EXPECT_TRUE(gAppels.empty());
  AjouterNotifieurChangementUtilisateurs(H::De<&Abonne::Un>(&A));
  AjouterNotifieurChangementUtilisateurs(H::De<&Abonne::Deux>(&B));
  AjouterNotifieurChangementUtilisateurs(H::De<&Abonne::Un>(&C));
  NotifierChangementUtilisateurs(nullptr, GM_Suppression, 9);
  EXPECT_EQ(gAppels, (std::vector<std::string>{"a/un/2/9", "b/deux", "c/un/2/9"}));
  // Same routine, another object: the first registered goes.
  gAppels.clear();
  // C is passed, yet it is A's registration that goes, being the first with this routine; C still
  // answers below.
  RetirerNotifieurChangementUtilisateurs(H::De<&Abonne::Un>(&C));
  NotifierChangementUtilisateurs(nullptr, GM_Modification, 4);
  EXPECT_EQ(gAppels, (std::vector<std::string>{"b/deux", "c/un/1/4"}));
  // A routine never added changes nothing; one added twice is called twice.
  gAppels.clear();
  RetirerNotifieurChangementGroupes(TypeNotifierChangementGroupesUtilisateurs{});
  AjouterNotifieurChangementUtilisateurs(H::De<&Abonne::Deux>(&B));
  NotifierChangementUtilisateurs(nullptr, GM_Creation, 1);
  EXPECT_EQ(gAppels, (std::vector<std::string>{"b/deux", "c/un/0/1", "b/deux"}));
  // B's second routine was registered twice and needs two removals to bring the count back.
  RetirerNotifieurChangementUtilisateurs(H::De<&Abonne::Deux>(&B));
  RetirerNotifieurChangementUtilisateurs(H::De<&Abonne::Deux>(&B));
  RetirerNotifieurChangementUtilisateurs(H::De<&Abonne::Un>(&C));
  EXPECT_EQ(NombreNotifieursChangementUtilisateurs(), Avant);
}

TEST_F(Hub, ASilencedTableReachesNoHandlerUntilEverySilenceEnds) {
  AjouterNotifieurChangementUtilisateurs(H::De<&Abonne::Un>(&A));
  auto* copie = reinterpret_cast<TXiUtilisateur*>(&B);  // only compared, never used
  auto* vivante = reinterpret_cast<TXiUtilisateur*>(&C);
  {
    // Silences are counted per table. This object opens the first and the next call a second; the
    // restoring call below ends one, so event 3 is still lost, and the end of the block ends the
    // other. Only events 2, from another table, and 4, after the block, arrive.
    TSilenceNotificationsBU silence({copie});
    SilencierNotificationsTable(copie);  // nested
    NotifierChangementUtilisateurs(copie, GM_Creation, 1);
    NotifierChangementUtilisateurs(vivante, GM_Creation, 2);
    RetablirNotificationsTable(copie);
    NotifierChangementUtilisateurs(copie, GM_Creation, 3);
    EXPECT_TRUE(NotificationsTableSilencieuses(copie));
  }
  EXPECT_FALSE(NotificationsTableSilencieuses(copie));
  NotifierChangementUtilisateurs(copie, GM_Suppression, 4);
  EXPECT_EQ(gAppels, (std::vector<std::string>{"a/un/0/2", "a/un/2/4"}));
  RetirerNotifieurChangementUtilisateurs(H::De<&Abonne::Un>(&A));
}
