// The connection identifiers: one counter shared by the intake's thread and the main loop, which
// never gives 0, a negative value or the controller's own identifier (0x7FFFFFFF), starts again at
// 1 past its end, and skips the identifiers still held. The server started near the end of its
// counter gives the same identifiers whether its intake or its loop accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "comm/ip/CommunicationTcpServeur.h"
#include "comm/ip/CompteurConnexions.h"
#include "platform/vcl/Application.h"
#include "tests/comm/ClientTcpEssai.h"
#include "tests/comm/CodecEssai.h"

namespace {

constexpr Integer KFin = TCompteurConnexions::IdentMax;

TEST(CompteurConnexions, PastItsEndTheCounterStartsAgainAtOneSkippingWhatIsHeld) {
  struct Cas {
    const char* Nom;
    Integer Premier;
    std::vector<Integer> Tenus;
    std::vector<Integer> Attendus;
  };
  const Cas cas[] = {
      {"from one", 1, {}, {1, 2, 3}},
      {"near the end", KFin - 1, {}, {KFin - 1, KFin, 1, 2}},
      {"at the end", KFin, {}, {KFin, 1}},
      {"held ones skipped after the wrap", KFin - 1, {1, 2, 4}, {KFin - 1, KFin, 3, 5}},
      {"a held one skipped before the end", KFin - 1, {KFin}, {KFin - 1, 1}},
      {"the controller's own identifier is no start", 0x7FFFFFFF, {}, {1, 2}},
      {"nor 0", 0, {}, {1}},
      {"nor a negative one", -5, {}, {1}},
  };
  for (const Cas& c : cas) {
    TCompteurConnexions compteur(c.Premier);
    for (Integer t : c.Tenus) compteur.Tenir(t);
    std::vector<Integer> donnes;
    for (std::size_t i = 0; i < c.Attendus.size(); ++i) {
      const Integer prochain = compteur.Prochain();
      donnes.push_back(compteur.Prendre());
      EXPECT_EQ(prochain, donnes.back()) << c.Nom;
    }
    EXPECT_EQ(donnes, c.Attendus) << c.Nom;
  }
}

TEST(CompteurConnexions, AnIdentifierGivenBackComesAgainOnlyAfterAllTheOthers) {
  TCompteurConnexions compteur(KFin);
  const Integer a = compteur.Prendre();
  compteur.Tenir(a);
  EXPECT_EQ(compteur.Prendre(), 1);
  compteur.Rendre(a);
  EXPECT_EQ(compteur.Tenus(), 0u);
  EXPECT_EQ(compteur.Prendre(), 2);
}

// Two threads taking at once around the end never get the same identifier, nor an invalid one.
TEST(CompteurConnexions, TwoThreadsTakingAtOnceGetDistinctIdentifiers) {
  TCompteurConnexions compteur(KFin - 5000);
  compteur.Tenir(7);
  std::vector<Integer> pris[2];
  std::vector<std::thread> fils;
  for (auto& p : pris)
    fils.emplace_back([&compteur, &p] {
      for (int i = 0; i < 5000; ++i) p.push_back(compteur.Prendre());
    });
  for (auto& f : fils) f.join();
  std::set<Integer> tous(pris[0].begin(), pris[0].end());
  tous.insert(pris[1].begin(), pris[1].end());
  EXPECT_EQ(tous.size(), 10000u);
  EXPECT_GE(*tous.begin(), 1);
  EXPECT_LE(*tous.rbegin(), KFin);
  EXPECT_EQ(tous.count(7), 0u);
}

// The server whose counter starts two before its end: the intake (on its own thread) and the
// main loop each give its end, then 1 and 2, in the identifier frame each connection receives.
TEST(CompteurConnexions, AServerNearTheEndOfItsCounterGivesOneAfterIt) {
  TApplication app;
  for (const bool accueil : {false, true}) {
    TCommunicationTcpServeur serveur(nullptr, KFin - 1);
    serveur.AccueilSepare = accueil;
    serveur.SurCommunicationPrete = [&serveur](Integer l, Integer d, Cardinal s, Integer) {
      serveur.EnvoyerIdentConnexion(d, l, d, s, d);
    };
    ASSERT_TRUE(serveur.Activer());
    std::vector<std::unique_ptr<essai::Client>> clients;
    for (const Integer attendu : {KFin - 1, KFin, 1, 2}) {
      clients.push_back(std::make_unique<essai::Client>(serveur.PortNum()));
      const auto m = clients.back()->Recevoir(app);
      ASSERT_TRUE(m) << accueil << " " << attendu;
      EXPECT_EQ(m->Ordre, OrdreIdentConnexion);
      essai::Octets octets;
      for (Integer v : {0, attendu, 0, attendu}) essai::AjouterU32(octets, v);
      EXPECT_EQ(m->Parametre, octets) << accueil << " " << attendu;
    }
    serveur.Desactiver(MDA_Aucun, true);
  }
}

}  // namespace
