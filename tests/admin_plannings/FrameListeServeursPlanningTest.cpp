// The plannings tab offscreen over a real user base with its services published: the commands of
// its menus as the administrator runs them (creation, duplication, publications, deletion,
// renaming), what they refuse with their messages, and the right-hand panel for the selection.
#include "admin/plannings/FrameListeServeursPlanning.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "admin/apparence/GestionSkinSV.h"
#include "admin/plannings/AffichageListeServeurPlanning.h"
#include "admin/plannings/FicheGUID.h"
#include "admin/plannings/InfoColonneServeurPlanning.h"
#include "admin/plannings/FrameParametresServeurDonnees.h"
#include "admin/utilisateurs/ContenuSelecSV_Utilisateurs.h"
#include "application/messages/GestionMessageSimple.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "foundation/parametres/OptionsCommunProduits.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/menus/Menu.h"
#include "platform/vcl/standard/Label.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "ui/controls/fenetres/KvSkinPanel.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/onglets/KvbsSkinTabs.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/saisie/ChampsSaisie.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/skinliste/KvSkinListe.h"
#include "ui/lists/selection/ListeSelec.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"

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

// Each test gets its own base, skins and message recorder. SetUp leaves the screen unbuilt, so a
// test first puts its records in the base, then calls Montrer, acts through the frame and reads
// the outcome back from the tables. A record written behind the frame's back after Montrer is
// followed by Frame->Actualiser, as in the deletion test.
class FramePlannings : public essai::GestionEssai {
 protected:
  void SetUp() override {
    GestionEssai::SetUp();
    InstallerModuleRessources();
    Publier();
    Ouvrir();
    Skins = CreerGestionSkinSV();
  }
  // The frame was built on skin data taken from Skins, so it is destroyed first, while the skins
  // and the base are still there. The base class undoes its own part last.
  void TearDown() override {
    Frame.reset();
    Skins = nullptr;
    GestionEssai::TearDown();
  }
  // The screen as the main window makes it, for the supervisor unless another user is given.
  void Montrer(Cardinal AAdministrateur = 0) {
    Frame = CreerKvFrame<TFrameListeServeursPlanning>(nullptr, Skins->GetSkinData(0));
    Frame->SetBounds(0, 0, 724, 497);
    // Zero means no user is handed over and the frame keeps its default. A given user is set
    // before Show, so the screen first appears with its administrator already known.
    if (AAdministrateur != 0) {
      Ref<IUtilisateurConnecte> utilisateur(Creer<TUtilisateurEssai>(AAdministrateur));
      Frame->SetUtilisateurConnecte(utilisateur.get());
    }
    Frame->Show();
    // A fatal assertion requires a void function and leaves only Montrer: the calling test goes
    // on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame->Handle()));
  }
  TXiServeurDonnees& Donnees() { return *Base().XiServeursDonnees(); }
  TXiServeurSecondaire& Secondaires() { return *Base().XiServeursSecondaires(); }
  // Goes through the service, not the frame, so it can be used before Montrer. n starts at 0,
  // which stays the result if the creation writes no number.
  Cardinal Publication(Cardinal AServeur, TypeGenreServeurSecondaire AGenre, const String& ANom) {
    Cardinal n = 0;
    Service<IServiceServeurSecondaire>()->Creer(AServeur, AGenre, ANom, u"sv", n);
    return n;
  }
  // Reads the whole record and writes it back with only the state changed, so the other fields
  // keep their values.
  void Etat(Cardinal AServeur, TypeEtatServeur AEtat) {
    TypeServeurDonnees r = Donnees().LireArticle(AServeur);
    r.Etat = AEtat;
    Donnees().ModifierArticle(AServeur, r);
  }
  // The items the menu shows, by name, with their state ("+" enabled, "-" disabled).
  std::vector<String> Menu(bool AContexte) {
    TKvSkinPopupMenu& menu = AContexte ? Frame->MenuContexte() : Frame->MenuPlus();
    // The items are rebuilt from the current selection and rights before they are read, so a test
    // can change the selection and call this again. Building can itself show a message, as it does
    // for a user who may not administer.
    Frame->ConstruireMenu(*menu.Items(), AContexte);
    std::vector<String> items;
    for (int i = 0; i < menu.Items()->Count(); ++i) {
      TMenuItem* item = menu.Items()->Items(i);
      // The parentheses matter: without them the name would be appended to the "-" branch only,
      // and an enabled item would come out as a bare "+".
      if (item->Visible()) items.push_back((item->Enabled() ? u"+" : u"-") + item->Name);
    }
    return items;
  }
  void Cliquer(const char16_t* ANom, bool AContexte = false) {
    TKvSkinPopupMenu& menu = AContexte ? Frame->MenuContexte() : Frame->MenuPlus();
    Frame->ConstruireMenu(*menu.Items(), AContexte);
    // Only the name is matched. Returning with the click leaves the loop at once, so the items are
    // not read again after a command that may have changed the screen. Falling out of the loop
    // means the name is unknown, which fails the test.
    for (int i = 0; i < menu.Items()->Count(); ++i)
      if (menu.Items()->Items(i)->Name == ANom) return menu.Items()->Items(i)->Click();
    ADD_FAILURE() << "no item " << Utf8Encode(ANom);
  }
  // Follows the index on the system name, so expected lists are written in name order and not in
  // creation order: after the deletion test, Lance comes before Ouvert although it was created
  // later.
  std::vector<String> Noms() {
    std::vector<String> noms;
    for (Cardinal n : Donnees().IndexNomSysteme()->ListeNumeros()) noms.push_back(Donnees().Article(n).NomSysteme);
    return noms;
  }
  std::vector<String> NomsPublies(Cardinal AServeur) {
    std::vector<String> noms;
    for (Cardinal n : Secondaires().ListerDuServeurDonnees(AServeur)) noms.push_back(Secondaires().Article(n).NomPublie);
    // Sorted here so that the expectations do not depend on the order in which the table lists the
    // publications.
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  // At least one message must have been recorded: back() on an empty container is undefined.
  const TMessageAffiche& Dernier() { return Messages.Gestion->Recus.back(); }
  // Runs AAction on the main loop's timer, once AEstPret holds (given up after five seconds).
  static void Pendant(TTimer& AMinuterie, std::function<bool()> AEstPret, std::function<void()> AAction) {
    AMinuterie.SetInterval(10);
    // The tick counter lives in the closure, hence mutable. At 10 ms a tick, 500 unready ticks
    // make the five seconds.
    AMinuterie.SetOnTimer([&AMinuterie, AEstPret, AAction, tours = 0]() mutable {
      if (!AEstPret()) {
        if (++tours == 500) {
          AMinuterie.SetEnabled(false);
          ADD_FAILURE() << "never ready";
          // Ends an entry that may still be open, so that a call waiting on it can return and the
          // test can report its failure.
          TSingletonGestionSaisies::SortirSiEnSaisie(true);
        }
        return;
      }
      // Stopped before the action runs: if the action processed events, another tick could
      // otherwise run it a second time.
      AMinuterie.SetEnabled(false);
      AAction();
    });
    AMinuterie.SetEnabled(true);
  }
  // The visible GUID window, none while it is not open.
  static TFicheGUID* FicheGUIDOuverte() {
    // The window is created inside the call under test, which hands out no pointer to it, so it is
    // looked up among Qt's top-level widgets. The cast drops the other windows, and a GUID window
    // that exists but is hidden does not count.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* fiche = dynamic_cast<TFicheGUID*>(TWinControl::DepuisWidget(w)); fiche != nullptr && fiche->Visible()) return fiche;
    return nullptr;
  }

  // Members are built in this order and destroyed in reverse, so the application exists before the
  // messages, the skins and the frame and outlives them.
  TApplication Application;
  TPileMessagesEnregistres Messages;
  Ref<IGestionSkin> Skins;
  std::unique_ptr<TFrameListeServeursPlanning> Frame;
};

TEST_F(FramePlannings, LesCreationsPrennentLePremierNomLibreEtDeviennentLaSelection) {
  Montrer();
  EXPECT_EQ(Frame->LabelSelectionVide().Caption(),
            u"La création et la gestion des plannings se fait directement à partir de l'application serveur.");
  EXPECT_TRUE(Frame->ListeProfils().LibelleZoneLibre().Visible());
  for (int i = 0; i < 3; ++i) Cliquer(TFrameListeServeursPlanning::ItemCreer);
  // The first creation takes the bare name; the next ones find it taken and get the first free
  // suffix, (1) then (2).
  EXPECT_EQ(Noms(), (std::vector<String>{u"Sans nom", u"Sans nom (1)", u"Sans nom (2)"}));
  const Cardinal dernier = Donnees().ChercherParNomSysteme(u"Sans nom (2)");
  EXPECT_EQ(Frame->TableAffichage().SelectionServeursDonnees().GetNumerosExternes(), (std::vector<Cardinal>{dernier}));
  // Rows of the selection count from 1, so the third planning is 3. CellRect, used in other tests,
  // counts rows from 0.
  EXPECT_EQ(Frame->ListeProfils().Liste().Selection(), (std::set<int>{3}));
  EXPECT_FALSE(Frame->ListeProfils().LibelleZoneLibre().Visible());
  // One element selected: its parameters, not the label.
  EXPECT_FALSE(Frame->LabelSelectionVide().Visible());
  // The parameters frame is shown by giving it the right-hand panel as parent. With no selection
  // or several elements its parent is null and the label takes its place.
  EXPECT_EQ(Frame->FrameParametres().Parent(), &Frame->PanelParametres());
  EXPECT_EQ(Frame->FrameParametres().NumeroServeurDonnees(), dernier);
  EXPECT_TRUE(Messages.Gestion->Recus.empty());
}

TEST_F(FramePlannings, LesPublicationsSansNomSontNumeroteesParGenre) {
  const Cardinal serveur = CreerServeur(u"Planning");
  Montrer();
  Frame->Selectionner({serveur}, {});
  Cliquer(TFrameListeServeursPlanning::ItemHttp);
  // The new publication is the selection: the next one goes to its data server.
  EXPECT_EQ(Frame->TableAffichage().SelectionServeursSecondaires().GetNombreNumerosExternes(), 1);
  // The selection now holds a publication and no planning, so the target is found through the
  // publication's own data server.
  Cliquer(TFrameListeServeursPlanning::ItemHttp);
  Cliquer(TFrameListeServeursPlanning::ItemServiceWeb);
  // Numbering depends on the name proposed for each kind: the second site gets (1), while the web
  // service, third publication of the same planning, keeps its bare name. Capitals sort before
  // small letters, so SOLVARA comes before Service.
  EXPECT_EQ(NomsPublies(serveur), (std::vector<String>{u"SOLVARA.net", u"SOLVARA.net (1)", u"Service Web SOLVARA"}));
  const Cardinal service = Secondaires().ChercherParServeurGenreNom(serveur, GSS_ServeurServiceWeb, u"Service Web SOLVARA");
  EXPECT_EQ(Secondaires().Article(service).Genre, GSS_ServeurServiceWeb);
  // A given name is kept as it is.
  const Cardinal nomme = Frame->AjouterPublication(serveur, GSS_ServeurHttp, u"Mon site");
  // AjouterPublication returns 0 when nothing was made, so the test stops here before reading a
  // record by that number.
  ASSERT_NE(nomme, 0u);
  EXPECT_EQ(Secondaires().Article(nomme).NomPublie, u"Mon site");
  EXPECT_TRUE(Messages.Gestion->Recus.empty());
  // A name taken is refused by the service: said, nothing made.
  EXPECT_EQ(Frame->AjouterPublication(serveur, GSS_ServeurHttp, u"Mon site"), 0u);
  EXPECT_EQ(Dernier().Message, u"Solvara.Net n'a pas pu être ajouté");
  EXPECT_EQ(Dernier().Titre, u"Création impossible !");
}

TEST_F(FramePlannings, UnUtilisateurQuiNAdministrePasNAAucunMenu) {
  const Cardinal simple = CreerUtilisateur(u"Durand", u"DUR");
  Service<IServiceUtilisateur>()->ModifierAdminPotentiel(simple, false);
  // Checks the starting point: a standard user without the right. Otherwise the empty menu below
  // would prove nothing.
  ASSERT_FALSE(Lire(simple).AdminPotentiel);
  ASSERT_EQ(Lire(simple).GenreUtilisateur, GU_Standard);
  Montrer(simple);
  ASSERT_EQ(Frame->Administrateur(), simple);
  EXPECT_TRUE(Menu(false).empty());
  // The single message comes from building the menu in the line above; no command was run.
  ASSERT_EQ(Messages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(Dernier().Message, u"L'utilisateur DUR ne peut pas administrer de planning !");
  EXPECT_EQ(Dernier().Titre, u"");
  // Designated, he gets it, and creating a planning makes him its administrator.
  Service<IServiceUtilisateur>()->ModifierAdminPotentiel(simple, true);
  // The same frame is still in use and was not refreshed, so the right is read again when the menu
  // is built and not kept from the display.
  EXPECT_FALSE(Menu(false).empty());
  Cliquer(TFrameListeServeursPlanning::ItemCreer);
  const Cardinal cree = Donnees().ChercherParNomSysteme(u"Sans nom");
  ASSERT_NE(cree, 0u);
  TypeAffectationUtilisateur affectation{};
  // Fatal, since the group compared next is meaningful only if the assignment was found and read.
  ASSERT_TRUE(Base().XiAffectations()->ChercherEtLireAffectation(simple, cree, affectation));
  EXPECT_EQ(affectation.NumeroGroupeUtilisateurs, Base().XiGroupes()->NumeroGroupeAdministration());
  // The supervisor is never assigned.
  EXPECT_TRUE(Base().XiAffectations()->ListerDeLUtilisateur(Utilisateurs().NumeroSuperviseur()).empty());
}

TEST_F(FramePlannings, LesElementsDuMenuSuiventLaSelection) {
  const Cardinal a = CreerServeur(u"A"), b = CreerServeur(u"B");
  const Cardinal pa = Publication(a, GSS_ServeurHttp, u"Web");
  Montrer();
  using F = TFrameListeServeursPlanning;
  struct Cas {
    const char* nom;
    std::vector<Cardinal> donnees, secondaires;
    std::vector<String> plus;
  };
  const String creer = String(u"+") + F::ItemCreer;
  // The rules behind the table: creating needs no selection; duplicating needs exactly one
  // planning; adding a publication needs a single target data server, given by one planning or by
  // the parent of one publication. Two plannings leave the target undecided, so both publication
  // items are disabled.
  const Cas cas[] = {
      {"rien", {}, {}, {creer, String(u"-") + F::ItemDupliquer, String(u"-") + F::ItemHttp, String(u"-") + F::ItemServiceWeb}},
      {"un planning", {a}, {}, {creer, String(u"+") + F::ItemDupliquer, String(u"+") + F::ItemHttp, String(u"+") + F::ItemServiceWeb}},
      {"deux plannings", {a, b}, {}, {creer, String(u"-") + F::ItemDupliquer, String(u"-") + F::ItemHttp, String(u"-") + F::ItemServiceWeb}},
      {"une publication", {}, {pa}, {creer, String(u"-") + F::ItemDupliquer, String(u"+") + F::ItemHttp, String(u"+") + F::ItemServiceWeb}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Frame->Selectionner(c.donnees, c.secondaires);
    EXPECT_EQ(Menu(false), c.plus);
    // The context menu has the same items in the same states, plus deletion at the end. Deletion
    // is enabled even in the case with nothing selected.
    std::vector<String> contexte = c.plus;
    contexte.push_back(String(u"+") + F::ItemSupprimer);
    EXPECT_EQ(Menu(true), contexte);
  }
}

TEST_F(FramePlannings, LaSuppressionLaisseLesPlanningsOuverts) {
  const Cardinal arrete = CreerServeur(u"Arrete"), ouvert = CreerServeur(u"Ouvert"), lance = CreerServeur(u"Lance");
  // Both states, in service and launched, count as open for the deletion.
  Etat(ouvert, ES_EnService);
  Etat(lance, ES_Lance);
  Montrer();
  // Only open plannings: refused, nothing asked.
  Frame->Selectionner({ouvert, lance}, {});
  Frame->SupprimerSelection();
  ASSERT_EQ(Messages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(Dernier().Message, u"Il est impossible de supprimer un planning ouvert !");
  EXPECT_EQ(Dernier().Titre, u"Suppression impossible !");
  EXPECT_EQ(Noms().size(), 3u);
  // A stopped one with them: the partial question; declined, nothing goes.
  Frame->Selectionner({arrete, ouvert}, {});
  // The recording handler gives this answer to the questions that follow, until it is changed.
  Messages.Gestion->Reponse = mrNo;
  Frame->SupprimerSelection();
  EXPECT_EQ(Dernier().Message,
            u"Certains plannings ne peuvent pas être supprimés. Confirmez vous la suppression des autres plannings sélectionnés ?");
  EXPECT_EQ(Dernier().Genre, kGenreConfirmation);
  EXPECT_EQ(Noms().size(), 3u);
  Messages.Gestion->Reponse = mrYes;
  Frame->SupprimerSelection();
  // Yes removes only the stopped planning; the open one selected with it stays, as does Lance,
  // which was not selected.
  EXPECT_EQ(Noms(), (std::vector<String>{u"Lance", u"Ouvert"}));
  EXPECT_EQ(Frame->TableAffichage().NombreLignesVisibles(), 2);
  // All deletable: the plain question.
  const Cardinal pub = Publication(lance, GSS_ServeurHttp, u"Web");
  // The publication was added after the screen was filled, so the list is refreshed before it is
  // selected.
  Frame->Actualiser();
  Frame->Selectionner({}, {pub});
  // The answer is still Yes from the question before, so the deletion goes through.
  Frame->SupprimerSelection();
  EXPECT_EQ(Dernier().Message, u"Voulez-vous vraiment supprimer le(s) planning(s) sélectionné(s) ?");
  EXPECT_FALSE(Secondaires().Existe(pub));
}

TEST_F(FramePlannings, LaDuplicationGardeLesUtilisateursQuandLaCaseResteCochee) {
  const Cardinal source = CreerServeur(u"Source");
  const Cardinal utilisateur = CreerUtilisateur(u"Durand", u"DUR");
  const Cardinal profil = CreerGroupe(u"Profil");
  Cardinal n = 0;
  Service<IServiceAffectationUtilisateur>()->Creer(source, utilisateur, profil, n);
  Montrer();
  Frame->Selectionner({source}, {});
  // Answering No to the question must cancel the duplication as a whole, which the unchanged count
  // of one planning shows.
  Messages.Gestion->Reponse = mrNo;
  Cliquer(TFrameListeServeursPlanning::ItemDupliquer);
  EXPECT_EQ(Dernier().Genre, kGenreConfirmation);
  EXPECT_EQ(Noms().size(), 1u);
  Messages.Gestion->Reponse = mrYes;
  Cliquer(TFrameListeServeursPlanning::ItemDupliquer);
  ASSERT_EQ(Noms().size(), 2u);
  // The copy is found through the selection, which moves to it, so the test does not depend on the
  // name it was given.
  const Cardinal copie = Frame->TableAffichage().SelectionServeursDonnees().GetPremierNumeroExterne();
  ASSERT_NE(copie, source);
  ASSERT_NE(copie, 0u);
  TypeAffectationUtilisateur affectation{};
  EXPECT_TRUE(Base().XiAffectations()->ChercherEtLireAffectation(utilisateur, copie, affectation));
  // The copy has the same user in the same group as the source, and not merely some assignment.
  EXPECT_EQ(affectation.NumeroGroupeUtilisateurs, profil);
}

// Renommer takes a row counted from 1 and returns true when the entry is accepted, even if nothing
// is saved, as with a blank name or a mere change of case. It returns false, with a message, when
// the name is already taken.
TEST_F(FramePlannings, RenommerEnPlace) {
  const Cardinal a = CreerServeur(u"Alpha");
  CreerServeur(u"Beta");
  const Cardinal web = Publication(a, GSS_ServeurHttp, u"Web");
  Montrer();
  // Rows: Alpha, Web, Beta.
  EXPECT_TRUE(Frame->Renommer(1, u"ALPHA"));
  EXPECT_EQ(Donnees().Article(a).NomSysteme, u"Alpha") << "a change of case alone is not saved";
  EXPECT_TRUE(Frame->Renommer(1, u"   "));
  EXPECT_EQ(Donnees().Article(a).NomSysteme, u"Alpha");
  // The blanks around the name are trimmed before saving: "  Gamma " becomes "Gamma".
  EXPECT_TRUE(Frame->Renommer(1, u"  Gamma "));
  EXPECT_EQ(Donnees().Article(a).NomSysteme, u"Gamma");
  // Gamma went after Beta: rows Beta, Gamma, Web.
  EXPECT_FALSE(Frame->Renommer(2, u"Beta"));
  EXPECT_EQ(Dernier().Message, u"Cette donnée existe déjà !");
  EXPECT_EQ(Dernier().Titre, u"");
  EXPECT_EQ(Donnees().Article(a).NomSysteme, u"Gamma");
  // Row 3 is now a publication, so the same call writes the published name in the other table.
  EXPECT_TRUE(Frame->Renommer(3, u"Site"));
  EXPECT_EQ(Secondaires().Article(web).NomPublie, u"Site");
}

TEST_F(FramePlannings, LePanneauDeDroiteSuitLaSelection) {
  const Cardinal a = CreerServeur(u"A");
  CreerServeur(u"B");
  const Cardinal web = Publication(a, GSS_ServeurHttp, u"Web");
  Montrer();
  // The base holds plannings here, so the label asks for a selection; with an empty base it shows
  // the sentence about the server application instead.
  EXPECT_EQ(Frame->LabelSelectionVide().Caption(), u"Sélectionnez un élément pour le modifier");
  EXPECT_TRUE(Frame->LabelSelectionVide().Visible());
  EXPECT_EQ(Frame->FrameParametres().Parent(), nullptr);
  const TLabel& label = Frame->LabelSelectionVide();
  // The label is centred in the panel; the tolerance of one pixel absorbs the rounding of the
  // halved width.
  EXPECT_NEAR(label.Left(), (int(Frame->PanelParametres().ClientRect().Width()) - label.Width()) / 2, 1);
  // A publication: its parameters only.
  Frame->ListeProfils().Liste().AffecterSelection({2});
  // The rows are set from code, then the selection handler is called directly, as for a user's
  // choice.
  Frame->ListeProfilsSurSelection();
  TFrameParametresServeurDonnees& parametres = Frame->FrameParametres();
  EXPECT_EQ(parametres.NumeroServeurSecondaire(), web);
  // Users are assigned to a planning, not to a publication, so the page is hidden and its content
  // is null until a planning is selected again.
  EXPECT_FALSE(parametres.TabSheetUtilisateurs().TabVisible());
  EXPECT_EQ(parametres.ContenuUtilisateurs(), nullptr);
  // Its data server: the users' page again, for that planning.
  Frame->ListeProfils().Liste().AffecterSelection({1});
  Frame->ListeProfilsSurSelection();
  EXPECT_EQ(parametres.NumeroServeurSecondaire(), 0u);
  EXPECT_EQ(parametres.NumeroServeurDonnees(), a);
  EXPECT_TRUE(parametres.TabSheetUtilisateurs().TabVisible());
  EXPECT_EQ(parametres.TabSheetUtilisateurs().Caption(), u"Affectation des utilisateurs");
  EXPECT_EQ(parametres.TabSheetPublication().Caption(), u"Paramètres de publication");
  ASSERT_NE(parametres.ContenuUtilisateurs(), nullptr);
  EXPECT_EQ(parametres.ContenuUtilisateurs()->ServeurDonnees(), a);
  // The users' list fills its page, whatever the number of its rows.
  const TRect page = parametres.PanelUtilisateurs().ClientRect();
  // Guards the next comparison: a list and a page both collapsed to nothing would also be equal.
  EXPECT_GT(page.Height(), 200);
  EXPECT_EQ(parametres.ListeUtilisateurs().BoundsRect(), page);
  // Two elements: the label again.
  Frame->ListeProfils().Liste().AffecterSelection({1, 3});
  Frame->ListeProfilsSurSelection();
  EXPECT_TRUE(Frame->LabelSelectionVide().Visible());
  EXPECT_EQ(Frame->FrameParametres().Parent(), nullptr);
}

TEST_F(FramePlannings, LaCaseDeDeploiementReplieLePlanning) {
  const Cardinal a = CreerServeur(u"A");
  Publication(a, GSS_ServeurHttp, u"Web");
  Montrer();
  TQuilloStringList& liste = Frame->ListeProfils().Liste();
  ASSERT_EQ(liste.RowCount(), 2);
  // Measured once and reused, since the first row does not move when the planning folds. The box
  // lies between 3 and 19 pixels from the left of the cell, so a click at 5 hits it and one at 40
  // misses.
  const TRect cellule = liste.CellRect(0, 0);
  // Outside the box: nothing.
  Frame->ListeProfilsMouseUp(cellule.Left + 40, cellule.Top + 2, false);
  EXPECT_EQ(liste.RowCount(), 2);
  Frame->ListeProfilsMouseUp(cellule.Left + 5, cellule.Top + 2, true);
  EXPECT_EQ(liste.RowCount(), 2) << "a double click does not toggle";
  Frame->ListeProfilsMouseUp(cellule.Left + 5, cellule.Top + 2, false);
  // Folded, the planning keeps its own row and its publication leaves the list.
  EXPECT_EQ(liste.RowCount(), 1);
  Frame->ListeProfilsMouseUp(cellule.Left + 5, cellule.Top + 2, false);
  EXPECT_EQ(liste.RowCount(), 2);
}

TEST_F(FramePlannings, LesLignesMontrentLesImagesDesApplicationsGrisesALArret) {
  const Cardinal arrete = CreerServeur(u"Arrete"), ouvert = CreerServeur(u"Ouvert"), replie = CreerServeur(u"Replie");
  Etat(ouvert, ES_EnService);
  Publication(arrete, GSS_ServeurHttp, u"Site arrete");
  const Cardinal service = Publication(ouvert, GSS_ServeurServiceWeb, u"Service ouvert");
  // A publication has a state of its own, so putting its data server in service is not enough: it
  // is set here as well.
  TypeServeurSecondaire r = Secondaires().Article(service);
  r.Etat = ES_EnService;
  Secondaires().ModifierArticle(service, r);
  // Created after the web service and later by name, the site still comes first under its
  // planning, on row 3 against row 4.
  Publication(ouvert, GSS_ServeurHttp, u"Site ouvert");
  Publication(replie, GSS_ServeurHttp, u"Cache");
  Montrer();
  // Rows: Arrete, Site arrete, Ouvert, Site ouvert, Service ouvert, Replie (collapsed here).
  TQuilloStringList& liste = Frame->ListeProfils().Liste();
  const TRect cellule = liste.CellRect(0, 5);
  Frame->ListeProfilsMouseUp(cellule.Left + 5, cellule.Top + 2, false);
  // Seven rows when all is open; folding Replie hides Cache and leaves six.
  ASSERT_EQ(liste.RowCount(), 6);
  Frame->ListeProfils().Repaint();
  const TBitmap image = Frame->ListeProfils().Capturer();
  // The server picture of a data-server row, at the left of its row's picture zone, grey when
  // stopped, in colour in service.
  auto pixels = [&](int ARow, int AGauche) {
    const TRect cellule = liste.CellRect(0, ARow);
    // The cell is measured in the inner list while the capture is of the control around it, so the
    // corner goes through screen coordinates to reach the capture's own.
    const TPoint origine = Frame->ListeProfils().ScreenToClient(liste.ClientToScreen({cellule.Left, cellule.Top}));
    int gris = 0, couleurs = 0;
    for (int y = origine.Y + 2; y < origine.Y + cellule.Height() - 2; ++y)
      for (int x = origine.X + AGauche; x < origine.X + AGauche + TInfoColonneServeurPlanning::KCoteImage; ++x) {
        const TColor p = image.Pixel(x, y);
        const int rouge = int(p & 0xFF), vert = int((p >> 8) & 0xFF), bleu = int((p >> 16) & 0xFF);
        // A pixel is grey when its three channels are equal and darker than 200, which leaves out
        // a white background. Coloured means two neighbouring channels more than 20 apart: (60,
        // 110, 200) counts, while (120, 125, 130) counts as neither.
        if (rouge == vert && vert == bleu && rouge < 200) ++gris;
        if (std::abs(rouge - vert) > 20 || std::abs(vert - bleu) > 20) ++couleurs;
      }
    return std::pair{gris, couleurs};
  };
  // The expand box (3 + 16 + 5), then the server; a publication's picture 35 pixels in.
  const auto [grisArrete, couleursArrete] = pixels(0, 24);
  const auto [grisOuvert, couleursOuvert] = pixels(2, 24);
  EXPECT_GT(grisArrete, 20);
  EXPECT_EQ(couleursArrete, 0);
  EXPECT_GT(couleursOuvert, 20);
  const auto [grisSite, couleursSite] = pixels(1, 35);
  EXPECT_GT(grisSite, 20);
  EXPECT_EQ(couleursSite, 0);
  EXPECT_GT(pixels(4, 35).second, 20) << "the web service in service";
  // The expand boxes of the skin, open and closed, differ.
  EXPECT_NE(pixels(0, 3), pixels(5, 3));
  // An empty string means that the capture matches the stored image.
  EXPECT_EQ(ComparerAReference(image, "plannings-liste.png"), "");
}

TEST_F(FramePlannings, LaSaisieDuNomSOuvreADroiteDesImages) {
  const Cardinal a = CreerServeur(u"Alpha");
  const Cardinal web = Publication(a, GSS_ServeurHttp, u"Web");
  Montrer();
  TQuilloStringList& liste = Frame->ListeProfils().Liste();
  TInfoColonneServeurPlanning& colonne = Frame->Colonne();
  const int serveur = 16;
  struct Cas {
    const char* nom;
    int ligne, decalage;
    const char16_t* tape;
  };
  // The offsets from the left of the cell are 16 + 21 = 37 pixels for a planning and 16 + 43 = 59
  // for a publication, whose row is indented further.
  for (const Cas& c : {Cas{"planning", 0, serveur + 21, u"Beta"}, Cas{"publication", 1, serveur + 43, u"Site"}}) {
    SCOPED_TRACE(c.nom);
    const TRect cellule = liste.CellRect(0, c.ligne);
    const TRect attendu = Rect(cellule.Left + c.decalage, cellule.Top + 2, cellule.Right, cellule.Bottom);
    EXPECT_EQ(colonne.RectangleEdition(0, c.ligne), attendu);
    // The entry really opens there, the cells drawn white meanwhile; typed and validated, the
    // name is saved.
    TRect champ;
    bool enEdition = false;
    TTimer minuterie;
    // Armed before AppliquerProcedureEdition, which does not return until the entry is over. The
    // position and the editing flag are copied to locals here, because they can be observed only
    // while the entry is open.
    Pendant(minuterie, [] { return TSingletonGestionSaisies::EstEnSaisie(); }, [&] {
      auto* edit = dynamic_cast<TChampsSaisieSimple*>(TSingletonGestionSaisies::ControleDynamiqueSaisie()->GetHandle());
      TWinControl* controle = TSingletonGestionSaisies::ControleDynamiqueSaisie()->GetHandle();
      champ = Rect(controle->Left(), controle->Top(), controle->Left() + controle->Width(), controle->Top() + controle->Height());
      enEdition = colonne.EnEdition();
      ASSERT_NE(edit, nullptr);
      edit->SetText(c.tape);
      // Leaving with false validates the typed text: the names read back after the loop are the
      // ones typed here.
      TSingletonGestionSaisies::SortirSiEnSaisie(false);
    });
    TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
    bool continuer = false;
    colonne.AppliquerProcedureEdition(0, c.ligne, touche, continuer);
    EXPECT_EQ(champ.Left, attendu.Left);
    EXPECT_EQ(champ.Top, attendu.Top);
    EXPECT_TRUE(enEdition);
    EXPECT_FALSE(colonne.EnEdition());
    EXPECT_TRUE(continuer);
  }
  EXPECT_EQ(Donnees().Article(a).NomSysteme, u"Beta");
  EXPECT_EQ(Secondaires().Article(web).NomPublie, u"Site");
  // A row without element: no rectangle.
  EXPECT_EQ(colonne.RectangleEdition(0, 5), TRect());
}

TEST_F(FramePlannings, LeGuidSAfficheDansSaFenetreModale) {
  const Cardinal a = CreerServeur(u"A");
  const Cardinal web = Publication(a, GSS_ServeurHttp, u"Web");
  Montrer();
  // The option is global to the process, so its value is kept and put back after the loop for the
  // tests that follow.
  const bool debug = OptionsCommunProduits().Debug;
  struct Cas {
    const char* nom;
    std::vector<Cardinal> donnees, secondaires;
    bool debug;
    String attendu;
  };
  const Cas cas[] = {
      {"planning", {a}, {}, false, Donnees().Article(a).GUID},
      {"publication", {}, {web}, false, Secondaires().Article(web).GUID},
      {"planning en debug", {a}, {}, true, u"-Serveur " + Donnees().Article(a).GUID},
  };
  // With an empty GUID, or the same one for both elements, the cases could pass without the right
  // GUID being shown.
  ASSERT_FALSE(Donnees().Article(a).GUID.empty());
  ASSERT_NE(Donnees().Article(a).GUID, Secondaires().Article(web).GUID);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    OptionsCommunProduits().Debug = c.debug;
    Frame->Selectionner(c.donnees, c.secondaires);
    String montre, titre;
    bool lectureSeule = false, modale = false;
    TTimer minuterie;
    // VoirGuid blocks while its modal window is open, so the window is read and closed from the
    // timer. If it never opens, the locals keep their initial values and the checks after the call
    // fail.
    Pendant(minuterie, [] { return FicheGUIDOuverte() != nullptr; }, [&] {
      TFicheGUID* fiche = FicheGUIDOuverte();
      montre = fiche->EditGUID->Text();
      lectureSeule = fiche->EditGUID->ReadOnly;
      titre = fiche->Caption();
      modale = fiche->Modal();
      fiche->BtnFermer->ExecuterClic();
    });
    Frame->VoirGuid();
    EXPECT_EQ(montre, c.attendu);
    EXPECT_EQ(titre, u"GUID");
    EXPECT_TRUE(lectureSeule);
    EXPECT_TRUE(modale);
    EXPECT_EQ(FicheGUIDOuverte(), nullptr);
  }
  OptionsCommunProduits().Debug = debug;
  EXPECT_TRUE(Messages.Gestion->Recus.empty()) << "no message box";
}

}  // namespace

namespace {

// Start-up makes the screen before the user base is published: empty, then filled once it is.
TEST_F(FramePlannings, SansBasePublieeLaListeEstVideJusquALaSuivante) {
  CreerServeur(u"A");
  // The base is withdrawn before the frame is built, so the screen has to come up with nothing to
  // read.
  Retirer();
  Montrer();
  EXPECT_EQ(Frame->TableAffichage().NombreLignesVisibles(), 0);
  // With no base and no selection, the command must end silently, without question or refusal.
  Frame->SupprimerSelection();
  EXPECT_TRUE(Messages.Gestion->Recus.empty());
  Publier();
  Frame->Actualiser();
  EXPECT_EQ(Frame->TableAffichage().NombreLignesVisibles(), 1);
  // The display table and the list control must agree after the refresh, hence the two counts.
  EXPECT_EQ(Frame->ListeProfils().Liste().RowCount(), 1);
}

}  // namespace
