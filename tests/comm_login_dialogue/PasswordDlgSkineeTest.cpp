// The identification dialog over a real user-base manager (a file in a temporary folder), shown
// modally on the offscreen platform and answered through QTest while it is open; the messages go
// to a recording handler.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "application/information/InformationApplication.h"
#include "application/lignecommande/LigneDeCommande.h"
#include "comm/login/dialogue/PasswordDlgSkinee.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Messages.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "userbase/tables/XiServeurDonnees.h"

using namespace essai;

namespace {

using TAction = std::function<void(TPasswordDlgSkinee&)>;

// Reports Caps Lock as on and no key as held, so the warning can be tested whatever the state of
// the real keyboard.
class TClavierMajuscules : public ISourceEtatClavier {
 public:
  bool Enfoncee(uint16_t) const override { return false; }
  bool Verrouillee(uint16_t AVk) const override { return AVk == VK_CAPITAL; }
};

// Gives each test a user base with Martin ("secret") and the supervisor ("maitre"), and the means
// to answer the dialog. A test hands its answers to Piloter, usually through Identifier, then
// checks the returned value, Numero, Montres and the recorded messages.
class DialogueIdentification : public GestionEssai {
 protected:
  void SetUp() override {
    GestionEssai::SetUp();
    InstallerModuleRessources();
    Publier();
    Ouvrir();
    Martin = CreerUtilisateur(u"Martin", u"Martin");
    DonnerMotDePasse(Martin, u"secret");
    DonnerMotDePasse(Utilisateurs().NumeroSuperviseur(), u"maitre");
    // The remembered login belongs to the class, not to a dialog, so one left by an earlier test
    // would prefill the field in this one.
    TPasswordDlgSkinee::OublierLoginMemorise();
    // A command line without a switch: with the autologin switch the window would not show and the
    // actions would not run.
    DefinirArgumentsProcessus({u"ControleurSV"});
  }
  void TearDown() override {
    // The arguments and the keyboard source are process-wide, so both are put back before the next
    // test.
    DefinirArgumentsProcessus({});
    SetSourceEtatClavier(nullptr);
    GestionEssai::TearDown();
  }
  void DonnerMotDePasse(Cardinal ANumero, const String& AMotDePasse) {
    TypeMotDePasseChiffre m;
    m.SetValeur(AMotDePasse);
    Service<IServiceUtilisateur>()->ModifierMotDePasse(ANumero, m);
  }
  // A user has a number and an identifier: the dialog returns the identifier and writes the number
  // into its last argument, so tests compare the first with Ident(Martin) and the second with
  // Martin.
  Cardinal Ident(Cardinal ANumero) { return Utilisateurs().IdentParNumero(ANumero); }

  // Runs AAppel while answering each showing of a dialog with the next action, which ends the
  // showing (a showing beyond them is cancelled, and the test fails). A showing waits for its
  // answer while its modal result is none. The number of showings is kept in Montres.
  template <class F>
  auto Piloter(std::vector<TAction> AActions, F AAppel) {
    // The dialog is modal and holds AAppel until it is answered; the timer fires inside its event
    // loop and is what lets the test act meanwhile.
    TTimer minuterie;
    minuterie.SetInterval(5);
    // Reset for each call, so Montres tells about the latest one alone.
    Montres = 0;
    minuterie.SetOnTimer([&] {
      auto* dialogue = dynamic_cast<TPasswordDlgSkinee*>(FormeActive());
      // A dialog that already has a result is on its way to closing; acting on it again would use
      // up the action meant for the next showing.
      if (dialogue == nullptr || !dialogue->Visible() || dialogue->ModalResult() != mrNone) return;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialogue->Handle()));
      QCoreApplication::processEvents();
      // Counted before the action runs, so a showing beyond the list is included in Montres too.
      const size_t n = Montres++;
      if (n < AActions.size())
        AActions[n](*dialogue);
      else
        ADD_FAILURE() << "shown once more than expected";
      // Without a result the next tick would take this same showing for a new one, and the dialog
      // might stay open for good.
      if (dialogue->ModalResult() == mrNone) {
        ADD_FAILURE() << "the action left the dialog open";
        dialogue->SetModalResult(mrCancel);
      }
    });
    minuterie.SetEnabled(true);
    // The timer and the actions are locals used by reference from the callback; they last until
    // AAppel has returned.
    return AAppel();
  }
  // Looks through the visible top-level widgets for the dialog, since the test does not hold it
  // when the call creates its own, as VerifierDroits does. Gives null between two showings.
  static TWinControl* FormeActive() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible())
        if (auto* f = dynamic_cast<TPasswordDlgSkinee*>(TWinControl::DepuisWidget(w))) return f;
    return nullptr;
  }
  static void Taper(TWinControl* AChamp, const QString& ATexte) { QTest::keyClicks(AChamp->ClientHandle(), ATexte); }
  // A button pressed with the space bar (two mouse clicks in a row would make a double click).
  static void Cliquer(TWinControl* ABouton) {
    // The key goes to the button's own widget, which takes the focus first as it would for a user.
    ABouton->SetFocus();
    QTest::keyClick(ABouton->ClientHandle(), Qt::Key_Space);
  }
  // Types the pair (the login replaced) and presses Valider.
  static TAction Repondre(const QString& ALogin, const QString& AMotDePasse) {
    // The texts are captured by value because the action runs after this function has returned.
    return [ALogin, AMotDePasse](TPasswordDlgSkinee& D) {
      // The login may be prefilled and is cleared first. The password field is left as found, so
      // text remaining from an earlier showing would spoil the pair.
      D.EditLogin->SetText(u"");
      Taper(D.EditLogin, ALogin);
      Taper(D.EditMotDePasse, AMotDePasse);
      Cliquer(D.OKBtn);
    };
  }
  static TAction Annuler() {
    return [](TPasswordDlgSkinee& D) { Cliquer(D.CancelBtn); };
  }
  // Each call makes a new dialog, so whatever carries over from one call to the next comes from
  // the remembered login. The result is 0 when the user cancels or fails.
  Cardinal Identifier(std::vector<TAction> AActions, const String& ALogin = String(), const String& AMotDePasse = String(),
                      bool AConnecte = false) {
    return Piloter(std::move(AActions), [&] {
      auto dialogue = CreerPasswordDlgSkinee();
      return dialogue->Identifier(u"Essai", ALogin, AMotDePasse, false, AConnecte, Numero);
    });
  }
  // Texts in the order they were shown. They add up over the whole test, so a test that loops over
  // cases clears Recus between them.
  std::vector<String> Messages() const {
    std::vector<String> textes;
    for (const TMessageAffiche& m : Pile.Gestion->Recus) textes.push_back(m.Message);
    return textes;
  }

  TApplication Application;
  TPileMessagesEnregistres Pile;
  Cardinal Martin = 0;
  Cardinal Numero = 0;
  size_t Montres = 0;
};

// The same text answers an unknown login, a wrong password and an empty one, so it does not tell
// which half of the pair was wrong.
const String KIncorrect = u"Identifiant ou mot de passe incorrect !";

TEST_F(DialogueIdentification, TroisEchecsDonnentTroisMessagesEtZeroQuellesQueSoientLesErreurs) {
  std::vector<String> videsApres;
  // Wraps Repondre to read the password field before anything is typed into it.
  auto echec = [&](const QString& ALogin, const QString& AMotDePasse) {
    return [&, ALogin, AMotDePasse](TPasswordDlgSkinee& D) {
      // The password typed at the previous showing is gone.
      videsApres.push_back(D.EditMotDePasse->Text());
      Repondre(ALogin, AMotDePasse)(D);
    };
  };
  // The identification is asked to set the connected user, so this value shows that a failure
  // leaves that user as it was.
  const Cardinal avant = Connecte->GetIdentUtilisateur();
  EXPECT_EQ(Identifier({echec("Martin", "faux"), echec("Inconnu", "secret"), echec("Martin", "")}, String(), String(), true), 0u);
  EXPECT_EQ(Numero, 0u);
  EXPECT_EQ(Montres, 3u);
  EXPECT_EQ(Messages(), (std::vector<String>{KIncorrect, KIncorrect, KIncorrect}));
  for (const TMessageAffiche& m : Pile.Gestion->Recus) EXPECT_EQ(m.Genre, kGenreErreur);
  EXPECT_EQ(videsApres, (std::vector<String>{u"", u"", u""}));
  EXPECT_EQ(Connecte->GetIdentUtilisateur(), avant);
  EXPECT_EQ(TPasswordDlgSkinee::LoginMemorise(), u"");
}

TEST_F(DialogueIdentification, AnnulerAuPremierAffichageDonneZeroSansMessage) {
  // One action is enough: cancelling ends the identification instead of using one of the three
  // attempts.
  EXPECT_EQ(Identifier({Annuler()}), 0u);
  EXPECT_EQ(Montres, 1u);
  EXPECT_TRUE(Messages().empty());
  // The windowing system's Escape cancels too.
  EXPECT_EQ(Identifier({[](TPasswordDlgSkinee& D) { QTest::keyClick(D.EditLogin->ClientHandle(), Qt::Key_Escape); }}), 0u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DialogueIdentification, SansTitreDonneLaConnexionALApplicationEtSaVersion) {
  Ref<IInformationApplication> information(Creer<TInformationApplication>(u"ControleurSV", TypeVersion::Parse(u"12.0.2")));
  // With an empty title the dialog builds its own from this registered extension. The registration
  // is shared by the process, hence its removal before the checks.
  TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::iid, information.get());
  String titre;
  Piloter({[&](TPasswordDlgSkinee& D) {
            titre = D.Caption();
            Cliquer(D.CancelBtn);
          }},
          [&] { return CreerPasswordDlgSkinee()->Identifier(String(), String(), String(), false, false, Numero); });
  TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::iid);
  EXPECT_EQ(titre, u"Connexion à " + information->GetTitreApplication() + u" V12.0.2");
}

TEST_F(DialogueIdentification, UnLoginDEspacesRemontreLaFenetreSansUserUnEssai) {
  // Spaces, then two failures, then the right pair: the spaces used no attempt.
  EXPECT_EQ(Identifier({Repondre("   ", "secret"), Repondre("Martin", "x"), Repondre("Martin", "y"), Repondre("Martin", "secret")}),
            Ident(Martin));
  EXPECT_EQ(Numero, Martin);
  // Four showings but two messages. Had the spaces counted as an attempt, "y" would have been the
  // third failure and the right pair would not have been asked for.
  EXPECT_EQ(Montres, 4u);
  EXPECT_EQ(Messages(), (std::vector<String>{KIncorrect, KIncorrect}));
}

TEST_F(DialogueIdentification, EntreePasseAuMotDePassePuisAValider) {
  EXPECT_EQ(Identifier({[](TPasswordDlgSkinee& D) {
              D.EditLogin->SetFocus();
              Taper(D.EditLogin, "Martin");
              QTest::keyClick(D.EditLogin->ClientHandle(), Qt::Key_Return);
              EXPECT_TRUE(D.EditMotDePasse->Focused());
              // Enter moves the focus and must leave the text of the field unchanged.
              EXPECT_EQ(D.EditLogin->Text(), u"Martin");
              Taper(D.EditMotDePasse, "secret");
              QTest::keyClick(D.EditMotDePasse->ClientHandle(), Qt::Key_Return);
              EXPECT_TRUE(D.OKBtn->Focused());
              EXPECT_EQ(D.EditMotDePasse->Text(), u"secret");
              QTest::keyClick(D.OKBtn->ClientHandle(), Qt::Key_Return);
            }}),
            Ident(Martin));
}

TEST_F(DialogueIdentification, TabPasseDuLoginAuMotDePassePuisAuxBoutonsEtShiftTabRevient) {
  EXPECT_EQ(Identifier({[](TPasswordDlgSkinee& D) {
              // Each key typed where the focus is, as the keyboard does.
              const auto taper = [](Qt::Key ACle, Qt::KeyboardModifiers AModificateurs = Qt::NoModifier) {
                // Sent to whichever widget has the focus, not to a named field, so a wrong tab
                // order sends the text to the wrong place and the checks below fail.
                QTest::keyClick(QApplication::focusWidget(), ACle, AModificateurs);
              };
              D.EditLogin->SetFocus();
              QTest::keyClicks(QApplication::focusWidget(), "Martin");
              taper(Qt::Key_Tab);
              QTest::keyClicks(QApplication::focusWidget(), "secret");
              EXPECT_EQ(D.EditLogin->Text(), u"Martin");
              EXPECT_EQ(D.EditMotDePasse->Text(), u"secret");
              // Qt reports Shift+Tab as a key of its own, Key_Backtab, together with the modifier.
              taper(Qt::Key_Backtab, Qt::ShiftModifier);
              EXPECT_TRUE(D.EditLogin->Focused());
              // Two Tabs from the login: the first reaches the password, the second the button.
              taper(Qt::Key_Tab);
              taper(Qt::Key_Tab);
              // The buttons in their order: "Valider" first; Space presses it.
              EXPECT_TRUE(D.OKBtn->Focused());
              taper(Qt::Key_Space);
            }}),
            Ident(Martin));
}

TEST_F(DialogueIdentification, LUtilisateurConnecteDevientCeluiIdentifieEtPreremplitLAppelSuivant) {
  // Cleared first, so the values checked below can come from this identification alone.
  Connecte->Reinitialiser();
  EXPECT_EQ(Identifier({Repondre("Martin", "secret")}, String(), String(), true), Ident(Martin));
  EXPECT_EQ(Connecte->GetIdentUtilisateur(), Ident(Martin));
  EXPECT_EQ(Connecte->GetStatut(), AutoriseModif);
  EXPECT_EQ(Connecte->GetIdentConnexion(), 0u);
  EXPECT_EQ(Connecte->GetGenreUtilisateur(), 0);
  EXPECT_EQ(TPasswordDlgSkinee::LoginMemorise(), u"Martin");
  // The next call without a login shows "Martin"; one with a login shows its own.
  String prerempli;
  // Reads the field at the showing and cancels, which gives the prefilled text without identifying
  // anyone.
  Identifier({[&](TPasswordDlgSkinee& D) {
    prerempli = D.EditLogin->Text();
    Cliquer(D.CancelBtn);
  }});
  EXPECT_EQ(prerempli, u"Martin");
  Identifier({[&](TPasswordDlgSkinee& D) {
               prerempli = D.EditLogin->Text();
               Cliquer(D.CancelBtn);
             }},
             u"Autre");
  EXPECT_EQ(prerempli, u"Autre");
  // Without the option nothing is remembered nor connected.
  TPasswordDlgSkinee::OublierLoginMemorise();
  Connecte->Reinitialiser();
  EXPECT_EQ(Identifier({Repondre("Martin", "secret")}), Ident(Martin));
  EXPECT_EQ(TPasswordDlgSkinee::LoginMemorise(), u"");
  EXPECT_EQ(Connecte->GetIdentUtilisateur(), 0u);
}

// A login already in the field, given or remembered, leaves the caret in the password: what is
// typed at once is the password, never appended to the login in clear. An empty login keeps the
// caret in the login; after a refused pair the caret goes back to the password.
TEST_F(DialogueIdentification, UnLoginPrerempliMetLeCurseurDansLeMotDePasse) {
  // Types the password wherever the focus is, without choosing a field: with the caret in the
  // login, "secret" would make it "Martinsecret" and the check would fail.
  const auto taperAussitot = [](const char* AMotDePasse) {
    return [AMotDePasse](TPasswordDlgSkinee& D) {
      // The offscreen platform does not always activate a window shown again.
      QApplication::setActiveWindow(D.Handle());
      (void)QTest::qWaitForWindowActive(D.Handle(), 500);
      EXPECT_EQ(D.ActiveControl(), static_cast<TWinControl*>(D.EditMotDePasse));
      QTest::keyClicks(QApplication::focusWidget(), AMotDePasse);
      EXPECT_EQ(D.EditLogin->Text(), u"Martin") << "typed into the login";
      Cliquer(D.OKBtn);
    };
  };
  // The second action makes the same checks on the showing that follows a refusal.
  EXPECT_EQ(Identifier({taperAussitot("faux"), taperAussitot("secret")}, u"Martin"), Ident(Martin));
  EXPECT_EQ(Montres, 2u);
  // Remembered by a first identification as the connected user.
  Connecte->Reinitialiser();
  ASSERT_EQ(Identifier({Repondre("Martin", "secret")}, String(), String(), true), Ident(Martin));
  EXPECT_EQ(Identifier({taperAussitot("secret")}), Ident(Martin));
  TPasswordDlgSkinee::OublierLoginMemorise();
  Connecte->Reinitialiser();
  bool focaliseLogin = false;
  Identifier({[&](TPasswordDlgSkinee& D) {
    // Nothing is given and nothing is remembered here, so the login is empty and keeps the caret.
    focaliseLogin = D.ActiveControl() == static_cast<TWinControl*>(D.EditLogin);
    Cliquer(D.CancelBtn);
  }});
  EXPECT_TRUE(focaliseLogin);
}

TEST_F(DialogueIdentification, AvecAutologinLaPairePrerempliEstVerifieeSansFenetre) {
  // A user whose password really is empty: an empty password is verified like another, it does not
  // mean that none was given.
  const Cardinal vide = CreerUtilisateur(u"Vide", u"Vide");
  DonnerMotDePasse(vide, u"");
  const struct {
    const char16_t* Login;
    const char16_t* MotDePasse;
    Cardinal Attendu;
    // Number of messages expected. An empty or blank login gives 0 silently, while a pair that is
    // checked and refused gives one message and no second attempt.
    size_t Messages;
  } cas[] = {{u"", u"secret", 0, 0},        {u"  ", u"secret", 0, 0},       {u"Martin", u"secret", Ident(Martin), 0},
             {u"Martin", u"faux", 0, 1},     {u"Martin", u"", 0, 1},         {u"Vide", u"", Ident(vide), 0}};
  for (const char16_t* commutateur : {u"-autologin", u"/autologin"}) {
    DefinirArgumentsProcessus({u"ControleurSV", commutateur});
    for (const auto& c : cas) {
      Pile.Gestion->Recus.clear();
      // No action is supplied, so any window shown makes Piloter fail the test.
      EXPECT_EQ(Identifier({}, c.Login, c.MotDePasse), c.Attendu) << Utf8Encode(String(c.Login) + u"/" + c.MotDePasse);
      EXPECT_EQ(Montres, 0u);
      EXPECT_EQ(Pile.Gestion->Recus.size(), c.Messages);
    }
  }
  // Written otherwise, the switch is no switch: the window shows.
  DefinirArgumentsProcessus({u"ControleurSV", u"-AutoLogin"});
  EXPECT_EQ(Identifier({Annuler()}, u"Martin", u"secret"), 0u);
  EXPECT_EQ(Montres, 1u);
}

TEST_F(DialogueIdentification, LesDroitsDemandesSelonLeMode) {
  Cardinal serveur = 0, modif = 0;
  // This group already exists in the base, unlike the "Modif" group, which is created below.
  const Cardinal admin = Base().XiGroupes()->NumeroGroupeAdministration();
  TypeServeurDonnees s = Base().XiServeursDonnees()->NouvelArticle();
  s.GUID = u"{srv}";
  s.NomSysteme = u"srv";
  serveur = Base().XiServeursDonnees()->CreerArticle(s);
  // The last argument receives the number of the new group, used for the assignment below.
  Service<IServiceGroupeUtilisateurs>()->Creer(GA_Modif, u"Modif", {}, {}, modif);
  const Cardinal sansGroupe = Martin;
  const Cardinal avecModif = CreerUtilisateur(u"Modif", u"Modif");
  const Cardinal avecAdmin = CreerUtilisateur(u"Admin", u"Admin");
  const Cardinal potentiel = CreerUtilisateur(u"Potentiel", u"Potentiel");
  for (Cardinal u : {avecModif, avecAdmin, potentiel}) DonnerMotDePasse(u, u"secret");
  // New users may administer by default: Martin may not.
  Service<IServiceUtilisateur>()->ModifierAdminPotentiel(potentiel, true);
  Service<IServiceUtilisateur>()->ModifierAdminPotentiel(sansGroupe, false);
  Cardinal affectation = 0;
  // A group is assigned for a given data server: the same user has none on another server, as the
  // last check of this test shows.
  Service<IServiceAffectationUtilisateur>()->Creer(serveur, avecModif, modif, affectation);
  Service<IServiceAffectationUtilisateur>()->Creer(serveur, avecAdmin, admin, affectation);
  // VerifierDroits expects the server's identifier written in decimal, not its number in the
  // table.
  const String identServeur = IntToStr(static_cast<Int64>(Base().XiServeursDonnees()->IdentParNumero(serveur)));
  // In mode 1 the first text answers a user without a group on the server and the second one whose
  // group is too weak; the third belongs to mode 2.
  const String aucune = u"Vous n'avez aucune autorisation pour ce planning.";
  const String insuffisantes = u"Vous n'avez pas les autorisations suffisantes pour activer cette commande.";
  const String pasAdmin = u"Vous n'avez pas les autorisations pour administrer un planning.";
  // Mode 1 looks at the group held on the server, mode 2 at the flag set by
  // ModifierAdminPotentiel. "SPR", the supervisor, passes both without an assignment.
  const struct {
    Integer Mode;
    const char* Login;
    const char* MotDePasse;
    bool Attendu;
    std::vector<String> Messages;
  } cas[] = {{1, "Martin", "secret", false, {aucune}},     {1, "Modif", "secret", false, {insuffisantes}},
             {1, "Admin", "secret", true, {}},             {1, "SPR", "maitre", true, {}},
             {2, "Martin", "secret", false, {pasAdmin}},   {2, "Potentiel", "secret", true, {}},
             {2, "SPR", "maitre", true, {}},               {1, "Martin", "faux", false, {KIncorrect, KIncorrect, KIncorrect}}};
  for (const auto& c : cas) {
    Pile.Gestion->Recus.clear();
    // Three messages mean three refused pairs, hence three showings. A right pair without the
    // rights gives one message and the dialog is not shown again.
    const size_t essais = c.Messages.size() == 3 ? 3 : 1;
    std::vector<TAction> actions(essais, Repondre(c.Login, c.MotDePasse));
    const bool accorde = Piloter(actions, [&] { return TPasswordDlgSkinee::VerifierDroits(identServeur, c.Mode, false, Numero); });
    EXPECT_EQ(accorde, c.Attendu) << c.Mode << " " << c.Login;
    EXPECT_EQ(Messages(), c.Messages) << c.Mode << " " << c.Login;
  }
  // An unknown data server gives no group.
  Pile.Gestion->Recus.clear();
  // "Admin" passes on the real server; with an identifier that matches none, the refusal is the
  // one for a user without a group.
  EXPECT_FALSE(Piloter({Repondre("Admin", "secret")}, [&] { return TPasswordDlgSkinee::VerifierDroits(u"999999", 1, false, Numero); }));
  EXPECT_EQ(Messages(), (std::vector<String>{aucune}));
}

TEST_F(DialogueIdentification, EnMode0LeLoginEstSPRFigeEtSeulLeSuperviseurPasse) {
  bool fige = false;
  String login, titre;
  const bool accorde = Piloter({[&](TPasswordDlgSkinee& D) {
                                 login = D.EditLogin->Text();
                                 // Reads the field's own enabled state.
                                 fige = !D.EditLogin->EnabledPropre();
                                 titre = D.Caption();
                                 // The login cannot be edited, so the caret starts in the password
                                 // and the action types nothing else.
                                 EXPECT_TRUE(D.EditMotDePasse->Focused());
                                 Taper(D.EditMotDePasse, "maitre");
                                 Cliquer(D.OKBtn);
                               }},
                               [&] { return TPasswordDlgSkinee::VerifierDroits(String(), 0, false, Numero); });
  EXPECT_TRUE(accorde);
  EXPECT_EQ(login, u"SPR");
  EXPECT_TRUE(fige);
  EXPECT_EQ(titre, u"Confirmation du mot de passe");
  EXPECT_EQ(Numero, Utilisateurs().NumeroSuperviseur());
  // Cancelling counts as a refusal of the rights.
  EXPECT_FALSE(Piloter({Annuler()}, [&] { return TPasswordDlgSkinee::VerifierDroits(String(), 0, false, Numero); }));
}

TEST_F(DialogueIdentification, EnMode0AvecVerrMajLaFenetreCorrespondASaReference) {
  SetSourceEtatClavier(std::make_unique<TClavierMajuscules>());
  // Starts as a non-empty text, so the final comparison with "" fails if the action did not run.
  std::string ecart = "not shown";
  bool avertissement = false;
  std::vector<String> textes;
  Piloter({[&](TPasswordDlgSkinee& D) {
            // Updates the warning at once from the replaced keyboard source, so the check does not
            // depend on when the label would refresh by itself.
            D.KvLabelVerrMaj1->MettreAJourVisibilite();
            avertissement = D.KvLabelVerrMaj1->Visible();
            textes = {D.Label2->Caption(), D.Label1->Caption(), D.OKBtn->Caption(), D.CancelBtn->Caption()};
            // Lets the pending repaint happen before the capture, so the image includes the
            // warning.
            QCoreApplication::processEvents();
            // The result describes the difference from the reference image; an empty text means
            // that they match.
            ecart = ComparerAReference(D.Capturer(), "login-dialogue-superviseur.png");
            Cliquer(D.CancelBtn);
          }},
          [&] { return TPasswordDlgSkinee::VerifierDroits(String(), 0, false, Numero); });
  EXPECT_TRUE(avertissement);
  // Label2 stands for the login and Label1 for the password, the reverse of what their numbers
  // suggest.
  EXPECT_EQ(textes, (std::vector<String>{u"Identifiant de connexion :", u"Mot de passe :", u"Valider", u"Annuler"}));
  EXPECT_EQ(ecart, "");
}

}  // namespace
