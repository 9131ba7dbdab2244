// The administration lock: the activity monitor on a test clock and a real settings file, the
// input messages that count as activity, the states and their announcements, the deferred lock
// with real forms (offscreen), the logged-in user of a user base, and the texts of the button.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>

#include "application/differes/GestionTraitementDiffere.h"
#include "application/verrouillage/TraitementVerrouillageDiffere.h"
#include "platform/vcl/controles/CrochetMessages.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Interface.h"
#include "tests/application_verrouillage/Verrouillage.h"
#include "tests/comm/BaseUtilisateursEssai.h"

namespace {

class TEnvironnementInterface : public ::testing::Environment {
 public:
  void SetUp() override {
    // Must be set before InitialiserInterface, since Qt chooses its platform when the application
    // object is created. The last argument replaces a value already present in the environment, so
    // the tests need no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(InitialiserInterface());
  }
};
// The initialiser registers the environment before main runs, and GoogleTest then calls SetUp
// ahead of the first test. GoogleTest owns the object, so it must not be deleted here.
const auto* const gEnvironnement = ::testing::AddGlobalTestEnvironment(new TEnvironnementInterface);

TEST_F(Verrouillage, LeDelaiVientDuFichierQuandIlEnEstUn) {
  const struct {
    const char* Texte;
    // The bound comes from the timer counting in milliseconds: 2147483 s make 2,147,483,000 ms,
    // which fits a signed 32-bit integer, while 2147484 s do not. Beyond it, as for a negative,
    // empty or partly numeric text, the delay falls back to 180. Zero is accepted as a value of
    // its own.
    Cardinal Attendu;
  } cas[] = {{"600", 600}, {"0", 0}, {"abc", 180}, {"-5", 180}, {"", 180}, {"12x", 180}, {"99999999999", 180},
             {"2147484", 180}, {"2147483", 2147483}};
  for (const auto& c : cas) {
    PoserDelai(c.Texte);
    int n = 0;
    EXPECT_EQ(Moniteur(n)->Delai(), c.Attendu) << c.Texte;
  }
  // A missing file gives the same default as an unusable text.
  std::filesystem::remove(FDossier / "ControleurSV.xcfg");
  int n = 0;
  EXPECT_EQ(Moniteur(n)->Delai(), 180u);
}

TEST_F(Verrouillage, LeDecompteExpireUneFoisSaufActiviteEtSArrete) {
  PoserDelai("180");
  int expirations = 0;
  Ref<TControleurActiviteUtilisateur> moniteur = Moniteur(expirations);
  EXPECT_FALSE(moniteur->EstActif());
  moniteur->Demarrer();
  ASSERT_TRUE(moniteur->EstActif());
  // One millisecond short of the 180 s.
  Horloge->Avancer(179999);
  // A key restarts the countdown; the hook reaches the process's monitor.
  TransmettreAuxCrochetsMessages(0x100, true, {10, 10});
  // 359998 ms have now passed since the start without an expiry, which shows that the key
  // restarted the full delay.
  Horloge->Avancer(179999);
  EXPECT_EQ(expirations, 0);
  Horloge->Avancer(1);
  EXPECT_EQ(expirations, 1);
  // Expiry stops the monitor; it has to be started again for another countdown.
  EXPECT_FALSE(moniteur->EstActif());
  Horloge->Avancer(1000000);
  EXPECT_EQ(expirations, 1);
  // A delay of 0 does not start.
  moniteur->SetDelai(0);
  moniteur->Demarrer();
  EXPECT_FALSE(moniteur->EstActif());
}

TEST_F(Verrouillage, SeulsLeClavierEtLaSourisActiveQuiBougeComptent) {
  // Messages 0x100 to 0x109 and 0x201 to 0x20E count at both ends of their ranges, and the key and
  // the click count even when the application is not active. A mouse move, 0x200, needs both an
  // active application and a position different from the last one. The row at (7, 7) did move, so
  // it is the inactive application that rules it out.
  const struct {
    const char* Nom;
    unsigned Message;
    bool Active;
    TPoint Point;
    bool Compte;
  } cas[] = {{"touche", 0x100, false, {0, 0}, true},
             {"dernier message clavier", 0x109, false, {0, 0}, true},
             {"clic", 0x201, false, {0, 0}, true},
             {"molette", 0x20A, true, {0, 0}, true},
             {"dernier message souris", 0x20E, true, {0, 0}, true},
             {"souris immobile", 0x200, true, {5, 5}, false},
             {"souris sur une autre application", 0x200, false, {7, 7}, false},
             {"souris qui bouge", 0x200, true, {6, 5}, true},
             {"minuterie", 0x113, true, {0, 0}, false},
             {"hors plage", 0x20F, true, {0, 0}, false}};
  PoserDelai("10");
  int expirations = 0;
  Ref<TControleurActiviteUtilisateur> moniteur = Moniteur(expirations);
  moniteur->Demarrer();
  // The cursor seen last is at (5, 5).
  moniteur->SurMessage(0x200, true, 5, 5);
  for (const auto& c : cas) {
    const int avant = expirations;
    // Nine of the ten seconds pass, the message arrives, then the last second. If the message
    // counted, nine seconds are left and nothing expires; if not, the countdown ends exactly here.
    Horloge->Avancer(9000);
    moniteur->SurMessage(c.Message, c.Active, c.Point.X, c.Point.Y);
    Horloge->Avancer(1000);
    EXPECT_EQ(expirations - avant, c.Compte ? 0 : 1) << c.Nom;
    // After an expiry the monitor is stopped, and the next row would otherwise measure nothing.
    if (!moniteur->EstActif()) moniteur->Demarrer();
    // Back to a known countdown start and cursor.
    moniteur->SurMessage(0x100, true, 0, 0);
    // Sent after the key message, so that (5, 5) is the last position seen. The rows that compare
    // positions depend on it.
    moniteur->SurMessage(0x200, true, 5, 5);
  }
}

TEST_F(Verrouillage, UnDelaiChoisiEstSauveEtLeMemeChoixNeReecritRien) {
  PoserDelai("180");
  Ref<TVerrouillageApplicationSV> verrou(Creer<TVerrouillageApplicationSV>(Fichier()));
  // Choosing a delay does three things, checked below: it writes the file, sets the delay in use
  // and starts the monitor.
  verrou->ChoisirDelai(600);
  EXPECT_NE(Octets("ControleurSV.xcfg").find("<Delai>600</Delai>"), std::string::npos);
  EXPECT_TRUE(verrou->Controleur().EstActif());
  EXPECT_EQ(verrou->Delai(), 600u);
  // With the file gone, any writing would create it again, which makes an unwanted save visible.
  std::filesystem::remove(FDossier / "ControleurSV.xcfg");
  verrou->ChoisirDelai(600);
  EXPECT_FALSE(std::filesystem::exists(FDossier / "ControleurSV.xcfg"));
  // The next start reads the saved delay.
  verrou->ChoisirDelai(1200);
  // A second lock with its own access to the file, so the value can come from nowhere but the
  // disk. The file had been removed and was created again by the save.
  Ref<TVerrouillageApplicationSV> suivant(Creer<TVerrouillageApplicationSV>(Fichier()));
  EXPECT_EQ(suivant->Delai(), 1200u);
}

TEST_F(Verrouillage, ChaqueChangementDEtatEstAnnonceEtPiloteLeMoniteur) {
  PoserDelai("180");
  Ref<TVerrouillageApplicationSV> verrou(Creer<TVerrouillageApplicationSV>(Fichier()));
  struct Abonne {
    std::vector<bool> Vus;
    // The mark in the first parameter carries nothing the test needs; the state announced is what
    // is kept.
    void Sur(const TNotificationChangementVerrouillageIU_Marque*, bool AVerrou) { Vus.push_back(AVerrou); }
  } abonne;
  // The subscription holds the address of a local object, so it is withdrawn at the end of the
  // test, before that object goes.
  verrou->EvenementChangement()->AjouterAbonne(TEvenementNotificationChangementVerrouillageIU::De<&Abonne::Sur>(&abonne));
  EXPECT_FALSE(verrou->EstVerrouille());
  verrou->SetVerrouille(false);  // same state: nothing
  verrou->SetVerrouille(true);
  // The monitor follows the state: locking stops the countdown, as there is nothing left to lock,
  // and unlocking starts it again.
  EXPECT_FALSE(verrou->Controleur().EstActif());
  verrou->SetVerrouille(true);
  verrou->SetVerrouille(false);
  EXPECT_TRUE(verrou->Controleur().EstActif());
  verrou->SurveillerActivite(false);
  EXPECT_FALSE(verrou->Controleur().EstActif());
  verrou->SurveillerActivite(true);
  // Unlike SetVerrouille, this does not compare with the current state, so two calls make two
  // announcements.
  verrou->VerrouillerMaintenant();
  verrou->VerrouillerMaintenant();  // announced again
  EXPECT_TRUE(verrou->EstVerrouille());
  EXPECT_FALSE(verrou->Controleur().EstActif());
  // In order: the lock, the unlock, then the two immediate locks. The calls that kept the same
  // state left no trace.
  EXPECT_EQ(abonne.Vus, (std::vector<bool>{true, false, true, true}));
  verrou->EvenementChangement()->RetirerAbonne(TEvenementNotificationChangementVerrouillageIU::De<&Abonne::Sur>(&abonne));
}

TEST_F(Verrouillage, SansFileDeTraitementsLInactiviteVerrouilleAussitot) {
  PoserDelai("60");
  Ref<TVerrouillageApplicationSV> verrou(Creer<TVerrouillageApplicationSV>(Fichier()));
  verrou->SurveillerActivite(true);
  // No deferred-processing extension is published in this test, so the expiry has no queue to use
  // and locks directly.
  Horloge->Avancer(60000);
  EXPECT_TRUE(verrou->EstVerrouille());
}

// Every other window is closed first, the lock comes on a later idle pass once nothing is open.
TEST_F(Verrouillage, LInactiviteVerrouilleAuPassageSuivantUneFoisLesFenetresFermees) {
  PoserDelai("180");
  Ref<TGestionTraitementDiffere> differes(Creer<TGestionTraitementDiffere>());
  // The lock finds the queue through this dictionary, so it must be published before the countdown
  // expires.
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionTraitementDiffere::iid,
                                                     static_cast<IGestionTraitementDiffere*>(differes.get()));
  Ref<TVerrouillageApplicationSV> verrou(Creer<TVerrouillageApplicationSV>(Fichier()));
  verrou->SurveillerActivite(true);
  TCustomForm dialogue;
  dialogue.SetBounds(0, 0, 80, 60);
  dialogue.Show();
  // Expiry queues the lock and closes the open windows in the same step.
  Horloge->Avancer(180000);
  // Queued, not locked yet; the dialogue was closed with "cancel" when the lock was queued.
  EXPECT_FALSE(verrou->EstVerrouille());
  EXPECT_TRUE(differes->TraitementsEnAttente());
  EXPECT_FALSE(dialogue.Visible());
  EXPECT_EQ(dialogue.ModalResult(), mrCancel);
  // Opened again before the idle pass: that pass closes it and waits for the next.
  dialogue.Show();
  differes->ExecuterPassage();
  EXPECT_FALSE(verrou->EstVerrouille());
  EXPECT_FALSE(dialogue.Visible());
  // This pass finds nothing left to close, so it locks and the queue empties.
  differes->ExecuterPassage();
  EXPECT_TRUE(verrou->EstVerrouille());
  EXPECT_FALSE(differes->TraitementsEnAttente());
  // The dictionary is shared by the tests; an entry left behind would make a later test defer its
  // lock to this queue.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionTraitementDiffere::iid);
}

// A top-level window that is not a form, which notes the Escape it receives.
class TFenetreSysteme : public QWidget {
 public:
  int Echappements = 0;

 protected:
  void keyPressEvent(QKeyEvent* AEvenement) override {
    if (AEvenement->key() == Qt::Key_Escape) ++Echappements;
    // Passed on so that the key still gets Qt's normal handling; the window just counts it.
    QWidget::keyPressEvent(AEvenement);
  }
};

// The kept window (the main one) stays shown and is locked; a window that is not a form gets
// Escape and is closed; the entry in progress is abandoned once.
TEST_F(Verrouillage, LInactiviteGardeLaFenetrePrincipaleFermeLesAutresEtAbandonneLaSaisie) {
  PoserDelai("180");
  Ref<TGestionTraitementDiffere> differes(Creer<TGestionTraitementDiffere>());
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionTraitementDiffere::iid,
                                                     static_cast<IGestionTraitementDiffere*>(differes.get()));
  Ref<TVerrouillageApplicationSV> verrou(Creer<TVerrouillageApplicationSV>(Fichier()));
  TCustomForm principale;
  principale.SetBounds(0, 0, 200, 100);
  principale.Show();
  TFenetreSysteme systeme;
  systeme.resize(60, 40);
  systeme.show();
  bool enSaisie = true;
  int abandons = 0;
  // The function returns true when it abandoned an entry and false when there was none. After the
  // first call enSaisie is false, so further calls change nothing and the count stays at one.
  verrou->GarderFenetre(&principale, [&] {
    if (!enSaisie) return false;
    enSaisie = false;
    ++abandons;
    return true;
  });
  verrou->SurveillerActivite(true);
  Horloge->Avancer(180000);
  EXPECT_FALSE(verrou->EstVerrouille());
  // One pass is enough here: the other window was closed when the lock was queued, and the kept
  // window does not count as open.
  differes->ExecuterPassage();
  EXPECT_TRUE(verrou->EstVerrouille());
  EXPECT_TRUE(principale.Visible());
  // Closing with "cancel" would have left mrCancel, so mrNone shows that the main window was
  // passed over.
  EXPECT_EQ(principale.ModalResult(), mrNone);
  EXPECT_FALSE(systeme.isVisible());
  EXPECT_EQ(systeme.Echappements, 1);
  EXPECT_EQ(abandons, 1);
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionTraitementDiffere::iid);
}

TEST_F(Verrouillage, UnUtilisateurConnecteDeverrouilleAucunVerrouille) {
  Ref<essai::TBaseUtilisateursEssai> base(Creer<essai::TBaseUtilisateursEssai>());
  const Cardinal numero = base->Utilisateur(u"Martin", u"secret");
  // Without a settings file the lock still works, which suits a test about users.
  Ref<TVerrouillageApplicationSV> verrou(Creer<TVerrouillageApplicationSV>(nullptr));
  // Without a published base nobody is found.
  verrou->SetUtilisateur(numero);
  EXPECT_TRUE(verrou->EstVerrouille());
  // From here the same number that was refused above is found, so the outcome depends on the base
  // published at the moment of the call.
  TSingletonDictionnaireExtensions::AjouterExtension(IAccesBaseUtilisateurs::iid,
                                                     static_cast<IAccesBaseUtilisateurs*>(base.get()));
  verrou->SetUtilisateur(numero);
  EXPECT_FALSE(verrou->EstVerrouille());
  // Logging in unlocks, and that starts the inactivity countdown.
  EXPECT_TRUE(verrou->Controleur().EstActif());
  EXPECT_EQ(verrou->Utilisateur(), numero);
  EXPECT_EQ(verrou->LoginUtilisateur(), u"Martin");
  // A number that is no user locks and forgets the user.
  verrou->SetUtilisateur(numero + 1000);
  EXPECT_TRUE(verrou->EstVerrouille());
  EXPECT_EQ(verrou->Utilisateur(), 0u);
  EXPECT_EQ(verrou->LoginUtilisateur(), u"");
  // The user deleted meanwhile is no longer found.
  verrou->SetUtilisateur(numero);
  base->Utilisateurs->SupprimerArticle(numero);
  // The number was valid when it was set. It is looked up again on reading, so a user deleted
  // later gives 0 and an empty login.
  EXPECT_EQ(verrou->Utilisateur(), 0u);
  EXPECT_EQ(verrou->LoginUtilisateur(), u"");
  TSingletonDictionnaireExtensions::SupprimerExtension(IAccesBaseUtilisateurs::iid);
}

TEST(TextesVerrouillage, DecompteEtBouton) {
  // Any date will do, since the text depends on the difference between the two moments.
  const TDateTime t0 = 46000.5;
  const struct {
    bool Verrouille, Actif;
    double Secondes;
    // The text is "off" when the application is locked or the monitor is stopped. Under one hour
    // it shows minutes and seconds: 299 = 4 * 60 + 59 gives 04'59''. From 3600 s on it shows hours
    // and minutes: 12300 s give 03:25. A moment already past counts as zero.
    const char16_t* Attendu;
  } cas[] = {{true, true, 100, u"off"},         {false, false, 100, u"off"},      {false, true, 299, u"04'59''"},
             {false, true, 3599, u"59'59''"},   {false, true, 3600, u"01:00"},    {false, true, 3 * 3600 + 25 * 60, u"03:25"},
             {false, true, 0, u"00'00''"},      {false, true, -30, u"00'00''"}};
  for (const auto& c : cas)
    EXPECT_EQ(TexteDelaiAvantVerrouillage(c.Verrouille, c.Actif, t0, t0 + c.Secondes / 86400.0), c.Attendu)
        << c.Secondes;
  // Image and hint describe what a click will do, not the current state: a locked application gets
  // the unlocking image.
  EXPECT_EQ(EtatBoutonVerrouillage(true).Image, u"VerrouillerApplicationDeverrouiller");
  EXPECT_EQ(EtatBoutonVerrouillage(true).Conseil,
            u"Déverrouiller l'accès à l'application.\r\nClic droit pour paramétrer le délais de verrouillage automatique.");
  EXPECT_EQ(EtatBoutonVerrouillage(false).Image, u"VerrouillerApplication");
  EXPECT_EQ(EtatBoutonVerrouillage(false).Conseil,
            u"Verrouiller l'accès à l'application.\r\nClic droit pour paramétrer le délais de verrouillage automatique.");
  std::vector<Cardinal> secondes;
  for (const TChoixDelai& c : ChoixDelais()) secondes.push_back(c.Secondes);
  // The choices are in increasing order, and the first, 180 s, equals the delay used when the
  // settings give none.
  EXPECT_EQ(secondes, (std::vector<Cardinal>{180, 300, 600, 1200, 1800, 3600}));
  EXPECT_EQ(ChoixDelais().front().Libelle, u"3 min");
}

}  // namespace
