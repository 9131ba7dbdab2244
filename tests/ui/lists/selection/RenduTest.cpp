// A selection list over a real table on a real form, skinned in "Azur", against its reference
// picture: checked, mixed and unchecked rows, the check-all cell, the title row and the
// accumulation bar.
#include <gtest/gtest.h>

#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/selection/SelectionEssai.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/selection/QuilloPanel.h"

namespace {

// Records whose key is a multiple of 3 are mixed at first.
class TContenuRendu : public TContenuCles {
 public:
  using TContenuCles::TContenuCles;
  TypeEtatCoche GetEtatCocheInitial(TListeSelec*, int ALigne) override {
    Cardinal objet = 0;
    if (!EstLigneObjet(ALigne, objet)) return TypeEtatCoche::cEtatDecoche;
    TypeCleTest r{};
    Table->Lire(objet, &r);
    return r.Cle % 3 == 0 ? TypeEtatCoche::cEtatMixte : TypeEtatCoche::cEtatDecoche;
  }

 protected:
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

TEST(ListeSelecRendu, ACheckListOverATableInAzurMatchesItsReference) {
  TXi<TypeCleTest> table;
  TIndexComparaison_* index = CreerIndex(&table, {u"Cle"}, false);
  const std::pair<Integer, const char16_t*> fiches[] = {{4, u"Dupont"}, {1, u"Bernard"}, {3, u"Martin"},
                                                        {2, u"Petit"},  {5, u"Durand"},  {6, u"Leroy"}};
  for (const auto& [cle, nom] : fiches) table.Creer(TypeCleTest{cle, 0, true, nom});

  InstallerModuleRessources();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  TJeuxCouleurs azur;
  ASSERT_TRUE(gestion->ChercherJeuCouleurs(u"Azur", azur));
  gestion->SetJeuCouleurs(1, azur);
  TListeSelecEssai e;
  e.Fiche.SetBounds(0, 0, 250, 190);
  TListeSelec& l = *e.Liste;
  l.DefinirColonnes({0, 1}, {140, -40});
  l.DefinirLignesTitre({0});
  l.DefinirTri({u"Jour", u"Semaine"}, 1, nullptr);
  Ref<TContenuRendu> contenu(Creer<TContenuRendu>(index, std::vector<Cardinal>{4}));
  ASSERT_TRUE(l.SetContenu(contenu, OptSelecCoches));
  l.InverserCoche(4, 0);
  gestion->AppliquerSkin(&e.Fiche, 1);
  e.Montrer();
  EXPECT_EQ(l.LabelPar().Caption(), u"Cumul par : ");
  EXPECT_EQ(l.LabelTri().Caption(), u"Semaine");
  EXPECT_TRUE(l.PanelTri().Visible());
  // Record 4 (key 2, row 1) chosen at first, Durand (row 4) checked by the user, Martin and Leroy
  // (keys 3 and 6) mixed.
  EXPECT_EQ(l.Plus(), (TLignesSelec{1, 4}));
  EXPECT_EQ(l.GetEtatCoche(2), TypeEtatCoche::cEtatMixte);
  EXPECT_EQ(l.EtatGlobal(), TypeEtatCoche::cEtatMixte);
  const TBitmap image = e.Fiche.Capturer();
  EXPECT_EQ(ComparerAReference(image, "selection-liste-coches-azur.png"), "");
}

}  // namespace
