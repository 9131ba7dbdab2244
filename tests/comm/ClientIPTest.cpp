// The connected and present client tables.
#include <gtest/gtest.h>

#include "comm/ip/ClientIP.h"
#include "comm/ip/CommunicationIpOrdres.h"

namespace {

// The address is the same for every client, so the port alone makes two of them differ by address.
TypeClientIP ClientTable(Integer AIdent, Integer AParent, Word APort) {
  TypeClientIP c;
  c.IdentConnexion = AIdent;
  c.IdentConnexionParent = AParent;
  c.Adresse = AdresseIPv4("127.0.0.1", APort);
  return c;
}

TEST(ClientIP, PresentClientsAreUniqueByAddressConnectedOnesAreNot) {
  TXiClientPresent presents;
  EXPECT_TRUE(presents.Ajouter(ClientTable(1, 1, 500)));
  // Refused for its address although the identifier is new; the next one is refused for its
  // identifier although the port is new.
  EXPECT_FALSE(presents.Ajouter(ClientTable(2, 2, 500)));
  EXPECT_FALSE(presents.Ajouter(ClientTable(1, 1, 501)));
  EXPECT_EQ(presents.Count(), 1u);
  TXiClientConnecte connectes;
  EXPECT_TRUE(connectes.Ajouter(ClientTable(1, 1, 500)));
  EXPECT_TRUE(connectes.Ajouter(ClientTable(2, 2, 500)));
  ASSERT_NE(connectes.TrouverDAdresse(AdresseIPv4("127.0.0.1", 500)), nullptr);
  EXPECT_EQ(connectes.TrouverDAdresse(AdresseIPv4("127.0.0.1", 501)), nullptr);
}

TEST(ClientIP, RelayedClientsExcludeTheRelayAndUsersAreFoundWhateverTheIdentifier) {
  TXiClientConnecte t;
  t.Ajouter(ClientTable(1, 1, 1));
  // Clients 2 and 4 name 1 as their parent and share port 0, which this table accepts. Clients 1
  // and 3 are their own parent, hence left out of their own lists.
  t.Ajouter(ClientTable(2, 1, 0));
  t.Ajouter(ClientTable(3, 3, 2));
  t.Ajouter(ClientTable(4, 1, 0));
  EXPECT_EQ(t.ClientsRelayes(1), (std::vector<Integer>{2, 4}));
  EXPECT_TRUE(t.ClientsRelayes(3).empty());
  // The pointer gives the entry held in the table, so the later searches see these changes.
  t.TrouverDIdent(4)->GenreUtilisateur = 2;
  t.TrouverDIdent(4)->IdentUtilisateur = 77;
  ASSERT_NE(t.TrouverDUtilisateur(2, 77), nullptr);
  EXPECT_EQ(t.TrouverDUtilisateur(2, 77)->IdentConnexion, 4);
  // The kind must match as well as the user's identifier.
  EXPECT_EQ(t.TrouverDUtilisateur(1, 77), nullptr);
  t.TrouverDIdent(3)->IdentConnexionServeur = 9;
  EXPECT_EQ(t.TrouverDIdentServeur(9)->IdentConnexion, 3);
}

}  // namespace
