// The internet settings window on a real form, offscreen: the settings shown and read back, the
// checks of "Valider" and of the test, the SMTP test against an aiosmtpd started by the test (with
// its trace file when Ctrl and Alt are held), the messaging profiles of a real profile service, and
// the request for complete settings before a mail over a registry store of the test's folder.
#include "internet/courrier/ecrans/FicheParametresInternet.h"

#include <QTest>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/support/Exception.h"
#include "internet/courrier/StockageParametresInternet.h"
#include "internet/courrier/ecrans/FrameParametresMessagerie.h"
#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Messages.h"
#include "tests/commun/CertificatsEssai.h"
#include "tests/commun/PortLibre.h"
#include "tests/commun/ServeurSmtpEssai.h"
#include "tests/internet_courrier_ecrans/EcransCourrierEssai.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"

namespace {

namespace fs = std::filesystem;

// These two texts are compared with the title of the recorded message. After a connection test the
// result stands in the title: a success has an empty body, and a failure carries the client's text
// there. The checks of "Valider" do the reverse, with an empty title and their text in the body.
constexpr char16_t KSucces[] = u"La connexion avec le serveur de messagerie a pu être établie à partir de ce poste.";
constexpr char16_t KEchec[] = u"La connexion avec le serveur de messagerie a échoué";

// Ctrl and Alt held, nothing else.
class TCtrlAlt : public ISourceEtatClavier {
 public:
  // The form sees exactly these two virtual keys as down, which is the combination that makes the
  // SMTP test write its trace.
  bool Enfoncee(uint16_t AVk) const override { return AVk == VK_CONTROL || AVk == VK_MENU; }
  bool Verrouillee(uint16_t) const override { return false; }
};

// Settings that pass every check of the form as they stand, so a test changes just the field it is
// about. The server is localhost on the given port, which is cast to 16 bits and so must fit in
// them. IgnorerStartTls keeps the session in clear text, and the time-out is in milliseconds.
TypeParametresSmtp Complets(int APort) {
  TypeParametresSmtp p = ParametresSmtpParDefaut();
  p.Confirmes = true;
  p.NomServeur = u"localhost";
  p.PortTcpServeur = static_cast<Word>(APort);
  p.NomExpediteur = u"Scolarité";
  p.AdresseExpediteur = u"scolarite@exemple.fr";
  p.AdresseReponse = u"reponses@exemple.fr";
  p.IgnorerStartTls = true;
  p.TimeOut = 20000;
  return p;
}

// A profile manager whose every call fails.
class TGestionEnPanne : public TObjetInterfacable, public IGestionProfilsMessagerie {
  INTERFACES(TGestionEnPanne, TObjetInterfacable, IGestionProfilsMessagerie)

 public:
  TGestionEnPanne() : TObjetInterfacable(true) {}
  void Charger() override { throw Exception(u"panne"); }
  TArrayProfilMessagerie RecupererListe() override { throw Exception(u"panne"); }
  void AjouterProfil(const TypeProfilMessagerie&) override { throw Exception(u"panne"); }
  void ModifierProfil(const String&, const TypeProfilMessagerie&) override { throw Exception(u"panne"); }
  void SupprimerProfil(const String&) override { throw Exception(u"panne"); }
};

// SansTexte is asked first, so GetValeur is called just on a secret that holds text; otherwise the
// result is an empty string. The tests can then compare secrets as plain strings.
String Clair(const TypeLoginChiffre& A) { return TypeParametresSmtp::SansTexte(A) ? String() : A.GetValeur(); }
String Clair(const TypeMotDePasseChiffre& A) { return TypeParametresSmtp::SansTexte(A) ? String() : A.GetValeur(); }

class FicheParametresInternet : public essai::EcransCourrier {
 protected:
  // The form goes first, because the base TearDown destroys the application and the skin it was
  // built over.
  void TearDown() override {
    Fiche.reset();
    // The keyboard source is global to the process: left in place, the held Ctrl and Alt of one
    // test would still act in the next.
    SetSourceEtatClavier(nullptr);
    EcransCourrier::TearDown();
  }
  // Makes a new form and fills it without showing it; a test that needs focus or a picture calls
  // Show itself. A second call replaces the form, so references taken from the earlier one, its
  // frame included, are no longer valid.
  TFicheParametresInternet& Ouvrir(const TypeParametresSmtp& AParametres) {
    Fiche = TFicheParametresInternet::Nouvelle();
    Fiche->AfficherParametresFormulaire(AParametres);
    // A null service means no profile, which leaves the profile button hidden. Tests that want
    // profiles call ChargerProfils again with a real service.
    Fiche->ChargerProfils(nullptr);
    return *Fiche;
  }
  TFrameParametresMessagerie& Frame() const { return Fiche->Frame(); }
  std::unique_ptr<TFicheParametresInternet> Fiche;
};

// A round trip: the settings go into the controls and are read back into a fresh structure. The
// values set here differ from those of Complets where it sets them, so a field lost on the way
// shows up as a difference.
TEST_F(FicheParametresInternet, SettingsShownAreReadBackWithTheirServerPartAndSecrets) {
  TypeParametresSmtp p = Complets(2525);
  p.ConserverUneCopie = true;
  p.AdresseDesCopies = u"copies@exemple.fr";
  p.TousEnCopieCachee = false;
  p.AvecAuthentification = true;
  p.Identifiant.SetValeur(u"Compte.Relais");
  p.MotDePasse.SetValeur(u"Secret du relais");
  // Complets asks for clear text, and that choice wins over implicit TLS when the form is read
  // back. It has to be turned off for TLSImplicite to survive.
  p.IgnorerStartTls = false;
  p.TLSImplicite = true;
  p.TimeOut = 45000;
  Ouvrir(p);
  EXPECT_EQ(Frame().LabelValeurTimeout->Caption(), u"45 secondes");
  EXPECT_TRUE(Frame().PanelAuthentificationSMTP->Enabled());
  // Starts from a new structure, not a copy of p, so what is compared below comes from the form.
  TypeParametresSmtp lu;
  Fiche->RecupererParametresFormulaire(lu);
  EXPECT_TRUE(lu.Confirmes);
  EXPECT_EQ(lu.NomServeur, p.NomServeur);
  EXPECT_EQ(lu.PortTcpServeur, 2525);
  EXPECT_EQ(lu.NomExpediteur, p.NomExpediteur);
  EXPECT_EQ(lu.AdresseExpediteur, p.AdresseExpediteur);
  EXPECT_EQ(lu.AdresseReponse, p.AdresseReponse);
  EXPECT_TRUE(lu.ConserverUneCopie);
  EXPECT_EQ(lu.AdresseDesCopies, p.AdresseDesCopies);
  EXPECT_FALSE(lu.TousEnCopieCachee);
  EXPECT_TRUE(lu.AvecAuthentification);
  EXPECT_EQ(Clair(lu.Identifiant), u"Compte.Relais");
  // The account is compared exactly, as typed.
  EXPECT_EQ(lu.Identifiant.FModeComparaison, 0u);
  EXPECT_EQ(Clair(lu.MotDePasse), u"Secret du relais");
  EXPECT_TRUE(lu.TLSImplicite);
  EXPECT_FALSE(lu.IgnorerStartTls);
  EXPECT_EQ(lu.TimeOut, 45000u);
}

// Each case gives the settings put in and those expected back, since the controls cannot hold
// every combination. With both TLS flags set, clear text wins and TLSImplicite comes back false.
TEST_F(FicheParametresInternet, TheTlsChoiceAndTheTimeOutGoToTheirControlsAndBack) {
  const struct {
    const char* Cas;
    bool Implicite, Ignorer;
    // TimeOut is what the settings ask for and TimeOutLu what the control gives back, in
    // milliseconds. The control keeps to 10000 to 60000: 0 comes back as 10000, 600000 as 60000,
    // and 30000 is unchanged.
    Cardinal TimeOut, TimeOutLu;
    bool LuImplicite, LuIgnorer;
  } cas[] = {{"STARTTLS sur demande", false, false, 10000, 10000, false, false},
             {"TLS dès la connexion", true, false, 60000, 60000, true, false},
             {"en clair l'emporte", true, true, 30000, 30000, false, true},
             // No limit is not offered: the shortest delay is kept instead.
             {"sans limite", false, false, 0, 10000, false, false},
             {"au-delà de la réglette", false, false, 600000, 60000, false, false}};
  for (const auto& c : cas) {
    TypeParametresSmtp p = Complets(25);
    p.TLSImplicite = c.Implicite;
    p.IgnorerStartTls = c.Ignorer;
    p.TimeOut = c.TimeOut;
    Ouvrir(p);
    TypeParametresSmtp lu;
    // Read from the frame directly, as the TLS choice and the delay belong to its server part.
    Frame().RecupererParametres(lu);
    EXPECT_EQ(lu.TLSImplicite, c.LuImplicite) << c.Cas;
    EXPECT_EQ(lu.IgnorerStartTls, c.LuIgnorer) << c.Cas;
    EXPECT_EQ(lu.TimeOut, c.TimeOutLu) << c.Cas;
    // The caption follows the delay that was kept, not the one asked for: 600000 becomes 60000 and
    // shows "60 secondes".
    EXPECT_EQ(Frame().LabelValeurTimeout->Caption(), IntToStr(c.TimeOutLu / 1000) + u" secondes") << c.Cas;
  }
}

TEST_F(FicheParametresInternet, WithoutAuthenticationTheCredentialsAreNeitherShownNorEditable) {
  TypeParametresSmtp p = Complets(25);
  p.Identifiant.SetValeur(u"reste.cache");
  p.MotDePasse.SetValeur(u"secret");
  Ouvrir(p);
  EXPECT_EQ(Frame().EditNomCompteSMTP->Text(), u"");
  EXPECT_EQ(Frame().EditMotDePasseSMTP->Text(), u"");
  EXPECT_FALSE(Frame().PanelAuthentificationSMTP->Enabled());
  // Ticking the box is enough to enable the panel, without filling the form again.
  Frame().CheckBoxRequiertAuthentification->SetChecked(true);
  EXPECT_TRUE(Frame().PanelAuthentificationSMTP->Enabled());
  // A secret that cannot be read leaves both fields empty.
  p.AvecAuthentification = true;
  // Replaces the encrypted password with bytes that do not decrypt. The account name set above is
  // still readable, yet it must stay hidden too: the two are shown together or not at all.
  p.MotDePasse.FValeurChiffree = TBytes{1, 2, 3};
  Ouvrir(p);
  EXPECT_EQ(Frame().EditNomCompteSMTP->Text(), u"");
  EXPECT_EQ(Frame().EditMotDePasseSMTP->Text(), u"");
}

TEST_F(FicheParametresInternet, EachMissingFieldStopsValidationWithItsMessageAndTheFocus) {
  using TPreparer = std::function<void(TFicheParametresInternet&)>;
  // Each case spoils one thing in a form that is otherwise valid, then names the message expected
  // and the control that must receive the focus. The last port, 65561, is 65536 + 25: cut to 16
  // bits it would pass as 25, so the check has to be made on the whole number.
  const struct {
    const char* Cas;
    TPreparer Preparer;
    const char16_t* Message;  // none: accepted
    const char* Champ;
  } cas[] = {
      {"nom vide", [](TFicheParametresInternet& F) { F.EditName->SetText(u""); },
       u"Vous devez spécifier le nom de l'expéditeur.", "EditName"},
      {"adresse vide", [](TFicheParametresInternet& F) { F.EditEmail->SetText(u""); },
       u"Vous devez spécifier l'adresse électronique de l'expéditeur.", "EditEmail"},
      {"copie sans adresse",
       [](TFicheParametresInternet& F) {
         // The address of the copies is required just when this box is ticked. The next case
         // empties the same address without ticking it, and is accepted.
         F.CBConserverUneCopie->SetChecked(true);
         F.EditAdresseDesCopies->SetText(u"");
       },
       u"Vous devez spécifier l'adresse électronique de destination des copies.", "EditAdresseDesCopies"},
      {"pas de copie, pas d'adresse", [](TFicheParametresInternet& F) { F.EditAdresseDesCopies->SetText(u""); }, nullptr, ""},
      {"un blanc compte comme un nom", [](TFicheParametresInternet& F) { F.EditName->SetText(u" "); }, nullptr, ""},
      {"serveur vide", [](TFicheParametresInternet& F) { F.Frame().EditSmtp->SetText(u""); },
       u"Vous devez spécifier le nom ou l'adresse IP du serveur de messagerie dans la rubrique \"Courrier sortant "
       u"(SMTP)\".",
       "EditSmtp"},
      {"authentification sans compte",
       [](TFicheParametresInternet& F) {
         // The account is required once authentication is asked for, so the box is ticked before
         // the account is emptied.
         F.Frame().CheckBoxRequiertAuthentification->SetChecked(true);
         F.Frame().EditNomCompteSMTP->SetText(u"");
       },
       u"Vous devez spécifier un identifiant pour la connexion au serveur de messagerie.", "EditNomCompteSMTP"},
      {"port qui n'est pas un nombre", [](TFicheParametresInternet& F) { F.Frame().EditPortSmtp->SetText(u"vingt"); },
       u"'vingt' n'est pas un numéro de port correct : il doit être compris entre 1 et 65535.", "EditPortSmtp"},
      {"port hors des 16 bits", [](TFicheParametresInternet& F) { F.Frame().EditPortSmtp->SetText(u"65561"); },
       u"'65561' n'est pas un numéro de port correct : il doit être compris entre 1 et 65535.", "EditPortSmtp"},
  };
  for (const auto& c : cas) {
    TypeParametresSmtp p = Complets(25);
    // Starts unconfirmed, so that Confirmes below shows what "Valider" itself did.
    p.Confirmes = false;
    // The form must be shown and its window active, because the focus is checked after the click
    // and an inactive window would hold none.
    Ouvrir(p).Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Fiche->Handle())) << c.Cas;
    c.Preparer(*Fiche);
    // Drops what the previous case left, so the count below covers this click alone.
    OublierMessages();
    Fiche->BtnValider->ExecuterClic();
    // An accepted form closes with mrOk, shows nothing and becomes confirmed. There is no focus to
    // check, hence the continue.
    if (c.Message == nullptr) {
      EXPECT_TRUE(Messages().empty()) << c.Cas;
      EXPECT_EQ(Fiche->ModalResult(), mrOk) << c.Cas;
      EXPECT_TRUE(Fiche->Confirmes()) << c.Cas;
      continue;
    }
    ASSERT_EQ(Messages().size(), 1u) << c.Cas;
    EXPECT_EQ(Messages()[0].Message, c.Message) << c.Cas;
    EXPECT_EQ(Messages()[0].Titre, u"") << c.Cas;
    EXPECT_NE(Fiche->ModalResult(), mrOk) << c.Cas;
    EXPECT_FALSE(Fiche->Confirmes()) << c.Cas;
    // Looks for the focus among the six fields a check can point to. It stays null when the focus
    // is elsewhere, and the case then fails before the name is read.
    TWinControl* focus = nullptr;
    for (TWinControl* w : {static_cast<TWinControl*>(Fiche->EditName), static_cast<TWinControl*>(Fiche->EditEmail),
                           static_cast<TWinControl*>(Fiche->EditAdresseDesCopies), static_cast<TWinControl*>(Frame().EditSmtp),
                           static_cast<TWinControl*>(Frame().EditNomCompteSMTP), static_cast<TWinControl*>(Frame().EditPortSmtp)})
      if (w->Focused()) focus = w;
    ASSERT_NE(focus, nullptr) << c.Cas;
    // Compared by component name, so the names in the table must follow those of the form and its
    // frame.
    EXPECT_EQ(Utf8Encode(focus->Name), c.Champ) << c.Cas;
  }
}

TEST_F(FicheParametresInternet, AnEmptyPortBecomesTwentyFive) {
  // The form starts at 587, so the 25 read below cannot be a value that was already there.
  Ouvrir(Complets(587));
  Frame().EditPortSmtp->SetText(u"");
  // The check is not a pure question: it writes the default port into the empty field, so the form
  // itself has changed once it returns.
  EXPECT_TRUE(Fiche->FormulaireValide());
  EXPECT_EQ(Frame().EditPortSmtp->Text(), u"25");
}

TEST_F(FicheParametresInternet, TheSmtpTestReportsSuccessOrTheServersFailureWithoutConfirming) {
  essai::TOptionsServeurSmtp options;
  // A server without TLS, to match the IgnorerStartTls set by Complets.
  options.Mode = "clair";
  essai::TServeurSmtpEssai serveur(options);
  TypeParametresSmtp p = Complets(serveur.Port());
  // Complets gives confirmed settings; cleared here, or the checks that the test leaves them
  // unconfirmed would mean nothing.
  p.Confirmes = false;
  Ouvrir(p);
  Fiche->BtnTesterSmtp->ExecuterClic();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].Titre, KSucces);
  EXPECT_EQ(Messages()[0].Message, u"");
  // The server's own log proves that the test went as far as announcing the sender, beyond merely
  // opening the connection.
  EXPECT_NE(serveur.Lire("commandes.log").find("MAIL scolarite@exemple.fr"), std::string::npos) << serveur.Lire("commandes.log");
  // The test does not confirm the settings.
  EXPECT_FALSE(Fiche->Confirmes());

  // Nobody listens on a free port: the failure with the client's message.
  OublierMessages();
  Frame().EditPortSmtp->SetText(IntToStr(PortLibre()));
  Fiche->BtnTesterSmtp->ExecuterClic();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].Titre, KEchec);
  EXPECT_FALSE(Messages()[0].Message.empty());
  EXPECT_FALSE(Fiche->Confirmes());

  // An invalid form is not tested.
  OublierMessages();
  // The port where nobody listens is still in the form. One message about the name, instead of a
  // connection failure, shows that the form is checked before any connection is tried.
  Fiche->EditName->SetText(u"");
  Fiche->BtnTesterSmtp->ExecuterClic();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].Message, u"Vous devez spécifier le nom de l'expéditeur.");
}

TEST_F(FicheParametresInternet, CtrlAltTracesTheTestInAPrivateFileWithoutCredentialsAndOpensIt) {
  essai::TCertificatsEssai certificats;
  // The certificate covers localhost, the server name that Complets puts in the form, as well as
  // the local address.
  certificats.Emettre("serveur", "DNS:localhost,IP:127.0.0.1");
  essai::TOptionsServeurSmtp options;
  options.Mode = "starttls";
  options.Certificat = certificats.Chemin("serveur.pem");
  options.Cle = certificats.Chemin("serveur.key");
  options.Identifiant = "compte.relais";
  options.MotDePasse = "Secret du relais";
  essai::TServeurSmtpEssai serveur(options);
  ::setenv("SOLVARA_AUTORITES_SMTP", certificats.Autorite().c_str(), 1);
  TypeParametresSmtp p = Complets(serveur.Port());
  // Complets turns STARTTLS off; it must be allowed here, as the server is in "starttls" mode and
  // the trace is searched for that command.
  p.IgnorerStartTls = false;
  p.AvecAuthentification = true;
  p.Identifiant.SetValeur(u"compte.relais");
  p.MotDePasse.SetValeur(u"Secret du relais");
  Ouvrir(p);
  std::vector<String> ouverts;
  // Records the path instead of opening the file. The function refers to the local ouverts, so it
  // must not be called once the test body has ended.
  Fiche->OuvrirTrace = [&](const String& AFichier) { ouverts.push_back(AFichier); };
  SetSourceEtatClavier(std::make_unique<TCtrlAlt>());
  // The file lands in the test's folder because the fixture points TMPDIR there.
  const fs::path trace = FDossier / "TestParametresSmtp.log";
  // The success has to come first: the wrong password typed for the second round stays in the
  // form, and ouverts grows from one path to two.
  for (const bool succes : {true, false}) {
    if (!succes) Frame().EditMotDePasseSMTP->SetText(u"mauvais secret");
    OublierMessages();
    Fiche->BtnTesterSmtp->ExecuterClic();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Titre, succes ? KSucces : KEchec) << Utf8Encode(Messages()[0].Message);
    // Opened afterwards, after a failure too.
    ASSERT_EQ(ouverts.size(), succes ? 1u : 2u);
    EXPECT_EQ(ouverts.back(), Utf8Decode(trace.string()));
    struct stat etat {};
    ASSERT_EQ(::stat(trace.c_str(), &etat), 0);
    // Read and write for the owner, nothing for the group or others.
    EXPECT_EQ(etat.st_mode & 0777, 0600u);
    std::ifstream f(trace);
    const std::string texte((std::istreambuf_iterator<char>(f)), {});
    EXPECT_NE(texte.find("STARTTLS"), std::string::npos) << texte;
    EXPECT_NE(texte.find("AUTH LOGIN"), std::string::npos) << texte;
    // The wrong password is searched for as well, since a refused login must not leave it in the
    // trace either.
    for (const char* secret : {"compte.relais", "Secret du relais", "mauvais secret", "Y25emLLqTrPfaKSsgx", "U2QzamM0MBN7XFBvqGPdng"})
      EXPECT_EQ(texte.find(secret), std::string::npos) << secret << " in " << texte;
  }
  ::unsetenv("SOLVARA_AUTORITES_SMTP");
  // Without the keys, the form's own tracer (none here): no file is written again.
  SetSourceEtatClavier(nullptr);
  // Removed first, so that a file found after the click could only be a new one. The result of
  // this last test is not looked at, just the absence of a file and of a new opening.
  fs::remove(trace);
  Fiche->BtnTesterSmtp->ExecuterClic();
  EXPECT_FALSE(fs::exists(trace));
  EXPECT_EQ(ouverts.size(), 2u);
}

TEST_F(FicheParametresInternet, AProfileFillsTheServerPartOnlyAndNoProfileHidesTheButton) {
  Ouvrir(Complets(25));
  EXPECT_FALSE(Fiche->BtnRecuperationProfils->Visible());
  // The position of the frame while the button is hidden is the base for both checks below: the
  // visible button pushes the frame down by its height plus 4, and hiding it again brings the
  // frame back.
  const int hautSansProfil = Frame().Top();
  Ref<IServiceProfilsMessagerie> service = ServiceProfils();
  TypeProfilMessagerie profil;
  profil.Nom = u"Rectorat";
  profil.Parametres = ParametresSmtpParDefaut();
  profil.Parametres.NomServeur = u"smtp.rectorat.fr";
  profil.Parametres.PortTcpServeur = 465;
  profil.Parametres.AvecAuthentification = true;
  profil.Parametres.Identifiant.SetValeur(u"academie");
  profil.Parametres.MotDePasse.SetValeur(u"Secret rectoral");
  profil.Parametres.TLSImplicite = true;
  profil.Parametres.TimeOut = 30000;
  service->AjouterProfil(profil);
  // The form was opened without a service, so the profile just added appears once the list is
  // loaded again.
  Fiche->ChargerProfils(service);
  ASSERT_EQ(Fiche->Profils().size(), 1u);
  EXPECT_TRUE(Fiche->BtnRecuperationProfils->Visible());
  EXPECT_EQ(Frame().Top(), hautSansProfil + Fiche->BtnRecuperationProfils->Height() + 4);
  // Zero is the index in Profils(), which holds a single entry here. Choosing it replaces the
  // server part in the controls; the sender and reply address checked at the end are still those
  // of Complets.
  Fiche->ChoisirProfil(0);
  TypeParametresSmtp lu;
  Fiche->RecupererParametresFormulaire(lu);
  EXPECT_EQ(lu.NomServeur, u"smtp.rectorat.fr");
  EXPECT_EQ(lu.PortTcpServeur, 465);
  EXPECT_TRUE(lu.AvecAuthentification);
  EXPECT_EQ(Clair(lu.Identifiant), u"academie");
  EXPECT_EQ(Clair(lu.MotDePasse), u"Secret rectoral");
  EXPECT_TRUE(lu.TLSImplicite);
  EXPECT_EQ(lu.TimeOut, 30000u);
  EXPECT_EQ(lu.NomExpediteur, u"Scolarité");
  EXPECT_EQ(lu.AdresseReponse, u"reponses@exemple.fr");
  // A service that fails only hides the button.
  FListe->Vider();
  // The new service is made on the same list, which is where ObtenirServiceProfilsMessagerie finds
  // it. Calling ServiceProfils() would not do, because it builds a service just when FListe is
  // null. The failure must stay inside the loading: no exception reaches the test, and the
  // profiles shown before are gone.
  Creer<TServiceProfilsMessagerie>(FListe.get(), Ref<IGestionProfilsMessagerie>(Creer<TGestionEnPanne>()));
  Fiche->ChargerProfils(ObtenirServiceProfilsMessagerie(FListe.get()));
  EXPECT_TRUE(Fiche->Profils().empty());
  EXPECT_FALSE(Fiche->BtnRecuperationProfils->Visible());
  EXPECT_EQ(Frame().Top(), hautSansProfil);
}

TEST_F(FicheParametresInternet, MatchesItsReferenceWithAndWithoutTheFullSenderPanel) {
  TypeParametresSmtp p = Complets(587);
  p.AvecAuthentification = true;
  p.Identifiant.SetValeur(u"compte.scolarite");
  p.MotDePasse.SetValeur(u"secret");
  Ouvrir(p).Show();
  // Lets the pending layout and painting finish before the window is captured.
  FApplication->ProcessMessages();
  EXPECT_EQ(ComparerAReference(Fiche->Capturer(), "fiche-parametres-internet-azur.png"), "");
  // Taken with the full sender panel shown. Without that panel the form must shrink by exactly its
  // height, leaving no gap.
  const int hauteurComplete = Fiche->ClientHeight();
  Fiche->SetAvecUtilisateurComplet(false);
  FApplication->ProcessMessages();
  EXPECT_FALSE(Fiche->PanelUtilisateurPlus->Visible());
  EXPECT_EQ(Fiche->ClientHeight(), hauteurComplete - Fiche->PanelUtilisateurPlus->Height());
}

// The request before a mail, over the settings store of the test's folder.
class DemandeParametresSmtp : public FicheParametresInternet {
 protected:
  // "Valider" (or "Annuler") clicked on the window once it shows, after AAvant.
  void RepondreALaFiche(bool AValider, std::function<void(TFicheParametresInternet&)> AAvant = nullptr) {
    // The call is posted, not made at once, because the form does not exist yet: it is opened
    // later by the request under test and runs its own loop, in which this call is handled. It
    // must therefore be posted before that request. Just a visible settings form is answered.
    TApplication::PosterAppel([this, AValider, AAvant] {
      for (TCustomForm* forme : TCustomForm::Formes())
        if (auto* fiche = dynamic_cast<TFicheParametresInternet*>(forme); fiche != nullptr && fiche->Visible()) {
          // Counts the forms answered, which lets a test prove that the window did open.
          ++Affichages;
          if (AAvant) AAvant(*fiche);
          (AValider ? fiche->BtnValider : fiche->BtnAnnuler)->ExecuterClic();
        }
    });
  }
  int Affichages = 0;
};

TEST_F(DemandeParametresSmtp, ImportedSettingsOpenTheFormEvenFullThenAreConfirmedAndWritten) {
  // The older stored form: everything filled, but never confirmed.
  {
    // The key object lives in its own block, so it is gone before the request reads the store.
    // HKEY_CURRENT_USER leads to the registry folder that the fixture placed in the temporary
    // folder.
    TCleRegistre cle;
    cle.OuvrirEcriture(HKEY_CURRENT_USER, TStockageParametresInternet::CleParametres);
    cle.EcrireChaine(u"NomServeur", u"smtp.exemple.fr");
    cle.EcrireEntier(u"PortIpServeur", 25);
    cle.EcrireChaine(u"NomExpediteur", u"Scolarité");
    cle.EcrireChaine(u"AdresseExpediteur", u"scolarite@exemple.fr");
    cle.EcrireBooleen(u"AvecAuthentification", false);
    cle.EcrireChaine(u"Identifiant", u"ancien");
  }
  // Posted first, since the request below returns once the form is closed.
  RepondreALaFiche(true);
  TypeParametresSmtp p;
  DemanderParametresSmtp(p);
  EXPECT_EQ(Affichages, 1);
  EXPECT_TRUE(p.Confirmes);
  EXPECT_FALSE(p.SontIncomplets());
  EXPECT_EQ(p.NomServeur, u"smtp.exemple.fr");
  // The next request sends without a form.
  TDemandeParametresInternet::Editeur() = [](TypeParametresSmtp&, TCustomTraceur*, bool) -> bool {
    // This editor stands in for the form: being called at all is the failure, as confirmed and
    // complete settings must go through without asking.
    ADD_FAILURE() << "the form was shown again";
    return false;
  };
  TypeParametresSmtp ensuite;
  EXPECT_NO_THROW(DemanderParametresSmtp(ensuite));
  // The editor is shared by the whole process, so the real one is put back for later tests.
  // EXPECT_NO_THROW catches an exception from the request, so this line is still reached after
  // such a failure.
  TDemandeParametresInternet::Editeur() = &TDemandeParametresInternet::EditerParametres;
  EXPECT_TRUE(ensuite.Confirmes);
  EXPECT_EQ(ensuite.NomExpediteur, u"Scolarité");
  // The older value is still there beside the new ones.
  TCleRegistre cle;
  ASSERT_TRUE(cle.OuvrirLecture(HKEY_CURRENT_USER, TStockageParametresInternet::CleParametres));
  EXPECT_EQ(cle.LireChaine(u"Identifiant"), u"ancien");
}

TEST_F(DemandeParametresSmtp, CancellingAbortsSilentlyAndAProfileChosenThenCancelledKeepsTheStore) {
  // Stored, but without a sender: incomplete.
  TypeParametresSmtp stockes = Complets(25);
  // The settings stay marked as confirmed, but a missing sender name is enough to make them
  // incomplete and open the form.
  stockes.NomExpediteur.clear();
  TStockageParametresInternet::EcrireParametres(stockes);
  Ref<IServiceProfilsMessagerie> service = ServiceProfils();
  TypeProfilMessagerie profil;
  profil.Nom = u"Rectorat";
  profil.Parametres = ParametresSmtpParDefaut();
  profil.Parametres.NomServeur = u"smtp.rectorat.fr";
  service->AjouterProfil(profil);
  RepondreALaFiche(false, [&](TFicheParametresInternet& F) {
    // The form opened by the request gets the profiles of the test's service, then its server part
    // is replaced by the first one before "Annuler" is clicked.
    F.ChargerProfils(service);
    F.ChoisirProfil(0);
  });
  TypeParametresSmtp p;
  try {
    DemanderParametresSmtp(p);
    // Returning normally would let a mail go out with incomplete settings, so a cancelled form has
    // to end in EAbort.
    ADD_FAILURE() << "no abort";
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), u"Les paramètres d'envoi des e-mails sont incomplets.");
  }
  EXPECT_EQ(Affichages, 1);
  EXPECT_TRUE(Messages().empty());
  // Read again from the store. The server is still localhost, not smtp.rectorat.fr, and the sender
  // is still empty: the chosen profile changed the controls alone.
  TypeParametresSmtp relus;
  TStockageParametresInternet::LireParametres(relus);
  EXPECT_EQ(relus.NomServeur, u"localhost");
  EXPECT_TRUE(relus.NomExpediteur.empty());
}

}  // namespace
