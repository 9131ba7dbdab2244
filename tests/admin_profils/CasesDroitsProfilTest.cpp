// The usage-profile editor's tables and rules: every right with a caption has a box, the layouts
// of the categories and their rows, which boxes are enabled and what a click changes.
#include "admin/profils/CasesDroitsProfil.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TypeDroitsFonctionnels Droits(std::initializer_list<int> AIndex) {
  TypeDroitsFonctionnels d{};
  for (int i : AIndex) d[std::size_t(i)] = true;
  return d;
}

std::set<int> Vrais(const TypeDroitsFonctionnels& ADroits) {
  std::set<int> v;
  for (int i = 0; i < NombreDroitsFonctionnels; ++i)
    if (ADroits[std::size_t(i)]) v.insert(i);
  return v;
}

const TypeCaseDroitProfil& CaseNommee(const std::u16string& ANom) {
  for (const TypeBoiteDroitsProfil& b : BoitesDroitsProfil)
    for (const TypeCaseDroitProfil& c : b.Cases)
      if (ANom == c.Nom) return c;
  throw std::runtime_error("no such box");
}

}  // namespace

TEST(CasesDroitsProfil, EveryRightWithACaptionHasABoxAndNamesAreUnique) {
  std::set<int> montres;
  std::set<std::u16string> noms;
  for (const TypeBoiteDroitsProfil& b : BoitesDroitsProfil) {
    EXPECT_TRUE(noms.insert(b.Nom).second);
    EXPECT_FALSE(b.Cases.empty());
    for (const TypeCaseDroitProfil& c : b.Cases) {
      EXPECT_TRUE(noms.insert(c.Nom).second);
      ASSERT_GE(c.Index, 0);
      ASSERT_LT(c.Index, NombreDroitsFonctionnels);
      EXPECT_NE(DefinitionsDroitsFonctionnels[std::size_t(c.Index)].Libelle, nullptr) << c.Index;
      montres.insert(c.Index);
    }
  }
  // Index 1 (kept as read) and 56 (the marker) have no box; every other right has one.
  for (int i = 0; i < NombreDroitsFonctionnels; ++i) EXPECT_EQ(montres.count(i) == 1, i != 1 && i != 56) << i;
  // Each category shows a box of the table.
  for (const auto& c : CategoriesCompletes) EXPECT_LT(std::size_t(c.Boite), BoitesDroitsProfil.size());
  for (const auto& c : CategoriesRestreintes) EXPECT_LT(std::size_t(c.Boite), BoitesDroitsProfil.size());
  // The two panels of the general box, and the rights that follow another.
  EXPECT_EQ(CaseNommee(u"SBActiverLesImports").Panneau, TypePanneauDroits::Modif);
  EXPECT_EQ(CaseNommee(u"SBAutoriserLettreMDP").Panneau, TypePanneauDroits::ModifEtConsult);
  EXPECT_EQ(CaseNommee(u"SBModifierCoutHoraire").IndexAssocie, 62);
  EXPECT_EQ(CaseNommee(u"CBModifierCoutHoraireSalle").IndexAssocie, 79);
}

TEST(CasesDroitsProfil, CaptionsMarkTheRightsAlsoUsedByTheSecretariat) {
  struct TCas {
    Integer Index;
    const char16_t* Attendu;
  };
  const TCas cas[] = {
      {0, u"Activer le mode Usage Exclusif"},
      {4, u"Gérer les salles pour les cours dont l'accès est limité (*)"},
      {52, u"Accéder aux plannings (*)"},
      {54, u"Accéder aux courriers et SMS"},
      {74, u"Consulter les résultats (*)"},
      {72, u"Gérer les maquettes de relevés et de bulletin de notes"},
      {56, u""},
      {81, u""},
  };
  for (const TCas& c : cas) EXPECT_EQ(LibelleCaseDroit(c.Index), c.Attendu) << c.Index;
}

TEST(CasesDroitsProfil, ARememberedCategoryGivesItsRowInEachLayoutAndBack) {
  struct TCas {
    bool Complete;
    Integer Retenue;
    Integer Ligne;
    Integer Devenue;
  };
  const TCas cas[] = {
      {true, 0, 1, 0},    {true, 11, 12, 11}, {true, 12, 1, 0},  {true, -1, 1, 0},
      {false, 0, 1, 0},   {false, 3, 4, 3},   {false, 5, 5, 5},  {false, 6, 6, 6},
      {false, 4, 1, 0},  // "Etudiants/Parents" has no row in the restricted layout
      {false, 9, 1, 0},
  };
  for (const TCas& c : cas) {
    Integer categorie = c.Retenue;
    EXPECT_EQ(LigneDeCategorie(c.Complete, categorie), c.Ligne) << c.Complete << " " << c.Retenue;
    EXPECT_EQ(categorie, c.Devenue) << c.Complete << " " << c.Retenue;
  }
  for (Integer ligne = 1; ligne <= 12; ++ligne) EXPECT_EQ(CategorieDeLigne(true, ligne), ligne - 1);
  const Integer restreintes[] = {0, 1, 2, 3, 5, 6, 1, 1};
  for (Integer ligne = 1; ligne <= 8; ++ligne) EXPECT_EQ(CategorieDeLigne(false, ligne), restreintes[ligne - 1]) << ligne;
  EXPECT_EQ(CategorieDeLigne(false, 9), 0);
  EXPECT_EQ(CategorieDeLigne(true, 13), 0);
}

TEST(CasesDroitsProfil, SomeBoxesAreEnabledOnlyWithTheRightTheyDependOn) {
  struct TCas {
    Integer Index;
    std::initializer_list<int> Droits;
    bool Modifiable;
    bool Activee;
  };
  const TCas cas[] = {
      {12, {}, true, true},     {12, {}, false, false},   {9, {}, true, false},    {9, {5}, true, true},
      {6, {5}, false, false},   {33, {}, true, false},    {34, {0}, true, true},   {58, {57}, true, true},
      {58, {0, 5}, true, false}, {57, {}, true, true},
  };
  for (const TCas& c : cas) EXPECT_EQ(CaseDroitActivee(c.Index, Droits(c.Droits), c.Modifiable), c.Activee) << c.Index;
}

TEST(CasesDroitsProfil, AClickChangesTheRightWithItsCompanions) {
  struct TCas {
    const char16_t* Case;
    bool Etat;
    std::initializer_list<int> Avant;
    std::initializer_list<int> Apres;
    bool Change;
  };
  const TCas cas[] = {
      {u"SBActiverUsageExclusif1", false, {0, 33, 34, 52}, {52}, true},
      {u"SBActiverUsageExclusif1", true, {52}, {0, 52}, true},
      {u"SBConsulterEnseignant1", false, {5, 6, 9, 52}, {52}, true},
      {u"SBCreationDemandeReservation", false, {57, 58, 52}, {52}, true},
      {u"SBModifierCoutHoraire", true, {52}, {52, 62, 63}, true},
      {u"SBModifierCoutHoraire", false, {52, 62, 63}, {52}, true},
      {u"CBModifierCoutHoraireSalle", true, {52}, {52, 79, 80}, true},
      {u"SBCreerMatiere1", true, {12, 52}, {12, 52}, false},
  };
  for (const TCas& c : cas) {
    TypeDroitsFonctionnels d = Droits(c.Avant);
    bool recocher = true;
    EXPECT_EQ(BasculerCaseDroit(CaseNommee(c.Case), c.Etat, true, d, recocher), c.Change);
    EXPECT_EQ(Vrais(d), std::set<int>(c.Apres)) << std::string(c.Case, c.Case + 4);
    EXPECT_FALSE(recocher);
  }
}

TEST(CasesDroitsProfil, AModifiableProfileKeepsAtLeastOneAccessRight) {
  struct TCas {
    const char16_t* Case;
    bool Etat;
    std::initializer_list<int> Avant;
    bool AccesPlanningsActive;
    std::initializer_list<int> Apres;
    bool Recocher;
  };
  const TCas cas[] = {
      // The only access right cannot be taken away.
      {u"SBAutoriserAccesPlanning", false, {52}, true, {52}, true},
      // Another one held: it goes.
      {u"SBAutoriserAccesPlanning", false, {51, 52}, true, {51}, false},
      // Checking is always accepted.
      {u"SBAutoriserAccesStage", true, {}, true, {55}, false},
      // "Lettre MDP" under the same rule.
      {u"SBAutoriserLettreMDP", false, {75}, true, {75, 52}, true},
      {u"SBAutoriserLettreMDP", false, {75, 53}, true, {53}, false},
      // A profile read without any access right gets "Accéder aux plannings" at the first click...
      {u"SBActiverImpressions1", true, {}, true, {41}, false},
      {u"SBAutoriserLettreMDP", true, {}, true, {75, 52}, false},
      // ...unless that box is disabled.
      {u"SBAutoriserLettreMDP", true, {}, false, {75}, false},
      {u"SBAutoriserAccesAbsences", false, {51}, false, {51}, true},
  };
  for (const TCas& c : cas) {
    TypeDroitsFonctionnels d = Droits(c.Avant);
    bool recocher = false;
    BasculerCaseDroit(CaseNommee(c.Case), c.Etat, c.AccesPlanningsActive, d, recocher);
    EXPECT_EQ(Vrais(d), std::set<int>(c.Apres)) << std::string(c.Case, c.Case + 6) << c.Etat;
    EXPECT_EQ(recocher, c.Recocher);
  }
}

// The journal names each right a change touched, companions included, by its caption, with its
// old and new value; a right without caption by its number; nothing when nothing changed.
TEST(CasesDroitsProfil, AChangeNamesEachRightWithItsOldAndNewValue) {
  const struct {
    std::initializer_list<int> Avant;
    std::initializer_list<int> Apres;
    const char16_t* Attendu;
  } cas[] = {
      {{52}, {52}, u""},
      {{52}, {0, 52}, u"Activer le mode Usage Exclusif : non → oui"},
      {{0, 33, 34, 52}, {52},
       u"Activer le mode Usage Exclusif : oui → non; Lancer le placement automatique : oui → non; "
       u"Répartir les cours dans les salles : oui → non"},
      {{1, 52}, {52}, u"droit n°1 : oui → non"},
  };
  for (const auto& c : cas) EXPECT_EQ(DecrireModificationsDroits(Droits(c.Avant), Droits(c.Apres)), String(c.Attendu));
}
