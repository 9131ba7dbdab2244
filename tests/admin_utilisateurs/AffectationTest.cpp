// The assignment screen over a real user base, offscreen: which plannings an administrator sees,
// the right-hand list for exactly one planning, its profile and user lines, the drop on a profile
// with the administration rule, a click on a profile line opening the user dialog, the removal,
// and a list that the connected user may not edit.
#include <gtest/gtest.h>

#include "admin/utilisateurs/ContenuSelecSV_Utilisateurs.h"
#include "admin/utilisateurs/FicheListesAffectationUtilisateurs.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/admin_utilisateurs/UtilisateursEssai.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/lists/selection/FrameSelec.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"

using namespace essai;

namespace {

// Runs the assignment screen and its list content against the same starting state: two plannings,
// with three users placed in the "Profs" profile of PLAN_A, the third barred from becoming
// administrator. A test picks the connected user, selects plannings by rank, then clicks or calls
// the list content directly. Results are read back from the assignment table as well as from the
// list. Rows are looked up by kind and reference, and looked up again after a change, because a
// user who changes profile also changes row.
class Affectation : public UtilisateursEssai {
 protected:
  void SetUp() override {
    UtilisateursEssai::SetUp();
    PlanA = CreerServeur(u"PLAN_A");
    PlanB = CreerServeur(u"PLAN_B");
    Admin = Base().XiGroupes()->NumeroGroupeAdministration();
    Profs = CreerGroupe(u"Profs");
    for (const char16_t* login : {u"alain", u"berthe", u"colin"}) Personnes.push_back(CreerUtilisateur(login, login));
    // The drop test needs this difference: the first two users may enter the administration
    // profile, and the third must be refused.
    Service<IServiceUtilisateur>()->ModifierAdminPotentiel(Personnes[2], false);
    for (Cardinal p : Personnes) Affecter(p, Profs, PlanA);
  }
  void TearDown() override {
    // The screen holds a raw pointer to Connecte and was created on Hote, so it goes before the
    // shared teardown runs.
    FFicheAffectation.reset();
    UtilisateursEssai::TearDown();
  }
  // A second call replaces the screen, so a reference returned earlier dangles. The number is
  // written into Connecte before the screen is made, so that the screen is built for the right
  // user.
  TFicheListesAffectationUtilisateurs& FicheAffectation(Cardinal AConnecte) {
    Connecte->Numero = AConnecte;
    FFicheAffectation = CreerKvFrame<TFicheListesAffectationUtilisateurs>(&Hote);
    FFicheAffectation->SetBounds(0, 0, Hote.ClientWidth(), Hote.ClientHeight());
    FFicheAffectation->SetUtilisateurConnecte(Connecte.get());
    return *FFicheAffectation;
  }
  // The second list, the ranks to take out, is empty, so this adds to the selection: after {0, 1},
  // a call with {0} still leaves both selected. The handler is called by hand so that the
  // right-hand side follows the new selection.
  void Selectionner(TFicheListesAffectationUtilisateurs& AFiche, const std::vector<int>& ARangs) {
    AFiche.ListePlannings().SetSelectionPlusMoins(ARangs, {});
    AFiche.SelectionModifiee(&AFiche.ListePlannings());
  }
  // The row of the line of that kind and reference, -1 when none.
  static int Rang(TContenuSelecSV_Utilisateurs& AContenu, int AGenre, Cardinal ARef) {
    // Kind 1 is a profile line and kind 2 a user line; the kind must match too, since a profile
    // and a user may carry the same number. Ranks count from 0 without the grid's fixed rows, and
    // a null line is skipped.
    for (int i = 0; i < AContenu.NbLignesAffichees(); ++i)
      if (const auto* l = AContenu.LigneDeRang(i); l != nullptr && l->GenreLigne == AGenre && l->NumeroRef == ARef) return i;
    return -1;
  }
  Cardinal Groupe(Cardinal AUtilisateur, Cardinal AServeur) {
    TypeAffectationUtilisateur a{};
    // 0 stands for no assignment in that planning, which is how the removal test recognises a
    // dropped line.
    return Base().XiAffectations()->ChercherEtLireAffectation(AUtilisateur, AServeur, a) ? a.NumeroGroupeUtilisateurs : 0;
  }
  Cardinal PlanA = 0, PlanB = 0, Admin = 0, Profs = 0;
  std::vector<Cardinal> Personnes;
  std::unique_ptr<TFicheListesAffectationUtilisateurs> FFicheAffectation;
};

}  // namespace

TEST_F(Affectation, EachAdministratorSeesOnlyThePlanningsHeAdministers) {
  // This user administers PLAN_B and has no assignment in PLAN_A, so exactly one planning must
  // show.
  const Cardinal designe = CreerPotentiel(u"Designe", u"designe");
  Affecter(designe, Admin, PlanB);
  const Cardinal simple = CreerUtilisateur(u"Simple", u"simple");
  Service<IServiceUtilisateur>()->ModifierAdminPotentiel(simple, false);
  struct TCas {
    Cardinal Connecte;
    std::vector<Cardinal> Plannings;
  };
  // Visibility comes from belonging to the administration profile of a planning. Personnes[0] is
  // assigned in PLAN_A, but through "Profs", so he sees nothing, just like the user with no
  // assignment at all. The supervisor sees both plannings without being assigned to either.
  for (const TCas& c : {TCas{Spr, {PlanA, PlanB}}, TCas{designe, {PlanB}}, TCas{simple, {}}, TCas{Personnes[0], {}}}) {
    TFicheListesAffectationUtilisateurs& fiche = FicheAffectation(c.Connecte);
    EXPECT_EQ(fiche.ServeursAffiches(), c.Plannings) << c.Connecte;
  }
}

TEST_F(Affectation, TheAssignmentListShowsForExactlyOnePlanning) {
  TFicheListesAffectationUtilisateurs& fiche = FicheAffectation(Spr);
  EXPECT_EQ(fiche.PanelDroit().Caption(), u"Sélectionnez un planning");
  EXPECT_EQ(fiche.PanelTitreUtilisateurs().Caption(), u" Affectation des utilisateurs dans les profils");
  EXPECT_EQ(fiche.ContenuAffectations(), nullptr);
  // Two plannings are as good as none for the list: the prompt stays and the list is hidden,
  // although the title already names the first of the two.
  Selectionner(fiche, {0, 1});
  EXPECT_EQ(fiche.ServeursSelectionnes().size(), 2u);
  EXPECT_EQ(fiche.PanelDroit().Caption(), u"Sélectionnez un planning");
  EXPECT_FALSE(fiche.ListeAffectations().Visible());
  EXPECT_EQ(fiche.PanelTitreUtilisateurs().Caption(), u" PLAN_A : Affectation des utilisateurs dans les profils");
  Selectionner(fiche, {0});
  // Selectionner does not take anything out, so rank 1 is still selected here; it is removed
  // explicitly and the handler run again to reach exactly one planning.
  fiche.ListePlannings().SetSelectionPlusMoins({0}, {1});
  fiche.SelectionModifiee(&fiche.ListePlannings());
  ASSERT_EQ(fiche.ServeursSelectionnes(), std::vector<Cardinal>{PlanA});
  ASSERT_NE(fiche.ContenuAffectations(), nullptr);
  EXPECT_EQ(fiche.PanelDroit().Caption(), u"");
  // Every profile, and under "Profs" its three users; neither the supervisor nor the guest.
  TContenuSelecSV_Utilisateurs& contenu = *fiche.ContenuAffectations();
  EXPECT_TRUE(contenu.Editable());
  // Profiles without users must have a line too, since they are the targets on which users are
  // dropped.
  for (Cardinal g : Base().XiGroupes()->ListeNumeros()) EXPECT_GE(Rang(contenu, 1, g), 0) << g;
  const int profs = Rang(contenu, 1, Profs);
  // The users follow their profile line directly in login order, which is also the order of their
  // creation here: alain at profs + 1, berthe at profs + 2, colin at profs + 3.
  for (std::size_t i = 0; i < Personnes.size(); ++i) EXPECT_EQ(Rang(contenu, 2, Personnes[i]), profs + 1 + int(i));
  EXPECT_EQ(Rang(contenu, 2, Spr), -1);
  EXPECT_EQ(Rang(contenu, 2, Utilisateurs().NumeroInvite()), -1);
  std::u16string texte;
  TypeFondCellule fond = TypeFondCellule::cFondInchangeCellule;
  // Column 0 serves both kinds of line: the same call gives the user's name on a user row and the
  // profile's name on a profile row.
  contenu.GetTexteCellule(&fiche.ListeAffectations(), 0, profs + 1, fond, texte);
  EXPECT_EQ(texte, u"alain");
  contenu.GetTexteCellule(&fiche.ListeAffectations(), 0, profs, fond, texte);
  EXPECT_EQ(texte, u"Profs");
}

TEST_F(Affectation, DroppingOnTheAdministrationProfileKeepsOutTheUndesignatedAndSaysItOnce) {
  TFicheListesAffectationUtilisateurs& fiche = FicheAffectation(Spr);
  Selectionner(fiche, {0});
  TContenuSelecSV_Utilisateurs& contenu = *fiche.ContenuAffectations();
  std::vector<int> rangs;
  // All the ranks are taken before the drop, because they describe the list as it stands and the
  // drop rebuilds the order.
  for (Cardinal p : Personnes) rangs.push_back(Rang(contenu, 2, p));
  // One drop carries the three users together: the two who qualify are moved although the third is
  // refused, so a refusal does not cancel the whole drop.
  contenu.DeposerSurLigne(rangs, Rang(contenu, 1, Admin));
  EXPECT_EQ(Groupe(Personnes[0], PlanA), Admin);
  EXPECT_EQ(Groupe(Personnes[1], PlanA), Admin);
  EXPECT_EQ(Groupe(Personnes[2], PlanA), Profs);
  ASSERT_EQ(Messages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(Messages.Gestion->Recus[0].Titre, u"Affectation impossible !");
  EXPECT_EQ(Messages.Gestion->Recus[0].Message,
            u"Un utilisateur doit être désigné comme administrateur (cf liste des utilisateurs) pour appartenir au profil "
            u"d'utilisation \"Administration\"");
  // The list shows the new lines; a drop on a user line takes that user's profile.
  EXPECT_EQ(Rang(contenu, 2, Personnes[0]), Rang(contenu, 1, Admin) + 1);
  // Emptied so that the check at the end of the test covers just the two drops that follow.
  Messages.Gestion->Recus.clear();
  // The target row belongs to colin, who was refused above and is still in "Profs", so alain
  // leaves the administration profile and returns there.
  contenu.DeposerSurLigne({Rang(contenu, 2, Personnes[0])}, Rang(contenu, 2, Personnes[2]));
  EXPECT_EQ(Groupe(Personnes[0], PlanA), Profs);
  // On the user's own profile nothing changes.
  const TypeAffectationUtilisateur avant = [&] {
    TypeAffectationUtilisateur a{};
    Base().XiAffectations()->ChercherEtLireAffectation(Personnes[2], PlanA, a);
    return a;
  }();
  contenu.DeposerSurLigne({Rang(contenu, 2, Personnes[2])}, Rang(contenu, 1, Profs));
  EXPECT_EQ(Groupe(Personnes[2], PlanA), avant.NumeroGroupeUtilisateurs);
  EXPECT_TRUE(Messages.Gestion->Recus.empty());
}

TEST_F(Affectation, AClickOnAProfileOpensTheUserDialogAndRemovalsDropTheAssignments) {
  TFicheListesAffectationUtilisateurs& fiche = FicheAffectation(Spr);
  Selectionner(fiche, {0});
  TContenuSelecSV_Utilisateurs& contenu = *fiche.ContenuAffectations();
  std::vector<std::pair<Cardinal, Cardinal>> ouverts;
  // Stands in for the user dialog: it records which profile and planning it was asked for, and
  // answers false so that nothing is taken as changed.
  contenu.SelectionnerUtilisateurs = [&](TListeSelec*, Cardinal AGroupe, Cardinal AServeur) {
    ouverts.push_back({AGroupe, AServeur});
    return false;
  };
  // A profile line acts as a button: the selection is refused and the dialog hook runs. The user
  // line accepts the selection without calling the hook, hence a single recorded pair after the
  // two calls.
  EXPECT_FALSE(contenu.AutoriserSelection(&fiche.ListeAffectations(), Rang(contenu, 1, Admin), 0, false));
  EXPECT_TRUE(contenu.AutoriserSelection(&fiche.ListeAffectations(), Rang(contenu, 2, Personnes[0]), 0, false));
  EXPECT_EQ(ouverts, (std::vector<std::pair<Cardinal, Cardinal>>{{Admin, PlanA}}));

  std::u16string texte;
  // A profile line cannot be removed: the confirmation text stays empty and the removal reports
  // false, leaving the users under that profile assigned.
  contenu.GetTexteSuppression(&fiche.ListeAffectations(), {Rang(contenu, 1, Profs)}, texte);
  EXPECT_EQ(texte, u"");
  EXPECT_FALSE(contenu.RetirerAffectations({Rang(contenu, 1, Profs)}));
  contenu.GetTexteSuppression(&fiche.ListeAffectations(), {Rang(contenu, 2, Personnes[0]), Rang(contenu, 2, Personnes[1])}, texte);
  EXPECT_EQ(texte, Utilisateurs().NomAffichage(Personnes[0]) + u"\r\n" + Utilisateurs().NomAffichage(Personnes[1]));
  // Both ranks are worked out before the call starts, so they refer to the same state of the list
  // even though the removal changes it.
  EXPECT_TRUE(contenu.RetirerAffectations({Rang(contenu, 2, Personnes[0]), Rang(contenu, 2, Personnes[1])}));
  EXPECT_EQ(Groupe(Personnes[0], PlanA), 0u);
  EXPECT_EQ(Groupe(Personnes[1], PlanA), 0u);
  EXPECT_EQ(Groupe(Personnes[2], PlanA), Profs);
  EXPECT_TRUE(Messages.Gestion->Recus.empty());
  TColor fond = 0, forme = 0;
  // The null second argument is the case of a drag with no list beneath it, which must give the
  // background colour for outside the list.
  contenu.GetCouleursFantome(&fiche.ListeAffectations(), nullptr, TPoint{0, 0}, false, fond, forme);
  EXPECT_EQ(fond, TContenuSelecSV_Utilisateurs::CouleurHorsListe);
}

// The screen is refreshed while the dialog is open (the user base announces the assignment): the
// list's content is replaced under the click that opened it.
TEST_F(Affectation, AClickOnAProfileSurvivesTheScreenRefreshedWhileItsDialogIsOpen) {
  TFicheListesAffectationUtilisateurs& fiche = FicheAffectation(Spr);
  // The click below goes through the real widget, so the window has to be exposed and laid out
  // before a cell rectangle means anything.
  Hote.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Hote.Handle()));
  Selectionner(fiche, {0});
  // This reference is held just long enough to find the profile's row and install the hook; it is
  // dropped before the click.
  Ref<TContenuSelecSV_Utilisateurs> avant(fiche.ContenuAffectations());
  const int profil = Rang(*avant, 1, Admin);
  // Changes the base and refreshes the screen from inside the content's own callback. The content
  // that is running this function is replaced meanwhile, and must stay usable until the click has
  // been fully handled.
  avant->SelectionnerUtilisateurs = [&](TListeSelec*, Cardinal AGroupe, Cardinal AServeur) {
    AffecterUtilisateur(Personnes[0], AGroupe, AServeur);
    fiche.Actualiser();
    return true;
  };
  TQuilloStringList& grille = fiche.ListeAffectations().ListeChoix().Liste();
  // The content's ranks leave out the fixed rows while the grid counts them: with one fixed row,
  // rank 2 is grid row 3.
  const TRect r = grille.CellRect(0, profil + grille.FixedRows());
  // Releasing the test's reference matters: holding it would keep the old content alive through
  // the refresh and the test would prove nothing.
  avant = nullptr;
  QTest::mouseClick(grille.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  EXPECT_EQ(Groupe(Personnes[0], PlanA), Admin);
  // The content is fetched again because the refresh put a new one in place of the one clicked.
  TContenuSelecSV_Utilisateurs& apres = *fiche.ContenuAffectations();
  EXPECT_EQ(Rang(apres, 2, Personnes[0]), Rang(apres, 1, Admin) + 1);
}

TEST_F(Affectation, AListTheConnectedUserDoesNotAdministerChangesNothing) {
  Ref<TContenuSelecSV_Utilisateurs> contenu(Creer<TContenuSelecSV_Utilisateurs>(PlanA));
  // He belongs to PLAN_A through "Profs" and so has no right to administer it. The content is
  // built without the assignment screen, to show that it enforces the rule by itself.
  contenu->SetUtilisateurConnecte(Personnes[0]);
  Fiche(Spr);
  auto liste = TListeSelec::Nouvelle(&Hote);
  liste->DefinirColonnes({0, 1}, {150, 150});
  // The list receives its own reference to the content; the test keeps another so that it can go
  // on calling it directly.
  ASSERT_TRUE(liste->SetContenu(Ref<TContenuSelec>(contenu.get()), OptSelecMultiple));
  EXPECT_FALSE(contenu->Editable());
  bool ouvert = false;
  contenu->SelectionnerUtilisateurs = [&](TListeSelec*, Cardinal, Cardinal) { return ouvert = true; };
  // The return values are ignored on purpose: what counts is that the hook was not called and that
  // both assignments are unchanged afterwards.
  contenu->AutoriserSelection(liste.get(), Rang(*contenu, 1, Admin), 0, false);
  contenu->DeposerSurLigne({Rang(*contenu, 2, Personnes[0])}, Rang(*contenu, 1, Admin));
  contenu->RetirerAffectations({Rang(*contenu, 2, Personnes[1])});
  EXPECT_FALSE(ouvert);
  EXPECT_EQ(Groupe(Personnes[0], PlanA), Profs);
  EXPECT_EQ(Groupe(Personnes[1], PlanA), Profs);
  // The list is destroyed while Hote, on which it was created, and the content are both still
  // there.
  liste.reset();
}

TEST_F(Affectation, TheScreenMatchesItsPicture) {
  TFicheListesAffectationUtilisateurs& fiche = FicheAffectation(Spr);
  Hote.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Hote.Handle()));
  Selectionner(fiche, {0});
  Hote.Repaint();
  // The comparison returns an empty text when the picture matches, so a failure prints the reason.
  EXPECT_EQ(ComparerAReference(Hote.Capturer(), "utilisateurs-affectation-azur.png"), "");
}
