// Partial sending of a table datum: only the articles of its set are written, and the header
// counts exactly the entries written.
#include <gtest/gtest.h>

#include "tests/store/NetBaseTest.h"

namespace {

// Sends a base through a memory stream and back to see which articles a partial sending lets
// through. Ecrire produces the bytes, CodesLus loads them into a new base and returns the group
// codes found, and the test compares those codes as the set of the datum changes.
TNetFormatterClass Classe() { return TNetDatabaseFormatter::StaticClasse(); }

TBytes Ecrire(TBaseNetTest& ABase) {
  TMemoryStream flux;
  auto f = Classe()->CreerSurFlux(&flux, &ABase);
  f->EcrireEnteteEtParametres();
  // A null result means the datum was written, so any error fails the test here.
  for (Integer i = 0; i < ABase.NombreNetDonnees(); ++i) EXPECT_FALSE(f->EcrireNetDonnee(ABase.GetNetDonnee(i), ABase.NomNetDonnee(i)));
  return flux.Bytes();
}

std::vector<Integer> CodesLus(const TBytes& AOctets) {
  TBaseNetTest lue(Classe(), 1);
  TMemoryStream flux(AOctets);
  auto f = Classe()->CreerSurFlux(&flux, &lue);
  // The context is the receiving base itself, set before the header and the data are read.
  f->SetContexteSerialisation(Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(&lue)));
  f->LireEnteteEtParametres();
  while (f->EstSectionDATA()) EXPECT_FALSE(f->LireNetDonnee());
  std::vector<Integer> codes;
  for (Cardinal n : lue.Table(0).ListeNumeros()) {
    TypeGroupeTest g{};
    lue.Table(0).Lire(n, &g);
    codes.push_back(g.Code);
  }
  return codes;
}

TEST(EnvoiPartiel, SeulsLesArticlesDeLEnsembleSontEcrits) {
  TBaseNetTest base(Classe(), 1);
  for (Integer c : {10, 20, 30}) {
    TypeGroupeTest g{0, c, u"g"};
    base.Table(0).CreerArticle(&g);
  }
  TNetXiTrans* xi = base.Donnee(0);
  xi->SetEnvoiPartiel(true);
  EXPECT_EQ(CodesLus(Ecrire(base)), std::vector<Integer>{}) << "an empty set writes N = 0 and no entry";

  // The set holds article numbers, not codes: 1 and 3 stand for the groups of codes 10 and 30.
  xi->EnsembleEnvoiPartiel() = {3, 1, 99};  // 99: no such article, neither written nor counted
  EXPECT_EQ(CodesLus(Ecrire(base)), (std::vector<Integer>{10, 30}));

  xi->SetEnvoiPartiel(false);
  // Turning partial sending off also empties the set, and the next writing takes in all three
  // articles again.
  EXPECT_TRUE(xi->EnsembleEnvoiPartiel().empty());
  EXPECT_EQ(CodesLus(Ecrire(base)), (std::vector<Integer>{10, 20, 30}));
}

}  // namespace
