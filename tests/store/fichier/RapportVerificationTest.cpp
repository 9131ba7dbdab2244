// Verification reports and options: a list of article numbers travels as the Idents of its
// table's datum and comes back as the numbers of the reading base; Nettoyer keeps live articles.
#include <gtest/gtest.h>

#include "foundation/serialisation/FormatSerialisation.h"
#include "tests/foundation/FormateurTestUtil.h"
#include "tests/store/fichier/BaseFichierTest.h"

namespace {

Cardinal CreerGroupe(TTableGroupes& ATable, Integer ACode) {
  TypeGroupeTest g{0, ACode, u"g"};
  return ATable.CreerArticle(&g);
}

TEST(RapportVerification, UneListeNettoyeeNeGardeQueLesArticlesVivantsTriesSansDoublon) {
  auto base = NouvelleBase(1);
  base->SetVersion({1, 2, 3, 0}, false);
  auto* donnee = dynamic_cast<TNetXi*>(base->GetNetDonneeParNom(u"TABLEA"));
  ASSERT_NE(donnee, nullptr);
  std::vector<Cardinal> n;
  for (Integer c = 1; c <= 5; ++c) n.push_back(CreerGroupe(base->Table(0), c));
  Ref<TRapportVerificationListeNumeros> rapport(Creer<TRapportVerificationListeNumeros>(u"ORPHELINS", donnee));
  rapport->Numeros() = {n[4], n[2], n[4], 0, 777};
  base->Table(0).SupprimerArticle(n[2]);
  rapport->Nettoyer();
  EXPECT_EQ(rapport->Numeros(), std::vector<Cardinal>{n[4]});
}

TEST(RapportVerification, UneListeVoyageParIdentsEtRevientAuxNumerosDeLaBaseQuiLaLit) {
  auto ecrivant = NouvelleBase(1);
  ecrivant->SetVersion({1, 2, 3, 0}, false);
  std::vector<Cardinal> n;
  for (Integer c = 1; c <= 3; ++c) n.push_back(CreerGroupe(ecrivant->Table(0), c));
  Ref<TRapportVerificationListeNumeros> rapport(
      Creer<TRapportVerificationListeNumeros>(u"DOUBLONS", dynamic_cast<TNetXi*>(ecrivant->GetNetDonneeParNom(u"TABLEA"))));
  rapport->Numeros() = {n[0], n[2]};
  essai::Formateur<TBinaryFormatter> ecrivain;
  ecrivain->SetContexteSerialisation(Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(ecrivant.get())));
  ecrivain->EcrireObjet(rapport.get(), TFSTout::Classe());

  // The reading base holds the same articles under other numbers, and lacks the first one.
  auto lisant = NouvelleBase(1);
  lisant->SetVersion({1, 2, 3, 0}, false);
  const Cardinal intrus = CreerGroupe(lisant->Table(0), 50);
  std::vector<Cardinal> m;
  for (Integer c = 1; c <= 3; ++c) m.push_back(CreerGroupe(lisant->Table(0), c));
  lisant->Table(0).SupprimerArticle(intrus);
  // The writer's first article has an Ident the reader no longer holds; its third one has the
  // Ident of the reader's second article.
  const Cardinal identPremier = ecrivant->Table(0).IdentParNumero(n[0]);
  const Cardinal identTroisieme = ecrivant->Table(0).IdentParNumero(n[2]);
  auto lecteur = essai::Formateur<TBinaryFormatter>::Lecteur(ecrivain.Octets());
  lecteur->SetContexteSerialisation(Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(lisant.get())));
  Ref<TRapportVerificationListeNumeros> lu =
      Ref<TRapportVerificationListeNumeros>::Adopt(lecteur->LireObjetDe<TRapportVerificationListeNumeros>(TFSTout::Classe()));
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->Nom(), u"DOUBLONS");
  EXPECT_EQ(lu->Donnee(), lisant->GetNetDonneeParNom(u"TABLEA"));
  ASSERT_EQ(lisant->Table(0).NumeroParIdent(identPremier), 0u);
  ASSERT_EQ(lisant->Table(0).NumeroParIdent(identTroisieme), m[1]);
  EXPECT_EQ(lu->Numeros(), std::vector<Cardinal>{m[1]}) << "by Ident; an Ident the reader lacks gives no number";

  // A count beyond the bytes is refused before anything is reserved.
  TBytes octets = ecrivain.Octets();
  octets[octets.size() - 12] = 0xFF;
  octets[octets.size() - 9] = 0x7F;
  auto faux = essai::Formateur<TBinaryFormatter>::Lecteur(octets);
  faux->SetContexteSerialisation(Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(lisant.get())));
  EXPECT_THROW(faux->LireObjetDe<TRapportVerificationListeNumeros>(TFSTout::Classe()), EReadError);
}

TEST(OptionsVerification, LesRapportsNeSontDonnesParNomQuAvecLOption0x10) {
  Ref<TRapportVerification> a(Creer<TRapportVerification>(u"A"));
  const Ref<IOptionsVerification> avec = CreerOptionsVerification(0x04, {a});
  EXPECT_EQ(avec->GetOptions(), 0x14) << "reports given: bit 0x10 set";
  EXPECT_EQ(avec->GetRapport(u"A").get(), a.get());
  EXPECT_FALSE(avec->GetRapport(u"B"));
  const Ref<IOptionsVerification> sans = CreerOptionsVerification(0x4C);
  EXPECT_EQ(sans->GetOptions(), 0x4C);
  EXPECT_FALSE(sans->GetRapport(u"A"));
  sans->SetOptions2(3);
  EXPECT_EQ(sans->GetOptions2(), 3);
}

}  // namespace
