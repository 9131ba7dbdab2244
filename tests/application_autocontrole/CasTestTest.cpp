// The small check framework: outcomes, the tear-down's part, the textual report.
#include <gtest/gtest.h>

#include "application/autocontrole/CasTest.h"
#include "foundation/support/String.h"

namespace {

// Seven checks are registered in the constructor, and both the results and the report follow that
// order. The checks and the tear-down share Journal and EchecTearDown, so one instance must serve
// the whole run.
class TCasEssai : public TCasTest {
 public:
  std::vector<std::string> Journal;
  // Armed by a check's body and consumed by the TearDown that follows it.
  bool EchecTearDown = false;
  TCasEssai() : TCasTest(u"TCasEssai") {
    Recenser(u"Reussit", [this] { Journal.push_back("reussit"); Check(true, u"jamais"); });
    Recenser(u"Echoue", [] { Check(1 + 1 == 3, u"deux et un"); });
    Recenser(u"Leve", [] { throw EConvertError(u"valeur illisible"); });
    // A std::runtime_error is not an exception of the framework, yet it must end as a failure
    // carrying its own text.
    Recenser(u"LeveAutreChose", [] { throw std::runtime_error("hors cadre"); });
    Recenser(u"PasEncore", [] { NonImplemente(); });
    Recenser(u"EchoueEtNettoieMal", [this] {
      // Set before Fail, so the tear-down sees it even if Fail leaves the body.
      EchecTearDown = true;
      Fail(u"premier");
    });
    Recenser(u"NettoieMal", [this] { EchecTearDown = true; });
  }

 protected:
  void SetUp() override { Journal.push_back("setup"); }
  void TearDown() override {
    Journal.push_back("teardown");
    if (EchecTearDown) {
      // Cleared before Fail, so that this failure stays with the check that armed it and does not
      // spread to later ones.
      EchecTearDown = false;
      Fail(u"Problème nettoyage au TearDown");
    }
  }
};

std::string Texte(TMemStreamStorage& AStorage) {
  const TBytes& b = AStorage.Memoire().Bytes();
  return std::string(b.begin(), b.end());
}

}  // namespace

TEST(CasTest, EachCheckRunsBetweenSetUpAndTearDownAndEndsWithItsOutcome) {
  TSuiteTests suite{u"Suite", {}};
  suite.Cas.push_back(std::make_unique<TCasEssai>());
  // The suite owns the case, so this reference lives as long as suite; the cast gives access to
  // Journal.
  auto& cas = static_cast<TCasEssai&>(*suite.Cas[0]);
  TMemStreamStorage sortie;
  const TBilanTests bilan = TLanceurTexteTests::Executer(suite, &sortie);
  struct Attendu {
    const char* Nom;
    TypeIssueTest Issue;
    const char* Message;
  };
  // Matched by index with the results, so the rows must keep the order of registration.
  const Attendu attendus[] = {
      {"Reussit", TypeIssueTest::Reussi, ""},
      {"Echoue", TypeIssueTest::Echec, "deux et un"},
      {"Leve", TypeIssueTest::Echec, "valeur illisible"},
      {"LeveAutreChose", TypeIssueTest::Echec, "hors cadre"},
      {"PasEncore", TypeIssueTest::NonImplemente, ""},
      {"EchoueEtNettoieMal", TypeIssueTest::Echec, "premier\nProblème nettoyage au TearDown"},
      {"NettoieMal", TypeIssueTest::Echec, "Problème nettoyage au TearDown"},
  };
  // Fatal on a mismatch, since the loop indexes the results by the size of this table.
  ASSERT_EQ(bilan.Resultats.size(), std::size(attendus));
  for (std::size_t i = 0; i < std::size(attendus); ++i) {
    const TResultatTest& r = bilan.Resultats[i];
    EXPECT_EQ(Utf8Encode(r.Nom), attendus[i].Nom);
    EXPECT_EQ(Utf8Encode(r.Chemin), std::string("Suite.TCasEssai.") + attendus[i].Nom);
    EXPECT_EQ(r.Issue, attendus[i].Issue) << attendus[i].Nom;
    EXPECT_EQ(Utf8Encode(r.Message), attendus[i].Message) << attendus[i].Nom;
  }
  // Set-up and tear-down around every check, the tear-down whatever the check did.
  EXPECT_EQ(cas.Journal.size(), 2 * std::size(attendus) + 1);
  // The total above is 2 * 7 + 1 = 15: seven set-ups, seven tear-downs and the one entry that
  // Reussit adds itself.
  EXPECT_EQ(cas.Journal[0], "setup");
  EXPECT_EQ(cas.Journal[1], "reussit");
  EXPECT_EQ(cas.Journal.back(), "teardown");
  EXPECT_EQ(bilan.Nombre(TypeIssueTest::Reussi), 1);
  EXPECT_EQ(bilan.Nombre(TypeIssueTest::Echec), 5);
  EXPECT_EQ(bilan.Nombre(TypeIssueTest::NonImplemente), 1);

  // The report: a line per check, the totals, the failures by path, the checks not implemented
  // apart (never among the failures).
  const std::string rapport = Texte(sortie);
  // Report lines end in \r\n, but the line feed joining two failure messages of one check stays a
  // bare \n. The comparison is on UTF-8 bytes.
  EXPECT_EQ(rapport,
            "Suite\r\n"
            "  TCasEssai\r\n"
            "    Reussit : OK\r\n"
            "    Echoue : ECHEC\r\n"
            "    Leve : ECHEC\r\n"
            "    LeveAutreChose : ECHEC\r\n"
            "    PasEncore : NON IMPLEMENTE\r\n"
            "    EchoueEtNettoieMal : ECHEC\r\n"
            "    NettoieMal : ECHEC\r\n"
            "7 tests : 1 réussis, 5 échecs, 1 non implémentés\r\n"
            "Échecs :\r\n"
            "  Suite.TCasEssai.Echoue : deux et un\r\n"
            "  Suite.TCasEssai.Leve : valeur illisible\r\n"
            "  Suite.TCasEssai.LeveAutreChose : hors cadre\r\n"
            "  Suite.TCasEssai.EchoueEtNettoieMal : premier\nProblème nettoyage au TearDown\r\n"
            "  Suite.TCasEssai.NettoieMal : Problème nettoyage au TearDown\r\n"
            "Non implémentés :\r\n"
            "  Suite.TCasEssai.PasEncore\r\n");
}
