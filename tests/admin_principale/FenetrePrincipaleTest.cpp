// The main window offscreen over a real user base, a real server module (TCP on a free loopback
// port), its real publication facade and the real administration lock; the identification dialog
// answered by a timer while it is shown, the messages recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "admin/principale/BarreMenuPrincipal.h"
#include "admin/principale/CommandesInternet.h"
#include "admin/principale/FormServeurLicences.h"
#include "application/diagnostic/MenuKelvane.h"
#include "application/lignecommande/LigneDeCommande.h"
#include "application/miseenservice/GestionPublicationControleur.h"
#include "application/outils/ParamConfigAdminWindows.h"
#include "application/servicent/ParametresServiceNT.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "comm/login/dialogue/PasswordDlgSkinee.h"
#include "comm/moduleserveur/ModuleServeurControleurSV.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/FenetresHorsFormes.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/menus/Menu.h"
#include "platform/vcl/standard/Label.h"
#include "store/modele/TransactionBase.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/onglets/KvMainMenu.h"
#include "ui/controls/onglets/KvControleOngletsEtAffichages.h"
#include "ui/controls/onglets/Onglet.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/skins/PanelArrondi.h"
#include "userbase/facades/FacadesServicesServeurs.h"
#include "userbase/parametres/StockageParametresConnexionControleur.h"

namespace {

// What the dialog is answered: a password then "Valider", or "Annuler".
struct TReponse {
  bool Valider = false;
  String MotDePasse;
};
TReponse Annuler() { return {}; }
TReponse Valider(const String& AMotDePasse) { return {true, AMotDePasse}; }

// The frame the tests register for a view: counts the frames alive and made.
class TFicheEssai : public TWinControl {
 public:
  explicit TFicheEssai(TWinControl* AOwner) : TWinControl(AOwner) {
    ++Vivantes;
    ++Creees;
  }
  ~TFicheEssai() override { --Vivantes; }
  static inline int Vivantes = 0, Creees = 0;
};

class FenetrePrincipale : public essai::GestionEssai {
 protected:
  void SetUp() override {
    GestionEssai::SetUp();
    InstallerModuleRessources();
    Publier();
    Ouvrir();
    DefinirArgumentsProcessus({u"ControleurSV"});
    TPasswordDlgSkinee::OublierLoginMemorise();
    DonnerMotDePasse(Utilisateurs().NumeroSuperviseur(), u"maitre");
    std::ofstream(Utf8Encode(Chemin("ControleurSV.xcfg")))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><ParametresConnexionServeur VERSION=\"1\">"
           "<ActivationUDP>false</ActivationUDP><PortTCP>0</PortTCP><AdresseEcoute>127.0.0.1</AdresseEcoute>"
           "</ParametresConnexionServeur></ROOT>";
    Fichier = TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr);
    Stockage = Ref<IStockageParametresConnexionServeur>(Creer<TStockageParametresConnexionControleur>(Fichier));
    TSingletonDictionnaireExtensions::AjouterExtension(IStockageParametresConnexionServeur::iid, Stockage.get());
    Module = CreerPossede<TModuleServeurControleurSV>(nullptr, &Evenements, Chemin(""));
    Publication = Ref<IGestionPublicationControleur>(
        Creer<TGestionPublicationControleur>(Ref<IServeur>(Module->Serveur()), Stockage));
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionPublicationControleur::iid, Publication.get());
    TSingletonDictionnaireExtensions::AjouterExtension(IVerrouillageAdministrationAuthentification::iid,
                                                       static_cast<IVerrouillageAdministrationAuthentification*>(Verrou.get()));
    TSingletonDictionnaireExtensions::AjouterExtension(IUtilisateurConnecte::iid, static_cast<IUtilisateurConnecte*>(Verrou.get()));
    // The lock keeps its user by Ident in the live tables.
    TSingletonDictionnaireExtensions::AjouterExtension(IAccesBaseUtilisateurs::iid,
                                                       static_cast<IAccesBaseUtilisateurs*>(Gestion.get()));
    EnregistrerClasseFiche(u"TFicheParametresControleur", [](TWinControl* AOwner) { return std::make_unique<TFicheEssai>(AOwner); });
    TFicheEssai::Creees = 0;
    Fenetre = CreerFormServeurLicences();
    ASSERT_NE(Fenetre, nullptr);
    Fenetre->EnService = [this] { return EnService; };
    Fenetre->EtatServiceControleur = [this] { return EtatService; };
    Fenetre->ServiceDeLaFamilleExiste = [] { return false; };
    Fenetre->EnvoyerRequete = [this](TWinControl*, const TypeParamConfigAdminWindows& ARequete) { Requetes.push_back(ARequete); };
    Fenetre->AttacherServeur(Ref<IServeur>(Module->Serveur()));
    Fenetre->Show();
  }
  void TearDown() override {
    Fenetre.reset();
    RetirerClasseFiche(u"TFicheParametresControleur");
    for (const TGUID& guid : {IGestionPublicationControleur::iid, IVerrouillageAdministrationAuthentification::iid,
                              IUtilisateurConnecte::iid, IStockageParametresConnexionServeur::iid, IAccesBaseUtilisateurs::iid})
      TSingletonDictionnaireExtensions::SupprimerExtension(guid);
    Publication = nullptr;
    Module.reset();
    Stockage = nullptr;
    Fichier = nullptr;
    DefinirArgumentsProcessus({});
    GestionEssai::TearDown();
  }
  void DonnerMotDePasse(Cardinal ANumero, const String& AMotDePasse) {
    TypeMotDePasseChiffre m;
    m.SetValeur(AMotDePasse);
    Service<IServiceUtilisateur>()->ModifierMotDePasse(ANumero, m);
  }
  // Runs AAppel while each showing of the identification dialog takes the next answer (one more
  // showing than answers is cancelled, and the test fails). The showings, and whether the login was
  // fixed to "SPR" in each, are kept.
  template <class F>
  void Piloter(std::vector<TReponse> AReponses, F AAppel) {
    TTimer minuterie;
    minuterie.SetInterval(5);
    minuterie.SetOnTimer([&] {
      TPasswordDlgSkinee* dialogue = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
          if (auto* d = dynamic_cast<TPasswordDlgSkinee*>(TWinControl::DepuisWidget(w))) dialogue = d;
      if (dialogue == nullptr || dialogue->ModalResult() != mrNone) return;
      SuperviseurSeul.push_back(!dialogue->EditLogin->Enabled());
      const size_t n = Montres++;
      if (n >= AReponses.size()) {
        ADD_FAILURE() << "dialog shown once more than expected";
        dialogue->SetModalResult(mrCancel);
        return;
      }
      dialogue->EditMotDePasse->SetText(AReponses[n].MotDePasse);
      dialogue->SetModalResult(AReponses[n].Valider ? mrOk : mrCancel);
    });
    minuterie.SetEnabled(true);
    AAppel();
  }
  void TerminerDemarrage(std::vector<TReponse> AReponses) {
    Piloter(std::move(AReponses), [&] { Fenetre->TerminerDemarrage(); });
  }
  String IdOngletCourant() {
    TOnglet* onglet = Fenetre->GroupeDeTravail()->Onglets()->OngletCourant();
    return onglet != nullptr ? onglet->ID() : String();
  }
  String IdAffichageCourant() {
    TOnglet* onglet = Fenetre->GroupeDeTravail()->Onglets()->OngletCourant();
    TAffichage* affichage = onglet != nullptr ? onglet->GetAffichages()->AffichageCourant() : nullptr;
    return affichage != nullptr ? affichage->ID() : String();
  }
  bool Actif(const char16_t* AOnglet) { return Fenetre->GroupeDeTravail()->Onglets()->GetItemFromID(AOnglet)->Actif(); }
  // A potential administrator who is not the supervisor, connected.
  Cardinal ConnecterAdministrateur() {
    const Cardinal n = CreerUtilisateur(u"Martin", u"Martin");
    Service<IServiceUtilisateur>()->ModifierAdminPotentiel(n, true);
    Verrou->SetUtilisateur(n);
    return n;
  }

  TApplication Application;
  TPileMessagesEnregistres Pile;
  Ref<IPersistanceParametresApplicatif> Fichier;
  Ref<IStockageParametresConnexionServeur> Stockage;
  TGestionnaireInvocateursMultiples Evenements;
  TPossede<TModuleServeurControleurSV> Module;
  Ref<IGestionPublicationControleur> Publication;
  Ref<TVerrouillageApplicationSV> Verrou{Creer<TVerrouillageApplicationSV>(nullptr)};
  std::unique_ptr<TFormServeurLicences> Fenetre;
  std::vector<TypeParamConfigAdminWindows> Requetes;
  std::vector<bool> SuperviseurSeul;
  size_t Montres = 0;
  bool EnService = false;
  unsigned EtatService = 0;
};

TEST_F(FenetrePrincipale, LaFinDuDemarrageActiveSelonLeModeDeLancement) {
  const struct {
    const char* Nom;
    bool EnService;
    bool Relance;
    std::vector<TReponse> Reponses;
    bool Active;
    const char16_t* Etat;
    const char16_t* Titre;
    const char16_t* Bouton;
    const char16_t* Onglet;
  } cas[] = {
      {"service Windows", true, false, {}, true, u"Lancé par un Service Windows", u"Contrôleur SOLVARA activé",
       u"Désactiver le contrôleur", nullptr},
      {"relancé par le service de mise à jour", false, true, {}, true, u"Lancé manuellement", u"Contrôleur SOLVARA activé",
       u"Désactiver le contrôleur", nullptr},
      // The title says why the controller stays deactivated; the next activation forgets it.
      {"à la main, dialogue annulé", false, false, {Annuler()}, false, u"Lancé manuellement",
       u"Contrôleur SOLVARA désactivé (identification du démarrage abandonnée)", u"Activer le contrôleur", nullptr},
      {"à la main, mot de passe du superviseur", false, false, {Valider(u"maitre")}, true, u"Lancé manuellement",
       u"Contrôleur SOLVARA activé", u"Désactiver le contrôleur", u"PRM_CNX"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TypeContexteDesactivation arret = TypeContexteDesactivation::Creer({}, MDA_Aucun, false);
    Module->Serveur()->Desactiver(arret, true);
    Verrou->SetUtilisateur(0);
    Montres = 0;
    SuperviseurSeul.clear();
    EnService = c.EnService;
    if (c.Relance) ::setenv("RelanceParSvcMaj", "1", 1);
    Fenetre->MettreAJourCommandesServicesNT();
    TerminerDemarrage(c.Reponses);
    EXPECT_EQ(Montres, c.Reponses.size());
    // Only the supervisor's login is asked for.
    for (bool seul : SuperviseurSeul) EXPECT_TRUE(seul);
    EXPECT_EQ(Module->Serveur()->EstActif(), c.Active);
    EXPECT_EQ(Fenetre->LabelEtatServiceWindows->Caption(), c.Etat);
    EXPECT_EQ(Fenetre->LabelTitre->Caption(), c.Titre);
    EXPECT_EQ(Fenetre->ButtonArretDemarrage->Caption(), c.Bouton);
    // The variable is read once: emptied.
    const char* relance = std::getenv("RelanceParSvcMaj");
    EXPECT_TRUE(relance == nullptr || *relance == 0);
    if (c.Onglet != nullptr) {
      EXPECT_EQ(IdOngletCourant(), c.Onglet);
      EXPECT_EQ(IdAffichageCourant(), u"LISTE");
      EXPECT_NE(Fenetre->FicheCourante(), nullptr);
    } else {
      EXPECT_TRUE(Verrou->EstVerrouille());
      EXPECT_EQ(Fenetre->FicheCourante(), nullptr);
    }
  }
  ::unsetenv("RelanceParSvcMaj");
}

TEST_F(FenetrePrincipale, AvecUnServeurDeDonneesLaPremiereVueEstLaListeDesPlannings) {
  Cardinal serveur = 0;
  ASSERT_TRUE(CreerServeurDonnees(u"Planning", serveur));
  TerminerDemarrage({Valider(u"maitre")});
  ASSERT_TRUE(Module->Serveur()->EstActif());
  EXPECT_EQ(IdOngletCourant(), u"PLANGS");
  EXPECT_EQ(IdAffichageCourant(), u"LISTE");
  // No screen registered its class for that view: nothing shown.
  EXPECT_EQ(Fenetre->FicheCourante(), nullptr);
}

// An import commits thousands of changes at once: the view shown is refreshed for the first at
// once, then once per delay however many come, and once after them; a change alone after a quiet
// delay shows at once again. Each change counted separately would refill the list each time.
TEST_F(FenetrePrincipale, UneRafaleDeChangementsDeLaBaseRafraichitLaVueUneFoisParDelai) {
  TerminerDemarrage({Valider(u"maitre")});
  ASSERT_NE(Fenetre->FicheCourante(), nullptr);
  const auto attendreFinRetenue = [&] {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Fenetre->ActualisationsRetenues() && std::chrono::steady_clock::now() < limite) Application.HandleMessage();
    return !Fenetre->ActualisationsRetenues();
  };
  ASSERT_TRUE(attendreFinRetenue());
  const unsigned avant = Fenetre->ActualisationsFaites();
  CreerUtilisateur(u"Seul", u"seul");
  EXPECT_EQ(Fenetre->ActualisationsFaites(), avant + 1);
  {
    // A batch of an import: one transaction, its notifications delivered at its commit.
    Ref<ITransactionBase> lot = Base().CreerTransaction(false);
    for (int i = 0; i < 300; ++i) CreerUtilisateur(u"Lot" + IntToStr(i), u"lot" + IntToStr(i));
    lot->Valider();
  }
  for (int i = 0; i < 300; ++i) CreerUtilisateur(u"Seul" + IntToStr(i), u"seul" + IntToStr(i));
  EXPECT_EQ(Fenetre->ActualisationsFaites(), avant + 1);
  ASSERT_TRUE(attendreFinRetenue());
  EXPECT_EQ(Fenetre->ActualisationsFaites(), avant + 2);
  CreerUtilisateur(u"Apres", u"apres");
  EXPECT_EQ(Fenetre->ActualisationsFaites(), avant + 3);
}

TEST_F(FenetrePrincipale, VerrouillerLibereLaFicheEtLeBoutonVerrouLaRecreeAvecLeMotDePasse) {
  TerminerDemarrage({Valider(u"maitre")});
  ASSERT_NE(Fenetre->FicheCourante(), nullptr);
  EXPECT_FALSE(Fenetre->PanelControleurVerrouille->Visible());
  Fenetre->BoutonVerrouClick();
  EXPECT_TRUE(Verrou->EstVerrouille());
  EXPECT_EQ(Fenetre->FicheCourante(), nullptr);
  EXPECT_EQ(TFicheEssai::Vivantes, 0);
  EXPECT_TRUE(Fenetre->PanelControleurVerrouille->Visible());
  // A wrong password is refused by the dialog, which asks again; then the right one.
  Piloter({Valider(u"faux"), Valider(u"maitre")}, [&] { Fenetre->BoutonVerrouClick(); });
  EXPECT_FALSE(Verrou->EstVerrouille());
  ASSERT_NE(Fenetre->FicheCourante(), nullptr);
  EXPECT_EQ(TFicheEssai::Vivantes, 1);
  EXPECT_EQ(TFicheEssai::Creees, 2);
  EXPECT_FALSE(Fenetre->PanelControleurVerrouille->Visible());
}

TEST_F(FenetrePrincipale, UnAdministrateurQuiNEstPasLeSuperviseurNEntreQueDansSesOnglets) {
  EnService = true;
  TerminerDemarrage({});
  ConnecterAdministrateur();
  ASSERT_FALSE(Verrou->EstVerrouille());
  Fenetre->MettreAJourOnglets(false);
  EXPECT_TRUE(Actif(u"PLANGS"));
  EXPECT_TRUE(Actif(u"UTLS"));
  EXPECT_FALSE(Actif(u"PRM_CNX"));
  EXPECT_FALSE(Actif(u"PRM_SECR"));
  // An inactive tab refuses its views without asking anything.
  EXPECT_FALSE(Fenetre->AfficherOngletAffichage(u"PRM_SECR", u"LISTE", true));
  EXPECT_TRUE(Pile.Gestion->Recus.empty());
  // A potential administrator's tab is entered.
  EXPECT_TRUE(Fenetre->AfficherOngletAffichage(u"UTLS", u"AFF_UTL", true));
  EXPECT_EQ(IdOngletCourant(), u"UTLS");
  EXPECT_EQ(IdAffichageCourant(), u"AFF_UTL");
  // The supervisor's check refused, with the window's message.
  EXPECT_FALSE(Fenetre->VerifierDroitsAdministration(true, 0, false));
  ASSERT_EQ(Pile.Gestion->Recus.size(), 1u);
  EXPECT_EQ(Pile.Gestion->Recus[0].Message, u"Vos droits sont insuffisants.");
  EXPECT_EQ(Pile.Gestion->Recus[0].Titre, u"Accès impossible !");
  // Locked, every tab can be clicked again (the click asks for a password).
  Fenetre->MettreAJourOnglets(true);
  EXPECT_TRUE(Actif(u"PRM_SECR"));
}

// The view buttons of the current tab in the bar: each one square, as high as its picture, side by
// side within the tab; a click on one that is up shows its view.
TEST_F(FenetrePrincipale, ChaqueBoutonDeVueALaLargeurDUnEtatDeSonImageEtSonClicMontreLaVue) {
  TerminerDemarrage({Valider(u"maitre")});
  ASSERT_TRUE(Fenetre->AfficherOngletAffichage(u"UTLS", u"LST_UTIL", true));
  Application.ProcessMessages();
  TKvControleOngletsEtAffichages* barre = Fenetre->ControleOnglets;
  ASSERT_NE(barre, nullptr);
  TOnglet* onglet = Fenetre->GroupeDeTravail()->Onglets()->OngletCourant();
  ASSERT_EQ(barre->NombreBoutons(), onglet->GetAffichages()->NombreVisibles());
  const TGraphicTab* tab = barre->GetGraphicsObjetAffichage(onglet);
  int droite = tab->Left();
  for (int i = 0; i < barre->NombreBoutons(); ++i) {
    SCOPED_TRACE(i);
    const TKvFlatBoutonImageOptim* bouton = barre->Bouton(i);
    EXPECT_EQ(bouton->Width(), bouton->Height());
    EXPECT_GE(bouton->Width(), 16);
    EXPECT_GT(bouton->Left(), droite);
    droite = bouton->Left() + bouton->Width();
  }
  EXPECT_LE(droite, tab->Left() + tab->Width());
  // "Profils d'utilisation", the second view, at the middle of its button.
  ASSERT_GE(barre->NombreBoutons(), 2);
  TKvFlatBoutonImageOptim* profils = barre->Bouton(1);
  ASSERT_FALSE(profils->Down());
  QTest::mouseClick(profils->ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(profils->Width() / 2, profils->Height() / 2));
  Application.ProcessMessages();
  EXPECT_EQ(IdAffichageCourant(), u"LST_PRF_UTIL");
  EXPECT_TRUE(barre->Bouton(1)->Down());
}

TEST_F(FenetrePrincipale, LesCommandesCacheesDemandentLeSuperviseur) {
  EnService = true;
  TerminerDemarrage({});
  int executions = 0;
  TMenuKelvane::DeclarerCommande(u"Test services base utilisateurs", [&] { ++executions; });
  ConnecterAdministrateur();
  Fenetre->CmdTestServiceBaseUTIClick();
  Fenetre->CmdParcourirBaseProfilsClick();
  EXPECT_EQ(executions, 0);
  ASSERT_EQ(Pile.Gestion->Recus.size(), 2u);
  for (const TMessageAffiche& m : Pile.Gestion->Recus) EXPECT_EQ(m.Titre, u"Accès impossible !");
  Verrou->SetUtilisateur(Utilisateurs().NumeroSuperviseur());
  Fenetre->CmdTestServiceBaseUTIClick();
  EXPECT_EQ(executions, 1);
  TMenuKelvane::RetirerCommande(u"Test services base utilisateurs");
}

namespace {

// The object-base browser as the tests register it: counts the windows alive.
class TNavigateurEssai : public TCustomForm {
 public:
  explicit TNavigateurEssai(TWinControl* AOwner) : TCustomForm(AOwner) { ++Vivants; }
  ~TNavigateurEssai() override { --Vivants; }
  static inline int Vivants = 0;
};

TNavigateurEssai* NavigateurMontre() {
  for (TCustomForm* f : TCustomForm::Formes())
    if (auto* n = dynamic_cast<TNavigateurEssai*>(f); n != nullptr && n->Visible()) return n;
  return nullptr;
}

}  // namespace

TEST_F(FenetrePrincipale, LeNavigateurDeLaBaseFermeEstLibere) {
  EnService = true;
  TerminerDemarrage({});
  EnregistrerClasseFiche(u"TFicheBaseXiOverview", [](TWinControl* AOwner) { return std::make_unique<TNavigateurEssai>(AOwner); });
  Verrou->SetUtilisateur(Utilisateurs().NumeroSuperviseur());
  Fenetre->CmdParcourirBaseProfilsClick();
  TNavigateurEssai* navigateur = NavigateurMontre();
  ASSERT_NE(navigateur, nullptr);
  EXPECT_EQ(TNavigateurEssai::Vivants, 1);
  // Freed from the loop, not inside its own close.
  navigateur->Close();
  EXPECT_EQ(TNavigateurEssai::Vivants, 1);
  QApplication::processEvents();
  EXPECT_EQ(TNavigateurEssai::Vivants, 0);
  // Closed then opened again before the loop runs: the new one stays.
  Fenetre->CmdParcourirBaseProfilsClick();
  NavigateurMontre()->Close();
  Fenetre->CmdParcourirBaseProfilsClick();
  QApplication::processEvents();
  EXPECT_EQ(TNavigateurEssai::Vivants, 1);
  ASSERT_NE(NavigateurMontre(), nullptr);
  // Closed just before the main window goes: freed with it, the message dropped.
  NavigateurMontre()->Close();
  Fenetre.reset();
  EXPECT_EQ(TNavigateurEssai::Vivants, 0);
  QApplication::processEvents();
  RetirerClasseFiche(u"TFicheBaseXiOverview");
}

TEST_F(FenetrePrincipale, LeMenuInternetLanceLesCommandesDesEcransDeMessagerie) {
  EnService = true;
  TerminerDemarrage({});
  // No mail screen gave its commands: both items stay disabled.
  EXPECT_FALSE(Fenetre->CmdMessagerieElectronique->Enabled());
  EXPECT_FALSE(Fenetre->CmdGererProfilsMessagerie->Enabled());
  int parametres = 0, profils = 0;
  CommandesInternet() = {[&] { ++parametres; }, [&] { ++profils; }};
  ConnecterAdministrateur();
  // The mail settings, as the profiles, ask for the supervisor: an administrator is refused.
  Fenetre->CmdMessagerieElectroniqueClick();
  Fenetre->CmdGererProfilsMessagerieClick();
  EXPECT_EQ(parametres, 0);
  EXPECT_EQ(profils, 0);
  ASSERT_EQ(Pile.Gestion->Recus.size(), 2u);
  for (const TMessageAffiche& m : Pile.Gestion->Recus) EXPECT_EQ(m.Titre, u"Accès impossible !");
  Verrou->SetUtilisateur(Utilisateurs().NumeroSuperviseur());
  Fenetre->CmdMessagerieElectroniqueClick();
  Fenetre->CmdGererProfilsMessagerieClick();
  EXPECT_EQ(parametres, 1);
  EXPECT_EQ(profils, 1);
  CommandesInternet() = {};
}

TEST_F(FenetrePrincipale, VerrouilleeChaqueCommandeQuiModifieDemandeLeMotDePasseDuSuperviseur) {
  int parametres = 0, profils = 0;
  CommandesInternet() = {[&] { ++parametres; }, [&] { ++profils; }};
  // The service's settings the service commands send.
  Ref<IParametresServicesNT> service(
      Creer<TParametresServiceNT>(u"CTRLSV120Service", u"", u"ControleurSV", u"", u"SOLVARA", std::vector<String>{}));
  TSingletonDictionnaireExtensions::AjouterExtension(IParametresServicesNT::iid, service.get());
  const struct {
    const char* Nom;
    void (TFormServeurLicences::*Cliquer)();
  } cas[] = {{"mail settings", &TFormServeurLicences::CmdMessagerieElectroniqueClick},
             {"messaging profiles", &TFormServeurLicences::CmdGererProfilsMessagerieClick},
             {"service creation", &TFormServeurLicences::CmdEnregistrerLeServiceClick},
             {"service deletion", &TFormServeurLicences::CmdDesEnregistrerLeServiceClick},
             {"family's services deletion", &TFormServeurLicences::CmdDesEnregistrerLesServicesClick}};
  // The dialog cancelled: nothing runs, the administration stays locked.
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    Verrou->SetVerrouille(true);
    Montres = 0;
    SuperviseurSeul.clear();
    Piloter({Annuler()}, [&] { (Fenetre.get()->*c.Cliquer)(); });
    EXPECT_EQ(Montres, 1u);
    EXPECT_EQ(SuperviseurSeul, std::vector<bool>{true});
    EXPECT_TRUE(Verrou->EstVerrouille());
  }
  EXPECT_EQ(parametres, 0);
  EXPECT_EQ(profils, 0);
  EXPECT_TRUE(Requetes.empty());
  // The supervisor's password: each runs once.
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    Verrou->SetVerrouille(true);
    Montres = 0;
    Piloter({Valider(u"maitre")}, [&] { (Fenetre.get()->*c.Cliquer)(); });
    EXPECT_EQ(Montres, 1u);
  }
  EXPECT_EQ(parametres, 1);
  EXPECT_EQ(profils, 1);
  EXPECT_EQ(Requetes.size(), 3u);
  TSingletonDictionnaireExtensions::SupprimerExtension(IParametresServicesNT::iid);
  CommandesInternet() = {};
}

TEST_F(FenetrePrincipale, LesCommandesDuServiceWindowsSuiventSonEtat) {
  const struct {
    unsigned Etat;
    bool Creer, Supprimer;
  } cas[] = {{0, true, false}, {1, false, true}, {4, false, true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Etat);
    EtatService = c.Etat;
    Fenetre->MettreAJourCommandesServicesNT();
    EXPECT_EQ(Fenetre->CmdEnregistrerLeService->Enabled(), c.Creer);
    EXPECT_EQ(Fenetre->CmdDesEnregistrerLeService->Enabled(), c.Supprimer);
    // Never both.
    EXPECT_FALSE(Fenetre->CmdEnregistrerLeService->Enabled() && Fenetre->CmdDesEnregistrerLeService->Enabled());
  }
}

TEST_F(FenetrePrincipale, LesMenusAttendentLaFinDuDemarrage) {
  const auto actifs = [&] {
    std::vector<bool> etats;
    for (TMenuItem* menu : {Fenetre->MenuFichier, Fenetre->MenuWeb, Fenetre->MenuAssistance}) etats.push_back(menu->Enabled());
    return etats;
  };
  // Shown, up to the end of its start-up (the identification dialog included).
  EXPECT_EQ(actifs(), std::vector<bool>(3, false));
  // Even when the dialog is cancelled.
  TerminerDemarrage({Annuler()});
  EXPECT_EQ(actifs(), std::vector<bool>(3, true));
}

TEST_F(FenetrePrincipale, LaBarreDesMenusNOuvreRienSousUneBoiteModale) {
  EnService = true;
  TerminerDemarrage({});
  TBarreMenuPrincipal& barre = *Fenetre->BarreMenu;
  int x = 0;
  while (x < barre.Width() && barre.ItemA(x) != Fenetre->MenuAssistance) ++x;
  ASSERT_LT(x, barre.Width());
  int ouvertures = 0;
  barre.AvantMenu = [&] { ++ouvertures; };
  // A modal box disables the other windows.
  Fenetre->SetEnabled(false);
  QTest::mouseClick(barre.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 2, 5));
  EXPECT_EQ(ouvertures, 0);
  // The box gone, the same click opens the menu (closed at once).
  Fenetre->SetEnabled(true);
  TTimer fermeture;
  fermeture.SetInterval(20);
  fermeture.SetOnTimer([] { FermerFenetresHorsFormes(); });
  fermeture.SetEnabled(true);
  QTest::mouseClick(barre.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 2, 5));
  EXPECT_EQ(ouvertures, 1);
}

TEST_F(FenetrePrincipale, SupprimerLesServicesEnTantQueServiceEstRefuse) {
  EnService = true;
  Fenetre->CmdDesEnregistrerLeServiceClick();
  Fenetre->CmdDesEnregistrerLesServicesClick();
  EXPECT_TRUE(Requetes.empty());
  ASSERT_EQ(Pile.Gestion->Recus.size(), 2u);
  for (const TMessageAffiche& m : Pile.Gestion->Recus) EXPECT_EQ(m.Titre, u"Suppression de services Windows impossible");
}

}  // namespace

TEST_F(FenetrePrincipale, LesItemsDuMenuPrincipalSeLisentSurLeurFond) {
  TKvMainMenu& menu = *Fenetre->MainMenu();
  TMenuItem* item = Fenetre->CmdQuitter;
  ASSERT_FALSE(item->Caption().empty());
  const auto luminance = [](TColor C) { return (299 * GetRValue(C) + 587 * GetGValue(C) + 114 * GetBValue(C)) / 1000; };
  for (const bool selectionne : {false, true}) {
    TBitmap image(1, 1);
    int largeur = 0, hauteur = 0;
    menu.MesurerItem(item, image.Canvas(), largeur, hauteur);
    image.LibererCanvas();
    image.SetSize(largeur, hauteur);
    menu.DessinerItem(item, image.Canvas(), Rect(0, 0, largeur, hauteur), selectionne);
    image.LibererCanvas();
    // The caption against the background of its row (the item's right end): darker on a plain
    // item, lighter on the selected one.
    int ecart = 0;
    for (int y = 0; y < hauteur; ++y) {
      const int fond = luminance(image.Pixel(largeur - 3, y));
      for (int x = 0; x < largeur; ++x) ecart = std::max(ecart, selectionne ? luminance(image.Pixel(x, y)) - fond : fond - luminance(image.Pixel(x, y)));
    }
    EXPECT_GT(ecart, 100) << (selectionne ? "selected" : "not selected");
  }
}
