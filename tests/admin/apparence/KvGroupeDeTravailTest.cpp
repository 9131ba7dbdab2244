// The work group that can be greyed: the shades it and its tabs give, and the colour sets it keeps
// or ignores, while its collection of groups is shown greyed and afterwards.
#include <gtest/gtest.h>

#include "admin/apparence/JeuxCouleursApplication.h"
#include "admin/apparence/KvGroupeDeTravail.h"
#include "ui/controls/onglets/Onglet.h"

namespace {

struct TGroupesEssai : TGroupesDeTravail {
  using TGroupesDeTravail::TGroupesDeTravail;
  void AvantActivation(TObjetAffichage*, bool, bool&) override {}
};

const TJeuxCouleurs KPropre{1, 2, 3, 4, 5, 6, 7, 8, u"Propre"};
const TJeuxCouleurs KNouveau{11, 12, 13, 14, 15, 16, 17, 18, u"Nouveau"};
const TJeuxCouleurs KGris{21, 22, 23, 24, 25, 26, 27, 28, u"Gris"};

class KvGroupeDeTravailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FGrisAvant = JeuCouleursGrisApplication();
    JeuCouleursGrisApplication() = KGris;
    FGroupe = Creer<TKvGroupeDeTravail>(&FGroupes, u"PRNCP");
    FGroupe->SetJeuxCouleurs(KPropre);
    FOnglet = Creer<TOnglet>(FGroupe->Onglets(), u"O");
  }
  void TearDown() override { JeuCouleursGrisApplication() = FGrisAvant; }

  // The set the group gives, and the shades of the group and of its tab taken from it.
  static void VerifierTeintes(TKvGroupeDeTravail* AGroupe, TOnglet* AOnglet, const TJeuxCouleurs& AAttendu) {
    TJeuxCouleurs jeu;
    AGroupe->GetJeuxCouleurs(jeu);
    EXPECT_EQ(jeu, AAttendu);
    EXPECT_EQ(AGroupe->GetCouleurSelection(), AAttendu.CouleurMoyen1);
    EXPECT_EQ(AGroupe->GetCouleurFond(), AAttendu.CouleurClaire);
    EXPECT_EQ(AGroupe->GetCouleurSurbrillance(), AAttendu.CouleurFoncee);
    EXPECT_EQ(AGroupe->GetCouleurBordure(), AAttendu.CouleurLight);
    EXPECT_EQ(AOnglet->GetCouleurSelection(), AAttendu.CouleurSombre);
    EXPECT_EQ(AOnglet->GetCouleurFond(), AAttendu.CouleurClaire);
  }

  TJeuxCouleurs FGrisAvant;
  TGroupesEssai FGroupes{nullptr};
  TKvGroupeDeTravail* FGroupe = nullptr;
  TOnglet* FOnglet = nullptr;
};

}  // namespace

TEST_F(KvGroupeDeTravailTest, GreyedCollectionGivesTheGreySetAndIgnoresNewSetsForGood) {
  EXPECT_EQ(FGroupe->GetGroupes(), &FGroupes);
  struct TCas {
    const char* Nom;
    bool EnGris;
    bool NouveauJeu;
    const TJeuxCouleurs* Attendu;
  };
  // In order, on the same group: greyed, a new set while greyed, ungreyed (its own set is back,
  // the one given while greyed never taken), a new set once ungreyed.
  const TCas cas[] = {
      {"normal", false, false, &KPropre},
      {"en gris", true, false, &KGris},
      {"nouveau jeu en gris", true, true, &KGris},
      {"plus en gris", false, false, &KPropre},
      {"nouveau jeu hors gris", false, true, &KNouveau},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    FGroupes.AffichageEnGris = c.EnGris;
    if (c.NouveauJeu) FGroupe->SetJeuxCouleurs(KNouveau);
    VerifierTeintes(FGroupe, FOnglet, *c.Attendu);
  }
}

TEST_F(KvGroupeDeTravailTest, WithoutCollectionOfGroupsItIsAPlainGroup) {
  // No collection at all, and a collection that is not one of groups.
  TPossede<TKvGroupeDeTravail> seul(Creer<TKvGroupeDeTravail>(u"Seul"));
  TCollectionAffichage autre(nullptr);
  TKvGroupeDeTravail* ailleurs = Creer<TKvGroupeDeTravail>(&autre, u"Ailleurs");
  FGroupes.AffichageEnGris = true;
  for (TKvGroupeDeTravail* g : {seul.get(), ailleurs}) {
    SCOPED_TRACE(std::string(g->ID().begin(), g->ID().end()));
    EXPECT_EQ(g->GetGroupes(), nullptr);
    TOnglet* onglet = Creer<TOnglet>(g->Onglets(), u"O");
    g->SetJeuxCouleurs(KNouveau);
    VerifierTeintes(g, onglet, KNouveau);
  }
}
