// The update settings frame over the graphical client and the stand-in service: the layouts, the
// connection line, what each click stores in "config.xcfg" and tells the service, the time entry,
// the buttons, and the newer version known.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <set>

#include "internet/majclient/ecrans/FrameConfigMaj.h"
#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/standard/ControleQt.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/internet_majclient_ecrans/EcransSvcMajEssai.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "web/visionneuse/FicheModaleJournalEvenements.h"

namespace {

// The keys held while the frame is made.
class TClavier : public ISourceEtatClavier {
 public:
  explicit TClavier(std::set<uint16_t> ATouches) : FTouches(std::move(ATouches)) {}
  // A key outside the set reads as released, so a test names just the keys it holds and the real
  // keyboard plays no part.
  bool Enfoncee(uint16_t AVk) const override { return FTouches.count(AVk) != 0; }
  bool Verrouillee(uint16_t) const override { return false; }

 private:
  std::set<uint16_t> FTouches;
};

struct FrameConfigMajEssai : essai::EcransSvcMajEssai {
  Ref<TClientBasNiveauSvcMajGraphique> BasNiveau;
  Ref<TClientSvcMajGraphiquePrincipal> Client;
  std::unique_ptr<TFrameConfigMaj> Frame;

  void TearDown() override {
    // Released in the reverse order of Ouvrir: the frame uses the facade, which was built on the
    // low-level client, and the base fixture then drops the skin and dialogs they were given.
    Frame.reset();
    Client = nullptr;
    BasNiveau = nullptr;
    // Withdraws a TClavier still installed if a test stopped between setting and clearing it, so
    // held keys don't leak into the next test.
    SetSourceEtatClavier(nullptr);
    essai::EcransSvcMajEssai::TearDown();
  }
  // The client on the options ADefauts (the stand-in up when AService), then the frame made with
  // the keys held and opened on it.
  void Ouvrir(bool AService, const TypeParamClientSvcMajV1& ADefauts = ParamClientSvcMajControleur(),
              std::set<uint16_t> ATouches = {}) {
    // The service must listen before the client is made, for the client to find it when the frame
    // reads the connection state.
    if (AService) Stand.Demarrer();
    BasNiveau = CreerClientGraphique(false, ADefauts);
    Client = CreerFacade(BasNiveau, false, false, false);
    SetSourceEtatClavier(std::make_unique<TClavier>(std::move(ATouches)));
    Frame = CreerKvFrame<TFrameConfigMaj>(nullptr, Skin->Gestion->GetSkinData(1));
    // Withdrawn before Initialiser and Show, so the layout can come only from the keys seen while
    // the frame was created. A test that needs keys for a later click installs its own source
    // again.
    SetSourceEtatClavier(nullptr);
    Frame->Initialiser(Ref<IClientSvcMaj>(static_cast<IClientSvcMaj*>(static_cast<TClientSvcMajGraphique*>(Client.get()))));
    Frame->Show();
  }
  // Gives the expected set a type: a bare braced list can't be deduced by the comparison templates
  // behind EXPECT_EQ.
  static TypeOptionsSvcMaj Options(std::initializer_list<TypeOptionSvcMaj> AOptions) { return TypeOptionsSvcMaj(AOptions); }
};

TEST_F(FrameConfigMajEssai, LesDefautsMontrentLHeureFixeA0000EtLeDemarrageAvecLeTitre) {
  Ouvrir(true);
  const TFrameConfigMaj& f = *Frame;
  EXPECT_FALSE(f.ModeExpert());
  // Connected and the download server reachable: no line in the simple layout.
  EXPECT_FALSE(f.LabelConnecte->Visible());
  // The group box belongs to the expert layout; the simple one shows the fixed-time panel in its
  // place.
  EXPECT_FALSE(f.gbMajAutomatique->Visible());
  EXPECT_TRUE(f.PanelMajHeureFixe->Visible());
  EXPECT_TRUE(f.cbMajHeureFixe->Checked());
  EXPECT_EQ(f.cbMajHeureFixe->Caption(), u"Mettre à jour silencieusement à heure fixe");
  EXPECT_FALSE(f.cbMajDesQuePossible->Visible());
  EXPECT_EQ(f.cbMajDesQuePossible->Caption(), u"Activer la mise à jour automatique");
  EXPECT_EQ(f.edHeureMaj->Caption(), u"00:00");
  EXPECT_TRUE(f.edHeureMaj->Enabled());
  // The time box is a single control shared by both layouts: here it sits in the panel, against
  // the right edge of the check box, while the expert layout puts it in the group box.
  EXPECT_EQ(f.edHeureMaj->Parent(), f.PanelMajHeureFixe);
  EXPECT_EQ(f.edHeureMaj->Left(), f.cbMajHeureFixe->Left() + f.cbMajHeureFixe->Width());
  EXPECT_TRUE(f.cbMajDemarrage->Visible());
  EXPECT_TRUE(f.cbMajDemarrage->Checked());
  EXPECT_EQ(f.cbMajDemarrage->Caption(), u"Mettre à jour à chaque démarrage de " +
                                             CreerInformationApplication()->GetTitreApplication());
  EXPECT_TRUE(f.btnRechercherMaj->Visible());
  EXPECT_TRUE(f.btnRechercherMaj->Enabled());
  EXPECT_TRUE(f.btnJournal->Enabled());
  EXPECT_EQ(f.btnRechercherMaj->Caption(), u"Rechercher les mises à jour maintenant");
  EXPECT_EQ(f.btnJournal->Caption(), u"Voir le journal du service de mise à jour");
  EXPECT_EQ(f.LabelMeilleureVersion->Caption(), u"");
  // The frame's height is fitted to its last line: the bottom of the version label plus the
  // border, even while that label is empty.
  EXPECT_EQ(f.Height(), f.LabelMeilleureVersion->Top() + f.LabelMeilleureVersion->Height() + f.BorderWidth());
  EXPECT_LE(f.btnJournal->Left() + f.btnJournal->Width(), f.PanelBoutons->Width());
  EXPECT_EQ(ComparerAReference(Frame->Capturer(), "majclient-config-simple.png"), "");
}

// Each click is stored at once and told to the connected service.
TEST_F(FrameConfigMajEssai, DecocherLHeureFixeGardeLHeureFixeEtCoupeLaMiseAJourAutomatique) {
  Ouvrir(true);
  Frame->cbMajHeureFixe->SetChecked(false);
  const TypeParamClientSvcMajV1 p = BasNiveau->GetParametres();
  // The simple layout's box stands for the automatic switch, not for the choice of time.
  // Unchecking it removes osmMajAutomatique but keeps osmMajHeureFixe, so checking it again can
  // restore the same choice.
  EXPECT_EQ(p.OptionsMaj, Options({osmMajHeureFixe, osmDerniereVersion}));
  EXPECT_EQ(p.HeureMaj, 0);
  EXPECT_TRUE(p.MajDemarrage);
  EXPECT_FALSE(Frame->edHeureMaj->Enabled());
  // The settings file writes a set option as -1 and a cleared one as 0.
  EXPECT_NE(Fichier().find("MajAutomatique=\"0\" MajHeureFixe=\"-1\" MajDerniereVersion=\"-1\""), std::string::npos)
      << Fichier();
  EXPECT_EQ(Stand.Service->Compte("ChangerOptionsMaj"), 1);
  // The start-up box alone changes only its own option.
  Frame->cbMajDemarrage->SetChecked(false);
  EXPECT_FALSE(BasNiveau->GetParametres().MajDemarrage);
  EXPECT_EQ(BasNiveau->GetParametres().OptionsMaj, Options({osmMajHeureFixe, osmDerniereVersion}));
}

TEST_F(FrameConfigMajEssai, SansServiceLaLigneEstRougeLesBoutonsInactifsEtLesOptionsEnregistrees) {
  Ouvrir(false);
  const String titre = CreerInformationApplication()->GetTitreApplication();
  EXPECT_TRUE(Frame->LabelConnecte->Visible());
  EXPECT_EQ(Frame->LabelConnecte->Caption(), titre + u" ne parvient pas à accéder au service de mise à jour.");
  EXPECT_EQ(Frame->LabelConnecte->Font.Color, TFrameConfigMaj::KCouleurNonConnecte);
  EXPECT_FALSE(Frame->btnRechercherMaj->Enabled());
  EXPECT_FALSE(Frame->btnJournal->Enabled());
  Frame->cbMajHeureFixe->SetChecked(false);
  // With no service to record a call, the file is the proof that the click was kept.
  EXPECT_NE(Fichier().find("MajAutomatique=\"0\""), std::string::npos) << Fichier();
}

TEST_F(FrameConfigMajEssai, ShiftEtCtrlOuvrentLaDispositionExperteAvecLaLigneDeConnexion) {
  const struct {
    bool Accessible;
    std::set<uint16_t> Touches;
    bool Expert;
    // Null when the connection line must be hidden.
    const char16_t* Ligne;  // after the title
    TColor Couleur;
  } cas[] = {
      {true, {VK_SHIFT, VK_CONTROL}, true, u" est connecté au service de mise à jour.", TFrameConfigMaj::KCouleurConnecte},
      {false, {VK_SHIFT, VK_CONTROL}, true,
       u" est connecté au service de mise à jour, mais ce dernier ne parvient pas à accéder à internet.",
       TFrameConfigMaj::KCouleurSansInternet},
      {false, {}, false, u" est connecté au service de mise à jour, mais ce dernier ne parvient pas à accéder à internet.",
       TFrameConfigMaj::KCouleurSansInternet},
      // Alt with them is not the expert's keys.
      {true, {VK_SHIFT, VK_CONTROL, VK_MENU}, false, nullptr, 0},
  };
  const String titre = CreerInformationApplication()->GetTitreApplication();
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << c.Accessible << " " << c.Touches.size());
    Stand.Arreter();
    Stand.Demarrer();
    Stand.Service->Accessible = c.Accessible;
    Ouvrir(false, ParamClientSvcMajControleur(), c.Touches);
    EXPECT_EQ(Frame->ModeExpert(), c.Expert);
    EXPECT_EQ(Frame->gbMajAutomatique->Visible(), c.Expert);
    EXPECT_EQ(Frame->PanelMajHeureFixe->Visible(), !c.Expert);
    // The expert layout shows the line even when all is well; the simple one shows it only for a
    // problem, here the lack of internet access.
    EXPECT_EQ(Frame->LabelConnecte->Visible(), c.Ligne != nullptr);
    if (c.Ligne != nullptr) {
      EXPECT_EQ(Frame->LabelConnecte->Caption(), titre + c.Ligne);
      EXPECT_EQ(Frame->LabelConnecte->Font.Color, c.Couleur);
    }
    if (c.Expert) {
      EXPECT_EQ(Frame->edHeureMaj->Parent(), Frame->gbMajAutomatique);
      EXPECT_TRUE(Frame->rbMajHeureFixe->Checked());
      EXPECT_TRUE(Frame->gbMajAutomatique->CBChecked());
    }
    // Same order as TearDown, so that the old frame and clients are gone before the next case
    // stops their service.
    Frame.reset();
    Client = nullptr;
    BasNiveau = nullptr;
  }
}

// In the expert layout both choices are edited: the switch off greys the choices and the time.
TEST_F(FrameConfigMajEssai, LaDispositionExperteChangeLInterrupteurEtLeChoixDeLHeure) {
  Ouvrir(true, ParamClientSvcMajControleur(), {VK_SHIFT, VK_CONTROL});
  Frame->rbMajDesQuePossible->SetChecked(true);
  // Choosing "as soon as possible" removes osmMajHeureFixe and leaves the switch and the
  // latest-version option as they were.
  EXPECT_EQ(BasNiveau->GetParametres().OptionsMaj, Options({osmMajAutomatique, osmDerniereVersion}));
  EXPECT_FALSE(Frame->edHeureMaj->Enabled());
  Frame->gbMajAutomatique->SetCBChecked(false);
  // The switch takes away osmMajAutomatique alone; osmMajHeureFixe was already gone through the
  // radio button above.
  EXPECT_EQ(BasNiveau->GetParametres().OptionsMaj, Options({osmDerniereVersion}));
  EXPECT_FALSE(Frame->rbMajHeureFixe->Enabled());
  EXPECT_FALSE(Frame->rbMajDesQuePossible->Enabled());
  // Switched on first, since the radio buttons are disabled while the switch is off. The next
  // click then adds osmMajHeureFixe, which gives the three options expected.
  Frame->gbMajAutomatique->SetCBChecked(true);
  Frame->rbMajHeureFixe->SetChecked(true);
  EXPECT_EQ(BasNiveau->GetParametres().OptionsMaj, Options({osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion}));
  EXPECT_TRUE(Frame->edHeureMaj->Enabled());
}

TEST_F(FrameConfigMajEssai, SansHeureFixeUneSeuleCaseAllumeLaMiseAJourDesQuePossible) {
  TypeParamClientSvcMajV1 p = ParamClientSvcMajControleur();
  // Without osmMajHeureFixe the frame replaces the fixed-time panel with the single box
  // cbMajDesQuePossible, and the start-up box is hidden with its caption changed.
  p.OptionsMaj = Options({osmMajAutomatique});
  p.MajDemarrage = false;
  Ouvrir(true, p);
  EXPECT_FALSE(Frame->PanelMajHeureFixe->Visible());
  EXPECT_TRUE(Frame->cbMajDesQuePossible->Visible());
  EXPECT_TRUE(Frame->cbMajDesQuePossible->Checked());
  EXPECT_FALSE(Frame->cbMajDemarrage->Visible());
  EXPECT_EQ(Frame->cbMajDemarrage->Caption(), u"Mettre à jour à chaque connexion");
  // No latest-version option and no version known: the journal takes the search button's place.
  EXPECT_FALSE(Frame->btnRechercherMaj->Visible());
  EXPECT_EQ(Frame->btnJournal->Left(), Frame->btnRechercherMaj->Left());
  Frame->cbMajDesQuePossible->SetChecked(false);
  // osmMajAutomatique was the only option given, so clearing it must leave an empty set: the frame
  // adds none of its own.
  EXPECT_TRUE(BasNiveau->GetParametres().OptionsMaj.Vide());
}

// The time is typed over the time box: kept to the minute and stored.
TEST_F(FrameConfigMajEssai, LHeureSaisieEstEnregistreeEnMinutes) {
  Ouvrir(true);
  TTimer frappe;
  frappe.SetInterval(50);
  // Prepared before the click, because edHeureMajClick returns only when the entry is over; the
  // keys have to come from a timer run by the entry's own loop.
  frappe.SetOnTimer([&] {
    frappe.SetEnabled(false);
    IControleDynamiqueSaisie* champ = TSingletonGestionSaisies::ControleDynamiqueSaisie();
    auto* controle = champ != nullptr ? dynamic_cast<TControleQt*>(champ->GetHandle()) : nullptr;
    ASSERT_NE(controle, nullptr);
    auto* ligne = static_cast<QLineEdit*>(controle->Interieur());
    // Typing starts at the first digit. The separator isn't typed: "0730" becomes 07:30.
    ligne->setCursorPosition(0);
    QTest::keyClicks(ligne, "0730");
    // Return validates the entry, which lets edHeureMajClick come back to the test.
    QTest::keyClick(ligne, Qt::Key_Return);
  });
  Frame->edHeureMajClick(Frame->edHeureMaj);
  EXPECT_EQ(Frame->edHeureMaj->Caption(), u"07:30");
  // Minutes since midnight: 7 * 60 + 30 = 450. The frame, the client's parameters and the file
  // must all hold this same number.
  EXPECT_EQ(Frame->HeureMaj(), 450);
  EXPECT_EQ(BasNiveau->GetParametres().HeureMaj, 450);
  EXPECT_NE(Fichier().find("HeureMaj=\"450\""), std::string::npos) << Fichier();
}

// The journal button shows the service's journal: its history, with its traces when Ctrl and Alt
// are held.
TEST_F(FrameConfigMajEssai, LeJournalMontreLHistoriqueEtLesTracesAvecCtrlAlt) {
  Ouvrir(true);
  Stand.Service->Journal =
      u"<ROOT><JOURNALPRECEDENT>false</JOURNALPRECEDENT><JOURNALSUIVANT>false</JOURNALSUIVANT><EVENTS/></ROOT>";
  const struct {
    std::set<uint16_t> Touches;
    const char* Appel;
  } cas[] = {{{}, "GetJournal HIST 0"},
             {{VK_CONTROL, VK_MENU}, "GetJournal HIST TRACE 0"},
             {{VK_CONTROL, VK_MENU, VK_SHIFT}, "GetJournal HIST 0"}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Appel);
    Stand.Service->Appels.clear();
    bool rafraichir = false;
    TTimer fermeture;
    fermeture.SetInterval(20);
    fermeture.SetOnTimer([&] {
      TFicheModaleJournalEvenements* fiche = FicheOuverte<TFicheModaleJournalEvenements>();
      // The form may not be open yet at a tick; the timer then stays enabled and tries again 20 ms
      // later.
      if (fiche == nullptr) return;
      fermeture.SetEnabled(false);
      rafraichir = fiche->BtnRafraichir().Visible();
      fiche->BtnFermer().ExecuterClic();
    });
    // Here the keys are held during the click, not while the frame is made: the traces are chosen
    // when the journal is asked for. Adding Shift to Ctrl and Alt gives the plain history again.
    SetSourceEtatClavier(std::make_unique<TClavier>(c.Touches));
    Frame->btnJournal->ExecuterClic();
    SetSourceEtatClavier(nullptr);
    // The timer disables itself only after finding the form, so this shows that the journal window
    // did open.
    EXPECT_FALSE(fermeture.Enabled());
    EXPECT_TRUE(rafraichir);
    // Compte matches the start of the recorded text. "GetJournal HIST 0" doesn't match "GetJournal
    // HIST TRACE 0", so a request with traces can't pass for one without.
    EXPECT_EQ(Stand.Service->Compte(c.Appel), 1);
  }
}

// The search button asks the service; a newer version is then shown in red.
TEST_F(FrameConfigMajEssai, LaRechercheMontreLaVersionPlusRecenteConnue) {
  Ouvrir(true);
  TPileMessagesEnregistres messages;
  // Answers the question with No, so the search finds a newer version without going on to install
  // it.
  messages.Gestion->Reponse = mrNo;
  TypeVersion suivante = VersionControleur();
  // One more in the last number is enough to make it newer than the program's own version.
  ++suivante.Numeros.back();
  Stand.Service->DerniereVersion = suivante;
  Stand.Service->Disponible = true;
  Frame->btnRechercherMaj->ExecuterClic();
  // Stops here if there is no message, since the next line reads the first one.
  ASSERT_EQ(messages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(messages.Gestion->Recus[0].Message, u"Une version plus récente est disponible. Voulez-vous l'installer ?");
  EXPECT_EQ(Frame->LabelMeilleureVersion->Caption(),
            u"Il existe une mise à jour plus récente : " +
                CreerInformationApplication()->TitreAvecVersion(suivante, 4, nullptr, 1) +
                u", nous vous recommandons de l'installer.");
  EXPECT_EQ(Frame->LabelMeilleureVersion->Font.Color, clRed);
  // The service gone, the search ends without a message.
  Stand.Arreter();
  // The client learns of the disconnection through the loop, so the loop is run until it does;
  // clicking sooner would test a client that still believes it is connected.
  ASSERT_TRUE(Pomper([&] { return !BasNiveau->EstConnecte(); }));
  Frame->btnRechercherMaj->ExecuterClic();
  // Still the one message of the first search, as the list was not cleared in between.
  EXPECT_EQ(messages.Gestion->Recus.size(), 1u);
}

}  // namespace
