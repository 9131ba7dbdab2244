// The usage-profile editor offscreen over a real user base with its services published: what it
// shows of a profile, what each gesture stores (or refuses, with its message), and its picture.
#include "admin/profils/FicheProfilsUtilisateurs.h"

#include <gtest/gtest.h>

#include <QTest>

#include "admin/apparence/GestionSkinSV.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/commun/ComparaisonImages.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "tests/ui/lists/grille/SaisieEssai.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/skinliste/KvSkinListe.h"

namespace {

// The connected administrator as the main window gives it.
class TUtilisateurEssai : public TObjetInterfacable, public IUtilisateurConnecte {
  INTERFACES(TUtilisateurEssai, TObjetInterfacable, IUtilisateurConnecte)

 public:
  explicit TUtilisateurEssai(Cardinal ANumero) : TObjetInterfacable(true), FNumero(ANumero) {}
  Cardinal Utilisateur() override { return FNumero; }
  void SetUtilisateur(Cardinal ANumero) override { FNumero = ANumero; }
  String LoginUtilisateur() override { return String(); }

 private:
  Cardinal FNumero;
};

// Setup publishes and opens the user base before any screen exists, so a test can store profiles
// first and call Montrer afterwards, or the reverse with a refresh. Screen, base and message
// record are separate: gestures go through Fiche, results are read back from the base through
// Groupe and DroitsStockes, and messages through Pile.
class FicheProfils : public essai::GestionEssai {
 protected:
  void SetUp() override {
    GestionEssai::SetUp();
    InstallerModuleRessources();
    Publier();
    Ouvrir();
    Skins = CreerGestionSkinSV();
  }
  void TearDown() override {
    // The screen goes first: it was built on the data of Skins and works on the base that the
    // parent's TearDown ends. Releasing either before it would leave a live frame over vanished
    // objects.
    Fiche.reset();
    Skins = nullptr;
    GestionEssai::TearDown();
  }
  // The screen as the main window makes it, for the supervisor or another administrator.
  void Montrer(bool ASuperviseur = true) {
    // Assigning to Fiche while it still holds a screen would build the new one before destroying
    // the old, so a test that calls Montrer twice resets Fiche in between.
    Fiche = CreerKvFrame<TFicheProfilsUtilisateurs>(nullptr, Skins->GetSkinData(0));
    Fiche->SetBounds(0, 0, 820, 560);
    // The supervisor is recognised by number. For the other case a user is created in the base at
    // this point, so Montrer(false) also adds a user that the test can't see in its own body.
    Ref<IUtilisateurConnecte> utilisateur(
        Creer<TUtilisateurEssai>(ASuperviseur ? Utilisateurs().NumeroSuperviseur() : CreerUtilisateur(u"Admin", u"ADM")));
    Fiche->SetUtilisateurConnecte(utilisateur.get());
    Fiche->Show();
    // A fatal assertion in a helper leaves the helper alone; the test body goes on after it, so a
    // screen that was never exposed can cause further failures below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Fiche->Handle()));
  }
  TXiGroupeUtilisateurs& Groupes() { return *Base().XiGroupes(); }
  TypeGroupeUtilisateurs Groupe(Cardinal N) { return Groupes().LireArticle(N); }
  // Rights are stored as one table per client kind. This reads the GCM_QUILLO table and turns it
  // into a set, so that tests can compare it with the default sets or look for one number.
  TypeEnsembleDroits DroitsStockes(Cardinal N) { return TableauVersEnsembleDroits(Groupe(N).Droits[GCM_QUILLO]); }
  // Goes straight to the service, past the screen. Only the GCM_QUILLO table is filled, the others
  // staying empty, and the profile's number comes back through n.
  Cardinal CreerProfil(const String& ANom, TypeGenreAutorisation ANiveau, const TypeEnsembleDroits& ADroits) {
    TypeDroitsGenreClientMetier droits{};
    droits[GCM_QUILLO] = EnsembleDroitsVersTableau(ADroits);
    Cardinal n = 0;
    Service<IServiceGroupeUtilisateurs>()->Creer(ANiveau, ANom, {}, droits, n);
    return n;
  }
  // Puts a new user into the profile on a new server, which is what makes the profile count as
  // used. The names are fixed, so a second call in one test would ask for the same server and user
  // again.
  void Affecter(Cardinal AGroupe) {
    Cardinal n = 0;
    Service<IServiceAffectationUtilisateur>()->Creer(CreerServeur(u"Planning"), CreerUtilisateur(u"Durand", u"DUR"), AGroupe, n);
  }
  void Choisir(Cardinal AGroupe) {
    // The profile must already have a row: a profile stored after the last refresh has none,
    // LigneDeProfil gives 0 for it, and the check below fails. Call Actualiser first in that case.
    Fiche->SelectionnerProfil(Fiche->LigneDeProfil(AGroupe));
    ASSERT_EQ(Fiche->NumeroProfilCourant(), AGroupe);
  }
  TKvSkinCheckBox& Case(const char16_t* ANom) {
    TKvSkinCheckBox* c = Fiche->CaseDroit(ANom);
    EXPECT_NE(c, nullptr);
    return *c;
  }
  // A click on a box: its state changes, then its click handler runs.
  void Cliquer(const char16_t* ANom) { Case(ANom).SetChecked(!Case(ANom).Checked()); }
  // Gives the texts in the order received, without their titles. The record keeps growing until
  // Recus is cleared, so a comparison with a whole list also proves that no other message came
  // before.
  std::vector<String> Messages() {
    std::vector<String> m;
    for (const TMessageAffiche& r : Pile.Gestion->Recus) m.push_back(r.Message);
    return m;
  }

  Ref<IGestionSkin> Skins;
  // Takes the place of the message boxes: Recus keeps what was shown, and Reponse is the answer a
  // question gets, so no test waits for a user.
  TPileMessagesEnregistres Pile;
  std::unique_ptr<TFicheProfilsUtilisateurs> Fiche;
};

}  // namespace

TEST_F(FicheProfils, TheListShowsTheProfilesByNameAndNothingIsCurrentAtFirst) {
  Montrer();
  EXPECT_EQ(Fiche->NumeroProfilCourant(), 0u);
  EXPECT_FALSE(Fiche->PanelDetailsAutorisations().Visible());
  EXPECT_EQ(Fiche->PanelTitreAutorisations().Caption(), u" Autorisations de profil de modification");
  EXPECT_EQ(Fiche->TitreListeProfils().Caption(), u" Profils d'utilisation");
  // The three built-in profiles in the order of their names, under the title and creation rows.
  TQuilloStringList& liste = Fiche->ListeProfilsUtilisateurs().Liste();
  // The first term stands for the title row and the creation row, the second for the profiles.
  EXPECT_EQ(liste.RowCount(), 2 + 3);
  // Profile rows count from 1, below the creation row, which is row 0 for ValiderNom. A row past
  // the last profile gives the number 0, as checked for row 4.
  EXPECT_EQ(Groupe(Fiche->NumeroProfilDeLigne(1)).Nom, u"Administration");
  EXPECT_EQ(Groupe(Fiche->NumeroProfilDeLigne(2)).Nom, u"Consultation");
  EXPECT_EQ(Groupe(Fiche->NumeroProfilDeLigne(3)).Nom, u"Modification");
  EXPECT_EQ(Fiche->NumeroProfilDeLigne(4), 0u);
  // A change elsewhere shows at the next refresh.
  CreerProfil(u"Accueil", GA_Consult, DroitsDefautConsultation);
  // The profile was stored through the service, so the screen learns of it here. "Accueil" sorts
  // before "Administration" and takes row 1, pushing the built-in ones down by one.
  Fiche->Actualiser();
  EXPECT_EQ(liste.RowCount(), 2 + 4);
  EXPECT_EQ(Groupe(Fiche->NumeroProfilDeLigne(1)).Nom, u"Accueil");
}

TEST_F(FicheProfils, ANewProfileIsAModificationProfileWithTheDefaultRights) {
  Montrer();
  // Row 0 is the creation row, so validating a name there creates a profile instead of renaming
  // one.
  Fiche->ValiderNom(0, u"Profs");
  const Cardinal profs = Groupes().ChercherParNom(u"Profs");
  ASSERT_NE(profs, 0u);
  EXPECT_EQ(Groupe(profs).Autorisations, GA_Modif);
  // The new profile is opened for one client kind; for GCM_VIESCOLAIRE both the connection and the
  // table of rights stay empty.
  EXPECT_TRUE(Groupe(profs).ConnexionAutorisee[GCM_QUILLO]);
  EXPECT_FALSE(Groupe(profs).ConnexionAutorisee[GCM_VIESCOLAIRE]);
  EXPECT_TRUE(Groupe(profs).Droits[GCM_VIESCOLAIRE].empty());
  EXPECT_EQ(DroitsStockes(profs), DroitsDefautModification);
  // It becomes the current profile and shows its rights.
  EXPECT_EQ(Fiche->NumeroProfilCourant(), profs);
  EXPECT_EQ(Fiche->PanelTitreAutorisations().Caption(), u" Autorisations du profil \"Profs\" - Type MODIF");
  EXPECT_TRUE(Fiche->PanelDetailsAutorisations().Visible());
  // The screen works on an array of Booleans, not on the stored set, so the expected rights go
  // through the same conversion before they are compared.
  TypeDroitsFonctionnels attendus{};
  EnsembleVersDroitsFonctionnels(DroitsDefautModification, attendus);
  EXPECT_EQ(Fiche->DroitsAffiches(), attendus);
  EXPECT_TRUE(Fiche->DroitsAffiches()[56]);
  EXPECT_TRUE(EstCoche(Case(u"SBActiverUsageExclusif1")));
  EXPECT_TRUE(EstCoche(Case(u"SBActiverServiceWeb1")));
  EXPECT_FALSE(EstCoche(Case(u"SBActiverEnvoiSMS1")));  // bit 34 is not a default right
  // One title row and twelve categories; a consultation profile gets eight.
  EXPECT_EQ(Fiche->ListeCategorie().Liste().RowCount(), 1 + 12);
  EXPECT_TRUE(Fiche->BoiteDroits(u"GBAutorisationGeneraliteModif")->Visible());
  EXPECT_TRUE(Fiche->PanneauBoite(TypePanneauDroits::Modif)->Visible());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FicheProfils, ANameAlreadyUsedIsRefusedAndNothingChanges) {
  const Cardinal profs = CreerProfil(u"Profs", GA_Modif, DroitsDefautModification);
  Montrer();
  // Taken before the attempts, so that a refused creation which still left an entry in the name
  // index would show.
  const std::size_t groupes = Groupes().IndexNom()->NombreArticles();
  // The message is the same for a creation and a renaming; the title tells them apart, which is
  // why it is part of the case.
  struct TCas {
    int Ligne;
    const char16_t* Nom;
    const char16_t* Titre;
  };
  // The row is worked out once, before the loop. That holds because a refusal leaves the order
  // alone: Administration 1, Consultation 2, Modification 3, Profs 4.
  const TCas cas[] = {
      {0, u"Modification", u"Création impossible !"},
      {Fiche->LigneDeProfil(profs), u"Consultation", u"Modification impossible !"},
  };
  for (const TCas& c : cas) {
    Pile.Gestion->Recus.clear();
    Fiche->ValiderNom(c.Ligne, c.Nom);
    // Fatal on purpose, since the next lines index the first message.
    ASSERT_EQ(Pile.Gestion->Recus.size(), 1u) << c.Ligne;
    EXPECT_EQ(Pile.Gestion->Recus[0].Message, u"Groupe déjà existant");
    EXPECT_EQ(Pile.Gestion->Recus[0].Titre, c.Titre);
    EXPECT_EQ(Groupes().IndexNom()->NombreArticles(), Integer(groupes));
    EXPECT_EQ(Groupe(profs).Nom, u"Profs");
  }
  // Its own name is no conflict; a free one renames, and the list follows the new order.
  Pile.Gestion->Recus.clear();
  // The row is looked up again for each call because renaming can move the profile. Validating the
  // unchanged name must not find the profile itself as a duplicate.
  Fiche->ValiderNom(Fiche->LigneDeProfil(profs), u"Profs");
  Fiche->ValiderNom(Fiche->LigneDeProfil(profs), u"Agents");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Groupe(profs).Nom, u"Agents");
  // "Agents" falls between "Administration" and "Consultation", so the profile moves from row 4 to
  // row 2.
  EXPECT_EQ(Fiche->LigneDeProfil(profs), 2);
}

TEST_F(FicheProfils, BoxesFollowTheirRulesAndStoreTheWholeSet) {
  Montrer();
  Fiche->ValiderNom(0, u"Profs");
  const Cardinal profs = Fiche->NumeroProfilCourant();
  // Unchecking "Activer le mode Usage Exclusif" clears and disables its two dependants.
  Cliquer(u"SBActiverUsageExclusif1");
  // The dependants must be both unchecked and disabled: a cleared box left enabled could be ticked
  // again without the right it depends on.
  for (const char16_t* nom : {u"SBPlacementAutomatique1", u"SBRepartirSalles1"}) {
    EXPECT_FALSE(EstCoche(Case(nom)));
    EXPECT_FALSE(Case(nom).Enabled());
  }
  // A click rebuilds the stored set from the Booleans instead of removing one number. The expected
  // set therefore loses 1, 27 and 33 for the three cleared boxes, and also the numbers that no
  // Boolean can carry.
  TypeEnsembleDroits attendu = DroitsDefautModification;
  attendu.Exclure({1, 27, 33, 29, 150});  // 29 and 150 have no Boolean: dropped by the write
  EXPECT_EQ(DroitsStockes(profs), attendu);
  // The teachers' hourly costs come as a pair.
  Fiche->SelectionnerCategorie(3);
  ASSERT_TRUE(Fiche->BoiteDroits(u"GBAutorisationProfModif")->Visible());
  EXPECT_FALSE(Fiche->BoiteDroits(u"GBAutorisationGeneraliteModif")->Visible());
  // The retained category counts from 0 while list rows count from 1 under the title, so row 3
  // gives 2 in the full layout.
  EXPECT_EQ(Fiche->CategorieRetenue(), 2);
  // A single box stands for two rights: ticking it stores 41 and 66 together.
  Cliquer(u"SBModifierCoutHoraire");
  EXPECT_TRUE(DroitsStockes(profs).Contient(41));
  EXPECT_TRUE(DroitsStockes(profs).Contient(66));
}

TEST_F(FicheProfils, TheOnlyAccessRightCannotBeUnchecked) {
  // Rights 61 to 65 open the screens, and a profile must keep at least one of them. Removing four
  // leaves 62 as the last, the state in which unchecking has to be refused.
  TypeEnsembleDroits droits = DroitsDefautModification;
  droits.Exclure({61, 63, 64, 65});  // of the access rights, only "Accéder aux plannings" (62)
  const Cardinal profil = CreerProfil(u"Secrétariat", GA_Modif, droits);
  Montrer();
  Choisir(profil);
  Fiche->SelectionnerCategorie(10);
  ASSERT_TRUE(Fiche->BoiteDroits(u"GBAutorisationAccesOnglets")->Visible());
  Cliquer(u"SBAutoriserAccesPlanning");
  EXPECT_TRUE(EstCoche(Case(u"SBAutoriserAccesPlanning")));
  // Comparing the whole set, not just right 62, shows that the refused click wrote nothing: a
  // write would have rebuilt the set and dropped the numbers without a Boolean.
  EXPECT_EQ(DroitsStockes(profil), droits);
  // With a second one, it goes.
  Cliquer(u"SBAutoriserAccesStage");
  // Ticking the box above stored 65, so 62 is no longer the last access right and can go.
  Cliquer(u"SBAutoriserAccesPlanning");
  EXPECT_FALSE(EstCoche(Case(u"SBAutoriserAccesPlanning")));
  EXPECT_FALSE(DroitsStockes(profil).Contient(62));
  EXPECT_TRUE(DroitsStockes(profil).Contient(65));
}

TEST_F(FicheProfils, TheAdministrationProfileKeepsItsRightsNameAndLevel) {
  Montrer();
  const Cardinal admin = Groupes().NumeroGroupeAdministration();
  const TypeEnsembleDroits avant = DroitsStockes(admin);
  Choisir(admin);
  EXPECT_EQ(Fiche->PanelTitreAutorisations().Caption(), u" Autorisations du profil \"Administration\" - Type ADMIN");
  // Goes through the whole table of boxes, hidden categories included, so a box added to the table
  // is covered without touching this test.
  for (const TypeBoiteDroitsProfil& b : BoitesDroitsProfil)
    for (const TypeCaseDroitProfil& c : b.Cases) EXPECT_FALSE(Case(c.Nom).Enabled());
  // SetChecked runs the click handler even on a disabled box. This tests the handler's own
  // refusal, which has to restore the tick, and not just the disabled state.
  Cliquer(u"SBActiverImpressions1");
  EXPECT_TRUE(EstCoche(Case(u"SBActiverImpressions1")));
  EXPECT_EQ(DroitsStockes(admin), avant);
  // Renaming, retyping and deleting are refused with the same message.
  EXPECT_FALSE(Fiche->ModificationAutorisee(Fiche->LigneDeProfil(admin)));
  // Being the whole record, this also shows that the click on the disabled box was undone without
  // a message.
  EXPECT_EQ(Messages(), std::vector<String>{
                            u"Il est impossible de modifier ou de supprimer le profil d'utilisation \"Administration\"."});
  // The answer is set to yes so that the level can't stay unchanged merely because a confirmation
  // was declined.
  Pile.Gestion->Reponse = mrYes;
  Fiche->BasculerType(Fiche->LigneDeProfil(admin));
  EXPECT_EQ(Groupe(admin).Autorisations, GA_Admin);
  // Its disconnection still changes.
  Fiche->CliquerLibelleDeconnexion();
  // The disconnection settings don't follow the lock on the rights: the label's click turns the
  // option on in the base and opens the delay field.
  EXPECT_TRUE(Groupe(admin).DeconnexionAuto);
  EXPECT_TRUE(Fiche->EditDelaiDeconnexion().Enabled());
}

TEST_F(FicheProfils, AProfileInUseIsChangedByTheSupervisorOnly) {
  const Cardinal profil = CreerProfil(u"Profs", GA_Modif, DroitsDefautModification);
  Affecter(profil);
  // The same profile and assignment serve both passes; only the connected user differs. The
  // non-supervisor comes first and must be refused with a message, then the supervisor must pass
  // without one.
  for (const bool superviseur : {false, true}) {
    Pile.Gestion->Recus.clear();
    Montrer(superviseur);
    EXPECT_EQ(Fiche->Superviseur(), superviseur);
    Choisir(profil);
    // One box stands for the lock on the rights, while ModificationAutorisee below is what the
    // list asks before renaming or deleting.
    EXPECT_EQ(Case(u"SBActiverImpressions1").Enabled(), superviseur);
    EXPECT_EQ(Fiche->ModificationAutorisee(Fiche->LigneDeProfil(profil)), superviseur);
    if (superviseur) {
      EXPECT_TRUE(Messages().empty());
    } else {
      EXPECT_EQ(Messages(), std::vector<String>{u"Impossible de modifier ou de supprimer un profil d'utilisation dans lequel "
                                                u"sont affectés des utilisateurs pour au moins un planning !"});
    }
    // Another profile stays open to both.
    EXPECT_TRUE(Fiche->ModificationAutorisee(Fiche->LigneDeProfil(Groupes().ChercherParNom(u"Modification"))));
    // Destroys this screen before the next pass builds its own.
    Fiche.reset();
  }
}

TEST_F(FicheProfils, TheLevelToggleSwitchesModificationAndConsultationOnly) {
  const Cardinal modif = CreerProfil(u"A", GA_Modif, DroitsDefautModification);
  // A third level, neither plain modification nor consultation, which the toggle must leave as it
  // is.
  const Cardinal restreint = CreerProfil(u"B", GA_ModifRestreinte, DroitsDefautConsultation);
  Montrer();
  struct TCas {
    Cardinal Profil;
    Integer Reponse;
    TypeGenreAutorisation Attendu;
  };
  // The cases build on each other and must stay in this order: declining keeps GA_Modif, the first
  // yes gives GA_Consult, the second yes goes back to GA_Modif. For the restricted level the
  // question is still asked, but a yes changes nothing.
  const TCas cas[] = {
      {modif, mrNo, GA_Modif},
      {modif, mrYes, GA_Consult},
      {modif, mrYes, GA_Modif},
      {restreint, mrYes, GA_ModifRestreinte},
  };
  for (const TCas& c : cas) {
    Pile.Gestion->Recus.clear();
    Pile.Gestion->Reponse = c.Reponse;
    Choisir(c.Profil);
    Fiche->BasculerType(Fiche->LigneDeProfil(c.Profil));
    EXPECT_EQ(Messages(), std::vector<String>{u"Confirmez-vous cette modification ?"});
    EXPECT_EQ(Groupe(c.Profil).Autorisations, c.Attendu);
  }
  // A row whose profile went meanwhile only refreshes.
  Pile.Gestion->Recus.clear();
  // Read before the deletion: the screen isn't refreshed in between, so it still shows this row
  // although its profile is gone from the base.
  const int ligne = Fiche->LigneDeProfil(modif);
  Service<IServiceGroupeUtilisateurs>()->Supprimer(modif);
  Fiche->BasculerType(ligne);
  // No question either: the missing profile is noticed before the confirmation is asked.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FicheProfils, ConsultationProfilesUseTheRestrictedLayout) {
  const Cardinal consult = CreerProfil(u"Lecteurs", GA_Consult, DroitsDefautConsultation);
  Montrer();
  // Creating a profile makes it current, which puts the screen in the full layout with its twelve
  // categories before the switch to consultation.
  Fiche->ValiderNom(0, u"Profs");
  Fiche->SelectionnerCategorie(5);  // "Etudiants/Parents"
  EXPECT_EQ(Fiche->CategorieRetenue(), 4);
  // No such category for consultation: back to the first.
  Choisir(consult);
  EXPECT_EQ(Fiche->PanelTitreAutorisations().Caption(), u" Autorisations du profil \"Lecteurs\" - Type CONSULT");
  EXPECT_EQ(Fiche->ListeCategorie().Liste().RowCount(), 1 + 8);
  // Retained category 4 has no row among the eight of this layout, so the selection falls back to
  // 0 instead of leaving a box that the profile can't use.
  EXPECT_EQ(Fiche->CategorieRetenue(), 0);
  EXPECT_TRUE(Fiche->BoiteDroits(u"GBAutorisationGeneraliteModif")->Visible());
  EXPECT_FALSE(Fiche->PanneauBoite(TypePanneauDroits::Modif)->Visible());
  EXPECT_TRUE(Fiche->PanneauBoite(TypePanneauDroits::ModifEtConsult)->Visible());
  // With the modification panel hidden, the shared panel moves up into its place, so no gap is
  // left at the top of the box.
  EXPECT_EQ(Fiche->PanneauBoite(TypePanneauDroits::ModifEtConsult)->Top(), Fiche->PanneauBoite(TypePanneauDroits::Modif)->Top());
  // "Salles" is row 5 here; "Notation" shows only the reports and the results, at the top.
  Fiche->SelectionnerCategorie(5);
  EXPECT_TRUE(Fiche->BoiteDroits(u"GBAutorisationSalle")->Visible());
  EXPECT_EQ(Fiche->CategorieRetenue(), 5);
  Fiche->SelectionnerCategorie(8);
  EXPECT_TRUE(Fiche->BoiteDroits(u"GBAutorisationNotation")->Visible());
  // Here the retained value is not the row minus one: row 8 keeps 1 and row 5 keeps 5. It names a
  // category that also exists in the full layout, which lets the selection survive a change of
  // level.
  EXPECT_EQ(Fiche->CategorieRetenue(), 1);
  EXPECT_FALSE(Case(u"SBGererNotesNotation").Visible());
  EXPECT_TRUE(Case(u"SBAccesReleveBulletin").Visible());
  EXPECT_LT(Case(u"SBAccesReleveBulletin").Top(), Case(u"SBAccesResultat").Top());
  // The reports box takes the top position of the calendar box, and the results box follows below
  // it.
  EXPECT_EQ(Case(u"SBAccesReleveBulletin").Top(), Case(u"SBGererCalendrierNotation").Top());
  // A consultation profile reads only its consultation rights.
  EXPECT_FALSE(Fiche->DroitsAffiches()[12]);
  EXPECT_TRUE(Fiche->DroitsAffiches()[71]);
  // Made a modification profile elsewhere, it shows the full layout at the next refresh, on the
  // remembered category's box.
  Service<IServiceGroupeUtilisateurs>()->ModifierAutorisation(consult, GA_Modif);
  // The service changed the level behind the screen's back; the refresh has to notice it and
  // rebuild the categories, the panels and the positions of the boxes.
  Fiche->Actualiser();
  EXPECT_EQ(Fiche->ListeCategorie().Liste().RowCount(), 1 + 12);
  EXPECT_FALSE(Fiche->BoiteDroits(u"GBAutorisationNotation")->Visible());
  // The value 1 kept from "Notation" selects this box in the full layout.
  EXPECT_TRUE(Fiche->BoiteDroits(u"GBAutorisationMatiereModif")->Visible());
  EXPECT_TRUE(Case(u"SBGererNotesNotation").Visible());
}

TEST_F(FicheProfils, DeletionAsksWithTheProfilesNameAndWhetherItIsUsed) {
  const Cardinal libre = CreerProfil(u"Libre", GA_Modif, DroitsDefautModification);
  const Cardinal utilise = CreerProfil(u"Utilisé", GA_Modif, DroitsDefautModification);
  Affecter(utilise);
  Montrer();
  struct TCas {
    Cardinal Profil;
    Integer Reponse;
    const char16_t* Question;
    bool Supprime;
  };
  // The free profile is deleted last because it is first used to show that a no keeps it. The
  // question depends on whether users are assigned, not on the answer.
  const TCas cas[] = {
      {libre, mrNo, u"Voulez-vous vraiment supprimer le profil d'utilisation 'Libre'?", false},
      {utilise, mrNo,
       u"Des utilisateurs sont affectés dans le profil d'utilisation 'Utilisé'.\r\nConfirmez-vous cette suppression ?", false},
      {libre, mrYes, u"Voulez-vous vraiment supprimer le profil d'utilisation 'Libre'?", true},
  };
  for (const TCas& c : cas) {
    Pile.Gestion->Recus.clear();
    Pile.Gestion->Reponse = c.Reponse;
    Choisir(c.Profil);
    Fiche->SupprimerProfilCourant();
    EXPECT_EQ(Messages(), std::vector<String>{c.Question});
    // Just receives the record; what counts is whether the read finds the profile at all.
    TypeGroupeUtilisateurs g{};
    EXPECT_EQ(!Groupes().LireArticleSiExiste(c.Profil, g), c.Supprime);
    // A deletion leaves no current profile, while a declined one keeps the selection where it was.
    EXPECT_EQ(Fiche->NumeroProfilCourant(), c.Supprime ? 0u : c.Profil);
  }
  EXPECT_FALSE(Fiche->PanelDetailsAutorisations().Visible());
  // The current profile deleted elsewhere: the next refresh shows no rights.
  const Cardinal autre = CreerProfil(u"Autre", GA_Modif, DroitsDefautModification);
  // The profile was stored after the screen was shown, so it needs a refresh before Choisir can
  // find its row.
  Fiche->Actualiser();
  Choisir(autre);
  ASSERT_TRUE(Fiche->PanelDetailsAutorisations().Visible());
  Service<IServiceGroupeUtilisateurs>()->Supprimer(autre);
  Fiche->Actualiser();
  EXPECT_FALSE(Fiche->PanelDetailsAutorisations().Visible());
  EXPECT_EQ(Fiche->PanelTitreAutorisations().Caption(), u" Autorisations de profil de modification");
  // 0 means that the profile has no row. It is also the number of the creation row, so callers
  // must not take it for a place in the list.
  EXPECT_EQ(Fiche->LigneDeProfil(autre), 0);
}

TEST_F(FicheProfils, TheDisconnectionDelayIsTypedInMinutesBetween1And9999) {
  // Holds keystrokes that are played while an entry is open. They are queued before the call that
  // opens the entry, and have to end it, otherwise that call would not return.
  TScriptSaisie script;
  const Cardinal profil = CreerProfil(u"Profs", GA_Modif, DroitsDefautModification);
  Montrer();
  Choisir(profil);
  EXPECT_EQ(Fiche->CBDeconnexionAutomatique().Caption(),
            u"Déconnecter les utilisateurs de ce profil en cas d'inactivité supérieure à");
  EXPECT_EQ(Fiche->LabelDelaiDeconnexion().Caption(), u"mn.");
  EXPECT_FALSE(Fiche->EditDelaiDeconnexion().Enabled());
  Fiche->CliquerLibelleDeconnexion();
  ASSERT_TRUE(Groupe(profil).DeconnexionAuto);
  ASSERT_TRUE(Fiche->EditDelaiDeconnexion().Enabled());
  // Kept to compare with after the cancelled entry, whatever the default is.
  const Cardinal delai = Groupe(profil).DelaiDeconnexion;
  // 0 is refused with the bounds and the entry goes on; 10000 cannot be typed (four digits at
  // most); Escape leaves the delay as it was.
  QString tape;
  // Control+A selects the text in the field so that typing replaces it. Without it the digits
  // would be added to the old value, and the limit of four could cut them. The text is copied
  // before Escape, while the field still exists.
  script.Puis([] { QTest::keyClick(TScriptSaisie::Champ(), Qt::Key_A, Qt::ControlModifier); })
      .Taper("0").Touche(Qt::Key_Return)
      .Puis([] { QTest::keyClick(TScriptSaisie::Champ(), Qt::Key_A, Qt::ControlModifier); })
      .Taper("10000")
      .Puis([&] { tape = static_cast<QLineEdit*>(TScriptSaisie::Champ())->text(); })
      .Touche(Qt::Key_Escape);
  // Plays the whole queue: Return on 0 brings the message but keeps the entry open, so the second
  // number is typed in the same call.
  Fiche->SaisirDelaiDeconnexion();
  EXPECT_EQ(Groupe(profil).DelaiDeconnexion, delai);
  EXPECT_EQ(Messages(), std::vector<String>{u"Le nombre saisi doit être compris entre 1 et 9999."});
  // The fifth digit of 10000 was not accepted, which leaves 1000.
  EXPECT_EQ(tape.toStdString(), "1000");
  // 15 minutes are stored in seconds and shown in minutes.
  script.Puis([] { QTest::keyClick(TScriptSaisie::Champ(), Qt::Key_A, Qt::ControlModifier); }).Taper("15").Touche(Qt::Key_Return);
  Fiche->SaisirDelaiDeconnexion();
  // 15 × 60 = 900 seconds, while the field below shows 15 again.
  EXPECT_EQ(Groupe(profil).DelaiDeconnexion, 900u);
  EXPECT_TRUE(Groupe(profil).DeconnexionAuto);
  EXPECT_EQ(Fiche->EditDelaiDeconnexion().Caption(), u"15");
  // The check box turns it off, the delay kept.
  Fiche->CBDeconnexionAutomatique().SetChecked(false);
  EXPECT_FALSE(Groupe(profil).DeconnexionAuto);
  EXPECT_EQ(Groupe(profil).DelaiDeconnexion, 900u);
  EXPECT_FALSE(Fiche->EditDelaiDeconnexion().Enabled());
}

TEST_F(FicheProfils, ANewProfilesGeneralRightsMatchTheirPicture) {
  Montrer();
  Fiche->ValiderNom(0, u"Profs");
  // The screen is redrawn before the capture so that the picture shows the new profile's rights
  // and not an earlier state.
  Fiche->Repaint();
  // The reference is found from the source root, so the test doesn't depend on the directory it is
  // run from. The result is a text describing the difference, printed if the check fails.
  const std::string ecart = ComparerAReferenceDans(std::filesystem::path(SOLVARA_RACINE_SOURCES) / "tests/admin_profils/references",
                                                   Fiche->Capturer(), "fiche-profils-nouveau.png");
  EXPECT_EQ(ecart, "");
}

TEST_F(FicheProfils, TheListsGesturesRunThroughTheListsOwnLoops) {
  TScriptSaisie script;
  Montrer();
  TQuilloStringList& liste = Fiche->ListeProfilsUtilisateurs().Liste();
  // The creation row: the name typed in place; Enter creates (nothing else is edited).
  script.Taper("Profs").Touche(Qt::Key_Return);
  // Cells are given as column, then grid row. The last fixed row is the creation row, here grid
  // row 1 under the title at 0.
  liste.BoucleCreation({0, liste.FixedRows() - 1});
  const Cardinal profs = Groupes().ChercherParNom(u"Profs");
  ASSERT_NE(profs, 0u);
  EXPECT_EQ(Fiche->NumeroProfilCourant(), profs);
  // The administration profile's name is not edited: the list asks first.
  const int admin = Fiche->LigneDeProfil(Groupes().NumeroGroupeAdministration());
  // A profile's row becomes a grid row by adding FixedRows() - 1: row 1 is grid row 1 + 2 - 1 = 2.
  // No keystrokes are queued, because the refusal comes before any entry opens.
  liste.BoucleModification({0, admin + liste.FixedRows() - 1});
  EXPECT_EQ(Messages(), std::vector<String>{
                            u"Il est impossible de modifier ou de supprimer le profil d'utilisation \"Administration\"."});
  EXPECT_EQ(Groupe(Groupes().NumeroGroupeAdministration()).Nom, u"Administration");
  // A click in the type column of a profile switches it, once confirmed.
  Pile.Gestion->Recus.clear();
  Pile.Gestion->Reponse = mrYes;
  // Column 1 holds the type, so the same loop that edits a name in column 0 runs the level toggle
  // here.
  liste.BoucleModification({1, Fiche->LigneDeProfil(profs) + liste.FixedRows() - 1});
  EXPECT_EQ(Messages(), std::vector<String>{u"Confirmez-vous cette modification ?"});
  EXPECT_EQ(Groupe(profs).Autorisations, GA_Consult);
  // Renaming in place.
  script.Puis([] { QTest::keyClick(TScriptSaisie::Champ(), Qt::Key_A, Qt::ControlModifier); }).Taper("Agents").Touche(Qt::Key_Return);
  // The row is looked up again rather than kept, since rows follow the order of the names.
  liste.BoucleModification({0, Fiche->LigneDeProfil(profs) + liste.FixedRows() - 1});
  EXPECT_EQ(Groupe(profs).Nom, u"Agents");
}
