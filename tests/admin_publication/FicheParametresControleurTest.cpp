// The connection-address screen over a real server module (TCP on a free loopback port), its real
// publication facade and a real settings file; the user's port entries typed into the fields.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "admin/principale/ActivationControleur.h"
#include "admin/principale/OngletsSV.h"
#include "admin/publication/FicheParametresControleur.h"
#include "comm/moduleserveur/ModuleServeurControleurSV.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/ListBox.h"
#include "tests/admin_publication/PublicationEssai.h"
#include "tests/commun/PortLibre.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "userbase/parametres/StockageParametresConnexionControleur.h"

namespace {

// Drives the connection-settings frame with simulated mouse and key input and checks the results
// in the publication facade, the captions, the settings file on disk and the recorded messages.
// SetUp writes the settings file first, builds storage, module and facade on it, and registers the
// three interfaces in the extension dictionary before the frame is created. A test that changes
// state behind the frame, through the facade or the server, has to call Actualiser before it reads
// the controls. TearDown undoes this with the frame going first.
class FicheParametresControleur : public PublicationEssai {
 protected:
  void SetUp() override {
    PublicationEssai::SetUp();
    InstallerModuleRessources();
    // Kept as text because it goes both into the XML and into the expected captions.
    PortTcp = std::to_string(PortLibre());
    std::ofstream(Utf8Encode(Chemin("ControleurSV.xcfg")))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><ParametresConnexionServeur VERSION=\"1\">"
           "<ActivationUDP>false</ActivationUDP><PortTCP>"
        << PortTcp << "</PortTCP><AdresseEcoute>127.0.0.1</AdresseEcoute></ParametresConnexionServeur></ROOT>";
    Fichier = TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr);
    Stockage = Ref<IStockageParametresConnexionServeur>(Creer<TStockageParametresConnexionControleur>(Fichier));
    // The dictionary is handed raw pointers. The fixture's own members keep the objects alive
    // until TearDown has removed the three entries.
    TSingletonDictionnaireExtensions::AjouterExtension(IStockageParametresConnexionServeur::iid, Stockage.get());
    Module = CreerPossede<TModuleServeurControleurSV>(nullptr, &Evenements, Chemin(""));
    Publication = Ref<IGestionPublicationControleur>(Creer<TGestionPublicationControleur>(Ref<IServeur>(Module->Serveur()), Stockage));
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionPublicationControleur::iid, Publication.get());
    TSingletonDictionnaireExtensions::AjouterExtension(IServeur::iid, static_cast<IServeur*>(Module->Serveur()));
    Forme.SetBounds(0, 0, 700, 480);
    Fiche = CreerKvFrame<TFicheParametresControleur>(&Forme);
    // Set before the first Actualiser, so the list does not depend on the network cards of the
    // machine running the test. The lambda reads the member at each call: a test assigns Adresses,
    // then refreshes.
    Fiche->AdressesLocales = [this] { return Adresses; };
    Fiche->Actualiser();
    Forme.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
  }
  void TearDown() override {
    Fiche.reset();
    // The entries leave the dictionary while their objects still exist; releasing the objects
    // first could leave dangling pointers in it.
    for (const TGUID& guid : {IGestionPublicationControleur::iid, IServeur::iid, IStockageParametresConnexionServeur::iid})
      TSingletonDictionnaireExtensions::SupprimerExtension(guid);
    // A test that stopped on a failed assertion may have left the server listening. It is shut
    // down through the facade, hence before Publication is released.
    if (Module->Serveur()->EstActif()) DesactiverControleur(Publication.get(), true);
    Publication = nullptr;
    Module.reset();
    Stockage = nullptr;
    Fichier = nullptr;
    PublicationEssai::TearDown();
  }
  // Reads the file from disk rather than asking Fichier, so a match proves that the value was
  // written and not merely held in memory.
  String TexteFichierParametres() {
    std::ifstream f(Utf8Encode(Chemin("ControleurSV.xcfg")));
    std::stringstream s;
    s << f.rdbuf();
    return Utf8Decode(s.str());
  }
  // The field clicked, then the text typed over it and Enter.
  void Saisir(TKvbsSkinPanelEdit& AChamp, const char* ATexte) {
    // The keys are queued before the click because the click opens the entry, which plays the
    // script in its own loop and ends on Enter. In the other order the entry would find nothing to
    // read.
    Script.Taper(ATexte).Touche(Qt::Key_Return);
    QTest::mouseClick(AChamp.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }
  // The two port fields and the default button must be enabled or disabled together. A mismatch is
  // recorded as a failure without ending the test, and the UDP field's state is returned.
  bool Modifiables() {
    const bool udp = Fiche->PanelSaisiePortUDP->Enabled();
    EXPECT_EQ(Fiche->PanelSaisiePortTCP->Enabled(), udp);
    EXPECT_EQ(Fiche->BtnDefaut->Enabled(), udp);
    return udp;
  }

  std::string PortTcp;
  std::vector<String> Adresses{u"192.0.2.7"};
  Ref<IPersistanceParametresApplicatif> Fichier;
  Ref<IStockageParametresConnexionServeur> Stockage;
  // Declared ahead of Module, which receives its address, so that it outlives the module.
  TGestionnaireInvocateursMultiples Evenements;
  TPossede<TModuleServeurControleurSV> Module;
  Ref<IGestionPublicationControleur> Publication;
  TFicheKv Forme;
  std::unique_ptr<TFicheParametresControleur> Fiche;
};

}  // namespace

TEST_F(FicheParametresControleur, LesPortsEtLesAdressesDuPoste) {
  // Listening on every address: the machine's are given.
  Module->Serveur()->SetAdresseLocaleTcp(u"0.0.0.0");
  Fiche->Actualiser();
  EXPECT_EQ(Fiche->PanelTitre->Caption(), u" Paramètres de connexion");
  EXPECT_EQ(Fiche->PanelSaisiePortTCP->Caption(), Utf8Decode(PortTcp));
  EXPECT_EQ(Fiche->LabelValeurPortTcp->Caption(), Utf8Decode(PortTcp));
  EXPECT_EQ(Fiche->PanelSaisiePortUDP->Caption(), Publication->GetPortUdp());
  // One address gives the singular label; the second address added below turns it into the plural.
  EXPECT_EQ(Fiche->LabelAdresseIp->Caption(), u"Adresse IP :");
  ASSERT_EQ(Fiche->ListAdressesIp->Count(), 1);
  EXPECT_EQ(Fiche->ListAdressesIp->Strings(0), u"192.0.2.7");
  Adresses = {u"192.0.2.7", u"10.1.2.3"};
  Fiche->Actualiser();
  EXPECT_EQ(Fiche->LabelAdresseIp->Caption(), u"Adresses IP :");
  ASSERT_EQ(Fiche->ListAdressesIp->Count(), 2);
  EXPECT_EQ(Fiche->ListAdressesIp->Strings(1), u"10.1.2.3");
  // The list follows its label, whose width follows its caption.
  EXPECT_EQ(Fiche->ListAdressesIp->Left(), Fiche->LabelAdresseIp->Left() + Fiche->LabelAdresseIp->Width() + 8);
}

TEST_F(FicheParametresControleur, SeuleLAdresseDEcouteEstDonneeQuandLeControleurSYLimite) {
  Adresses = {u"192.0.2.7", u"10.1.2.3"};
  Fiche->Actualiser();
  EXPECT_EQ(Fiche->LabelAdresseIp->Caption(), u"Adresse IP :");
  ASSERT_EQ(Fiche->ListAdressesIp->Count(), 1);
  EXPECT_EQ(Fiche->ListAdressesIp->Strings(0), u"127.0.0.1");
}

TEST_F(FicheParametresControleur, LesPortsNeChangentQueControleurDesactive) {
  EXPECT_TRUE(Modifiables());
  ASSERT_TRUE(ActiverControleur(Publication.get()));
  Fiche->Actualiser();
  EXPECT_FALSE(Modifiables());
  // A click on a disabled field opens nothing.
  Fiche->PanelPortTCPClick();
  // The handler was called directly because Qt delivers no mouse event to a disabled widget: a
  // simulated click would not show that the handler itself refuses.
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  ASSERT_TRUE(DesactiverControleur(Publication.get(), true));
  Fiche->Actualiser();
  EXPECT_TRUE(Modifiables());
}

TEST_F(FicheParametresControleur, UnPortSaisiEstEnregistreSelonSaVerification) {
  struct TCas {
    const char* Texte;
    String Attendu;
    std::vector<String> Messages;
  };
  const String avant = Utf8Decode(PortTcp);
  // The cases run in order on one frame, each starting from the port the previous one left. 70000
  // must come first, since a refusal is expected to leave the initial port. " 50 123" loses its
  // spaces, becomes 50123 and draws no warning, while 80 is warned about and still stored.
  const TCas cas[] = {
      {"70000", avant, {u"70000 n'est pas un numéro de port valide."}},
      {"no such", u"nosuch", {u"Impossible de trouver le service nosuch. Vérifier l'orthographe ou définir le service."}},
      {"80", u"80", {u"80" + KAvertissementPortReserve}},
      {" 50 123", u"50123", {}},
  };
  for (const TCas& c : cas) {
    Saisir(*Fiche->PanelSaisiePortTCP, c.Texte);
    EXPECT_EQ(Publication->GetPortTcp(), c.Attendu) << c.Texte;
    EXPECT_EQ(Fiche->PanelSaisiePortTCP->Caption(), c.Attendu) << c.Texte;
    EXPECT_EQ(Fiche->LabelValeurPortTcp->Caption(), c.Attendu) << c.Texte;
    // Holds for the refused entry too: after 70000 the file still carries the old port.
    EXPECT_NE(TexteFichierParametres().find(u"<PortTCP>" + c.Attendu + u"</PortTCP>"), String::npos) << c.Texte;
    // Messages empties the record as it reads it, so each case sees only its own.
    EXPECT_EQ(Messages(), c.Messages) << c.Texte;
  }
  Saisir(*Fiche->PanelSaisiePortUDP, "50124");
  EXPECT_EQ(Publication->GetPortUdp(), u"50124");
  EXPECT_EQ(Fiche->PanelSaisiePortUDP->Caption(), u"50124");
}

TEST_F(FicheParametresControleur, LesValeursParDefautReviennent) {
  // Moves the UDP port away from its default, so that the button has both ports to bring back.
  Publication->SetPortUdp(u"50201");
  Fiche->Actualiser();
  EXPECT_EQ(Fiche->PanelSaisiePortUDP->Caption(), u"50201");
  QTest::mouseClick(Fiche->BtnDefaut->ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // The controller's own ports, saved.
  EXPECT_EQ(Publication->GetPortTcp(), u"49300");
  EXPECT_EQ(Publication->GetPortUdp(), u"49300");
  EXPECT_EQ(Fiche->PanelSaisiePortTCP->Caption(), u"49300");
  EXPECT_EQ(Fiche->PanelSaisiePortUDP->Caption(), u"49300");
  EXPECT_NE(TexteFichierParametres().find(u"<PortTCP>49300</PortTCP>"), String::npos);
}

TEST_F(FicheParametresControleur, LaVueDeLOngletMontreCetteFiche) {
  EnregistrerFichesPublication();
  const TClasseFiche classe = ClasseFicheEnregistree(TFicheParametresControleur::NomClasse);
  ASSERT_TRUE(classe);
  std::unique_ptr<TWinControl> fiche = classe(&Forme);
  EXPECT_NE(dynamic_cast<TFicheParametresControleur*>(fiche.get()), nullptr);
  // The registry outlives this test, so the class is taken out again for the tests that follow in
  // the same process.
  RetirerClasseFiche(TFicheParametresControleur::NomClasse);
}
