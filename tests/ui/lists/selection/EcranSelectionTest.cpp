// The user selection dialog over a real user base, offscreen: who is offered, the messages when
// nobody can be, its place beside the calling control, closing, validating (the users assigned in
// row order, a refusal not stopping the others), and its picture against the reference.
#include <gtest/gtest.h>

#include <functional>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/selection/BaseSelectionEssai.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/selection/EcranSelection.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"

namespace {

TypeSelec TypeSelecDe(TXiSelec& ATable, Cardinal N) {
  // Zeroed first, so that fields Lire does not fill have a known value.
  TypeSelec r{};
  ATable.Lire(N, r);
  return r;
}

// One screen of 1024 × 768 at the origin.
class TEcranEssai : public IMoniteurs {
 public:
  int MonitorCount() const override { return 1; }
  // Both rectangles cover the full 1024 × 768, which is what the centring and edge cases below
  // compute with.
  TMoniteur Monitors(int) const override { return {Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 768), true}; }
};

class EcranSelection : public BaseSelectionEssai {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the server, group and users created further down go
    // through its services.
    BaseSelectionEssai::SetUp();
    InstallerModuleRessources();
    SetMoniteurs(std::make_unique<TEcranEssai>());
    Skins = Ref<IGestionSkin>(Creer<TGestionSkinOutils>(nullptr));
    TJeuxCouleurs azur;
    ASSERT_TRUE(Skins->ChercherJeuCouleurs(u"Azur", azur));
    Skins->SetJeuCouleurs(1, azur);
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionSkin::iid, Skins.get());
    Serveur = CreerServeur(u"Planning");
    Profs = CreerGroupe(u"Profs");
    // Five candidates (two may administer), one already assigned.
    const std::pair<const char16_t*, const char16_t*> candidats[] = {
        {u"Martin", u"martin"}, {u"Bernard", u"bernard"}, {u"Durand", u"durand"}, {u"Petit", u"petit"}, {u"Leroy", u"leroy"}};
    for (const auto& [nom, login] : candidats) Candidats.push_back(CreerUtilisateur(nom, login));
    // Bernard and Petit, at positions 1 and 3, are the only potential administrators; the tests
    // refer to them as Candidats[1] and Candidats[3].
    for (std::size_t i = 0; i < Candidats.size(); ++i) Service<IServiceUtilisateur>()->ModifierAdminPotentiel(Candidats[i], i == 1 || i == 3);
    Assigne = CreerUtilisateur(u"Roux", u"roux");
    Cardinal a = 0;
    // Roux already has a group on the server, so no dialog should offer him.
    Service<IServiceAffectationUtilisateur>()->Creer(Serveur, Assigne, Profs, a);
    Controle.SetBounds(300, 200, 120, 30);
  }
  void TearDown() override {
    // The skin extension is withdrawn while Skins still holds the object, since members are
    // destroyed only after TearDown.
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::iid);
    SetMoniteurs(nullptr);
    BaseSelectionEssai::TearDown();
  }
  // Opens the dialog beside the control; AAction runs once on the shown dialog (a dialog still
  // open a second later is closed, and the test fails).
  bool Ouvrir(Cardinal AProfil, const std::function<void(TEcranSelec&)>& AAction, TWinControl* AControle = nullptr) {
    // The call that opens the dialog returns only once the dialog is closed, so the test acts from
    // a timer that ticks meanwhile.
    TTimer minuterie;
    minuterie.SetInterval(5);
    // -1 means the action has not run yet; from 0 on, the counter holds the ticks since then.
    int tours = -1;
    minuterie.SetOnTimer([&] {
      TEcranSelec* ecran = nullptr;
      for (TCustomForm* forme : TCustomForm::Formes())
        if (auto* e = dynamic_cast<TEcranSelec*>(forme); e != nullptr && e->Visible()) ecran = e;
      if (ecran == nullptr) return;
      if (tours < 0) {
        // Set before the wait and the action, because both can process events and let the timer
        // tick again; a nested tick would otherwise run the action twice.
        tours = 0;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ecran->Handle()));
        AAction(*ecran);
      } else if (++tours == 200) {
        // 200 ticks of 5 ms make the second allowed. Closing the dialog here lets the blocked call
        // return, so the test fails instead of hanging.
        ADD_FAILURE() << "the dialog stayed open";
        ecran->SetModalResult(mrCancel);
      }
    });
    minuterie.SetEnabled(true);
    return SelectionnerUtilisateursAAffecter(AControle != nullptr ? AControle : &Controle, AProfil, Serveur);
  }
  // The users of the rows, in order.
  std::vector<Cardinal> UtilisateursDesRangs() {
    std::vector<Cardinal> r;
    TXiSelec* table = TEcranSelec::TableSelection();
    // The sort index gives the records in row order. Each holds the identifier of a user, which is
    // turned into the user's number. Call this from the action, while the dialog and its table
    // exist.
    for (Cardinal n : table->IndexTri()->ListeNumeros()) r.push_back(Utilisateurs().NumeroParIdent(TypeSelecDe(*table, n).NoElement));
    return r;
  }
  void Choisir(TEcranSelec& AEcran, std::initializer_list<int> ARangs) {
    TQuilloStringList& g = AEcran.ListeSelection().Liste();
    for (int rang : ARangs) g.SelectionnerLigne(rang + 1);
  }
  void Cliquer(TKvbsSkinButton& ABouton) {
    QTest::mouseClick(ABouton.Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(ABouton.Width() / 2, ABouton.Height() / 2));
  }
  Cardinal GroupeSurServeur(Cardinal AUtilisateur) {
    TypeAffectationUtilisateur a{};
    // 0 stands for a user without any assignment on the server.
    return Affectations().ChercherEtLireAffectation(AUtilisateur, Serveur, a) ? a.NumeroGroupeUtilisateurs : 0;
  }

  TApplication Application;
  TPileMessagesEnregistres Messages;
  Ref<IGestionSkin> Skins;
  TFicheKv Controle;
  Cardinal Serveur = 0, Profs = 0, Assigne = 0;
  std::vector<Cardinal> Candidats;
};

}  // namespace

TEST_F(EcranSelection, NobodyToOfferGivesItsMessageAndFalseWithoutADialog) {
  struct Cas {
    const char* Nom;
    // A function, because each case first changes the base to get into its situation. It runs as
    // the dialog is about to be asked for, and its changes stay for the next case.
    std::function<Cardinal()> Profil;
    const char16_t* Message;
  };
  const Cas cas[] = {
      {"administration without potential administrators",
       [&] {
         for (Cardinal n : {Candidats[1], Candidats[3]}) Service<IServiceUtilisateur>()->ModifierAdminPotentiel(n, false);
         return Base().XiGroupes()->NumeroGroupeAdministration();
       },
       u"Pas d'administrateur disponible."},
      {"everybody assigned",
       [&] {
         for (Cardinal n : Candidats) {
           Cardinal a = 0;
           Service<IServiceAffectationUtilisateur>()->Creer(Serveur, n, Profs, a);
         }
         return Profs;
       },
       u"Pas d'utilisateur disponible."},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The recorder is shared by the cases, and exactly one message is expected from each.
    Messages.Gestion->Recus.clear();
    // Stays false as long as the timer finds no visible dialog; the cancel in the action is there
    // only so that an unexpected dialog would not block.
    bool montre = false;
    EXPECT_FALSE(Ouvrir(c.Profil(), [&](TEcranSelec& AEcran) {
      montre = true;
      AEcran.SetModalResult(mrCancel);
    }));
    EXPECT_FALSE(montre);
    ASSERT_EQ(Messages.Gestion->Recus.size(), 1u);
    EXPECT_EQ(Messages.Gestion->Recus[0].Message, c.Message);
    EXPECT_EQ(Messages.Gestion->Recus[0].Titre, u"Affectation impossible !");
    EXPECT_EQ(TEcranSelec::TableSelection(), nullptr);
  }
}

TEST_F(EcranSelection, OffersTheUnassignedUsersOnlyAndFermerAssignsNobody) {
  const Cardinal admin = Base().XiGroupes()->NumeroGroupeAdministration();
  struct Cas {
    Cardinal Profil;
    std::vector<Cardinal> Offerts;
  };
  for (const Cas& c : {Cas{Profs, Candidats}, Cas{admin, {Candidats[1], Candidats[3]}}}) {
    std::vector<Cardinal> offerts;
    EXPECT_FALSE(Ouvrir(c.Profil, [&](TEcranSelec& AEcran) {
      offerts = UtilisateursDesRangs();
      EXPECT_EQ(AEcran.ListeSelection().Liste().RowCount(), static_cast<int>(c.Offerts.size()));
      EXPECT_EQ(AEcran.BoutonAnnuler().Caption(), u"Fermer");
      EXPECT_EQ(AEcran.BoutonValider().Caption(), u"Valider");
      // Rows are chosen before Fermer is clicked, to show that a choice alone assigns nobody.
      Choisir(AEcran, {0, 1});
      Cliquer(AEcran.BoutonAnnuler());
    }));
    // The rows come in the dialog's sort order, while the expected lists are in order of creation,
    // so the numbers are sorted before comparing.
    std::sort(offerts.begin(), offerts.end());
    EXPECT_EQ(offerts, c.Offerts) << "neither the supervisor, the guest nor the assigned user";
    for (Cardinal n : Candidats) EXPECT_EQ(GroupeSurServeur(n), 0u);
  }
}

TEST_F(EcranSelection, TheDialogOpensBesideTheControlOrCentred) {
  struct Cas {
    const char* Nom;
    TRect Controle;
    std::function<void(const TRect& ADialogue, const TRect& AControle)> Verifier;
  };
  // The control of the first case ends at x = 220, and the dialog starts there with its top at 200
  // - 12 = 188. In the second only 24 pixels remain on the right, so the dialog ends at x = 900.
  // In the third neither the 124 pixels on the right nor the 200 on the left are enough, and it is
  // centred on the screen.
  const Cas cas[] = {
      {"room on the right", Bounds(100, 200, 120, 30),
       [](const TRect& D, const TRect& C) {
         EXPECT_EQ(D.Left, C.Right);
         EXPECT_EQ(D.Top, C.Top - 12);
       }},
      {"near the right edge", Bounds(900, 200, 100, 30), [](const TRect& D, const TRect& C) { EXPECT_EQ(D.Right, C.Left); }},
      {"near both edges", Bounds(200, 200, 700, 30),
       [](const TRect& D, const TRect&) {
         EXPECT_EQ(D.Left, (1024 - D.Width()) / 2);
         EXPECT_EQ(D.Top, (768 - D.Height()) / 2);
       }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Controle.SetBounds(c.Controle.Left, c.Controle.Top, c.Controle.Width(), c.Controle.Height());
    TRect dialogue;
    Ouvrir(Profs, [&](TEcranSelec& AEcran) {
      dialogue = AEcran.BoundsRect();
      AEcran.SetModalResult(mrCancel);
    });
    // The dialog's bounds are in screen coordinates, so the control's origin is converted before
    // the comparison.
    const TPoint haut = Controle.ClientToScreen({0, 0});
    c.Verifier(dialogue, Bounds(haut.X, haut.Y, Controle.Width(), Controle.Height()));
  }
}

// Opened for a list inside a window, the dialog stays inside that window: beside the list would
// put it half outside, so it is centred on the window.
TEST_F(EcranSelection, TheDialogStaysInsideTheWindowOfItsControl) {
  TFicheKv fenetre;
  fenetre.SetBounds(300, 100, 500, 560);
  TPanel liste(&fenetre);
  // On screen the list runs from x = 310 to 610, and the window ends at 800, which leaves 190
  // pixels on the right of the list.
  liste.SetBounds(10, 50, 300, 300);
  fenetre.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.Handle()));
  TRect dialogue;
  Ouvrir(
      Profs,
      [&](TEcranSelec& AEcran) {
        dialogue = AEcran.BoundsRect();
        AEcran.SetModalResult(mrCancel);
      },
      &liste);
  const TRect f = fenetre.BoundsRect();
  EXPECT_GE(dialogue.Left, f.Left);
  EXPECT_LE(dialogue.Right, f.Right);
  EXPECT_GE(dialogue.Top, f.Top);
  EXPECT_LE(dialogue.Bottom, f.Bottom);
  EXPECT_EQ(dialogue.Left, f.Left + (f.Width() - dialogue.Width()) / 2);
}

TEST_F(EcranSelection, ValiderAssignsTheChosenUsersInRowOrderAndARefusalStopsNoOther) {
  std::vector<Cardinal> rangs;
  EXPECT_TRUE(Ouvrir(Profs, [&](TEcranSelec& AEcran) {
    rangs = UtilisateursDesRangs();
    // Chosen in reverse order on purpose: the assignments must follow the rows, not the order of
    // the choice.
    Choisir(AEcran, {3, 1});
    Cliquer(AEcran.BoutonValider());
  }));
  ASSERT_EQ(rangs.size(), 5u);
  EXPECT_EQ(GroupeSurServeur(rangs[1]), Profs);
  EXPECT_EQ(GroupeSurServeur(rangs[3]), Profs);
  for (int i : {0, 2, 4}) EXPECT_EQ(GroupeSurServeur(rangs[static_cast<std::size_t>(i)]), 0u);
  // In row order: the assignment of row 1 was created before the one of row 3.
  EXPECT_LT(Affectations().ChercherAffectation(Serveur, rangs[1]), Affectations().ChercherAffectation(Serveur, rangs[3]));

  // The administration profile: one of the two offered loses the right meanwhile; the service
  // refuses him, the other is assigned.
  const Cardinal admin = Base().XiGroupes()->NumeroGroupeAdministration();
  std::vector<Cardinal> offerts;
  EXPECT_TRUE(Ouvrir(admin, [&](TEcranSelec& AEcran) {
    // Two rows are needed here, so neither potential administrator may have been in row 1 or 3 of
    // the first dialog, because an assigned user is no longer offered.
    offerts = UtilisateursDesRangs();
    // Withdrawn once the rows exist: the user is still listed and can be chosen, and the refusal
    // comes only at validation. The dialog still returns true.
    Service<IServiceUtilisateur>()->ModifierAdminPotentiel(offerts[0], false);
    Choisir(AEcran, {0, 1});
    Cliquer(AEcran.BoutonValider());
  }));
  ASSERT_EQ(offerts.size(), 2u);
  EXPECT_EQ(GroupeSurServeur(offerts[0]) == admin, false);
  EXPECT_EQ(GroupeSurServeur(offerts[1]), admin);
}

TEST_F(EcranSelection, ADoubleClickValidatesTheRowsChosen) {
  std::vector<Cardinal> rangs;
  EXPECT_TRUE(Ouvrir(Profs, [&](TEcranSelec& AEcran) {
    rangs = UtilisateursDesRangs();
    TQuilloStringList& g = AEcran.ListeSelection().Liste();
    const TRect r = g.CellRect(0, 2);
    // The middle of the third row: CellRect counts from 0, unlike SelectionnerLigne. Nothing is
    // chosen beforehand, so the double click must both choose the row and validate.
    QTest::mouseDClick(g.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }));
  ASSERT_EQ(rangs.size(), 5u);
  EXPECT_EQ(GroupeSurServeur(rangs[2]), Profs);
}

TEST_F(EcranSelection, FiveCandidatesTwoChosenMatchTheReference) {
  // This text remains if the action does not run, so a dialog that fails to open makes the test
  // fail instead of passing as a match.
  std::string ecart = "not shown";
  Ouvrir(Profs, [&](TEcranSelec& AEcran) {
    Choisir(AEcran, {1, 3});
    // The rows just chosen have to be painted before the capture, hence the repaint and the event
    // processing.
    AEcran.ListeSelection().Liste().Invalidate();
    QCoreApplication::processEvents();
    ecart = ComparerAReference(AEcran.Capturer(), "selection-utilisateurs-azur.png");
    AEcran.SetModalResult(mrCancel);
  });
  EXPECT_EQ(ecart, "");
}
