// The publication screen of a data server over a real user base: what each state and each
// administrator may change, and the user's entries stored through the data-server service.
#include <gtest/gtest.h>

#include "admin/publication/ChampClique.h"
#include "admin/publication/FrameParametresPublicationServeurDonnees.h"
#include "platform/vcl/standard/Label.h"
#include "tests/admin_publication/PublicationEssai.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/lists/selection/ListeSelec.h"
#include "userbase/facades/FacadesServicesServeurs.h"

namespace {

// Runs the data-server publication frame on a stored server and checks both what it lets the user
// change and what it writes. SetUp gives the server a publication name, port 49400 and a machine
// name; each test then calls Afficher with a server number and a state, which fills the fields and
// sets which ones are open. Entries go through Saisir, the mode buttons or the exit handler, and
// are read back from the base and from the controls. The connected user also decides what is open,
// so his number is set before Afficher.
class FrameServeurDonnees : public PublicationEssai {
 protected:
  void SetUp() override {
    PublicationEssai::SetUp();
    InstallerModuleRessources();
    Serveur = CreerServeur(u"Berlioz");
    ASSERT_TRUE(ModifierNomPublieServeurDonnees(Serveur, u"Planning Berlioz"));
    ASSERT_TRUE(ModifierPortTcpEcouteServeurDonnees(Serveur, u"49400"));
    ASSERT_TRUE(ModifierNomMachineLocaleServeurDonnees(Serveur, u"poste-berlioz"));
    Utilisateur->Numero = Utilisateurs().NumeroSuperviseur();
    Forme.SetBounds(0, 0, 620, 560);
    Frame = CreerKvFrame<TFrameParametresPublicationServeurDonnees>(&Forme);
    // The frame gets the user object and not a number, so a test can still change Numero before it
    // calls Afficher.
    Frame->SetUtilisateurConnecte(Utilisateur.get());
    Forme.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
  }
  void TearDown() override {
    // The frame goes before the form it was created on and before the base class takes down its
    // own part.
    Frame.reset();
    PublicationEssai::TearDown();
  }
  // The field clicked, the text typed over what it held, then Enter.
  void Saisir(TChampClique& AChamp, const char* ATexte) {
    // Ctrl+A selects the current content so that the typed text replaces it instead of being
    // added. The script is filled before Cliquer, which opens the entry that consumes it.
    Script.Touche(Qt::Key_A, Qt::ControlModifier).Taper(ATexte).Touche(Qt::Key_Return);
    AChamp.Cliquer();
  }
  // Whether a field may be changed by a click.
  static bool Modifiable(const TChampClique& AChamp) { return AChamp.Enabled() && !AChamp.LectureSeule; }

  Cardinal Serveur = 0;
  Ref<TUtilisateurConnecteEssai> Utilisateur{Creer<TUtilisateurConnecteEssai>()};
  TFicheKv Forme;
  std::unique_ptr<TFrameParametresPublicationServeurDonnees> Frame;
};

}  // namespace

TEST_F(FrameServeurDonnees, LesChampsModifiablesSelonLEtat) {
  struct TCas {
    TypeEtatServeur Etat;
    bool Adresse, Port, Nom, AdressePublique, PortPublic, NomPublie;
  };
  // Stopped, everything is open. Launched, the local address and the machine name are locked while
  // the port and the public values stay open. In service, nothing can change. The same frame shows
  // the three states in turn, so moving from one to the next is covered as well.
  const TCas cas[] = {{ES_Arrete, true, true, true, true, true, true},
                      {ES_Lance, false, true, false, true, true, true},
                      {ES_EnService, false, false, false, false, false, false}};
  for (const TCas& c : cas) {
    Frame->Afficher(Serveur, c.Etat);
    const int etat = static_cast<int>(c.Etat);
    EXPECT_TRUE(Frame->UneCarteCochee()) << etat;
    EXPECT_EQ(Modifiable(*Frame->Edit1CRAdresseIP), c.Adresse) << etat;
    EXPECT_EQ(Modifiable(*Frame->Edit1CRPort), c.Port) << etat;
    EXPECT_EQ(Modifiable(*Frame->Edit1CRNom), c.Nom) << etat;
    EXPECT_EQ(Modifiable(*Frame->EditURLServeurExterne), c.AdressePublique) << etat;
    EXPECT_EQ(Modifiable(*Frame->EditTCPServeurExterne), c.PortPublic) << etat;
    // This field is not a TChampClique, so Modifiable cannot take it; the same two conditions are
    // written out.
    EXPECT_EQ(Frame->EditNomPublication->Enabled() && !Frame->EditNomPublication->ReadOnly, c.NomPublie) << etat;
    // The mode is chosen only while the server is stopped.
    EXPECT_EQ(Frame->RBUneCarteReseau->Visible(), c.Etat == ES_Arrete) << etat;
    // Belongs to the several-cards mode, which is off in the three cases because the one-card mode
    // is checked.
    EXPECT_FALSE(Frame->EditPCRNom->Enabled()) << etat;
  }
  // The last state shown was ES_EnService: locked fields still display the stored values.
  EXPECT_EQ(Frame->EditNomPublication->Text(), u"Planning Berlioz");
  EXPECT_EQ(Frame->Edit1CRPort->Caption(), u"49400");
  EXPECT_EQ(Frame->Edit1CRNom->Caption(), u"poste-berlioz");
  EXPECT_EQ(Frame->RBUneCarteReseau->Caption(), u"Le poste abritant \"Berlioz\" a une seule carte réseau");
  EXPECT_EQ(Frame->LabelURLPubliqueServeur->Caption(), u"Adresse publique (IP ou nom) du poste abritant \"Berlioz\"");
}

TEST_F(FrameServeurDonnees, UnAdministrateurDUnAutrePlanningNeChangeRien) {
  const Cardinal autre = CreerUtilisateur(u"Martin", u"martin");
  Utilisateur->Numero = autre;
  // The state is the one in which the supervisor may change everything, so the locks below can
  // only come from the user.
  Frame->Afficher(Serveur, ES_Arrete);
  EXPECT_FALSE(Frame->Editable());
  for (TChampClique* champ : {Frame->Edit1CRAdresseIP, Frame->Edit1CRPort, Frame->Edit1CRNom, Frame->EditPCRNom,
                              Frame->EditPCRPortEcoute, Frame->EditURLServeurExterne, Frame->EditTCPServeurExterne})
    EXPECT_FALSE(champ->Enabled());
  EXPECT_FALSE(Frame->RBUneCarteReseau->Enabled());
  EXPECT_FALSE(Frame->RBPlusieursCartesReseau->Enabled());
  EXPECT_FALSE(Frame->EditNomPublication->Enabled());
  EXPECT_FALSE(Frame->ListeAdresses->Enabled());
}

TEST_F(FrameServeurDonnees, LAdresseDeLaCarteEstVerifieeEtStockeeSansEspaces) {
  Frame->Afficher(Serveur, ES_Arrete);
  Saisir(*Frame->Edit1CRAdresseIP, "10.0.0. 5");
  EXPECT_EQ(PublicationServeur(Serveur).AdressesIPLocale, std::vector<String>{u"10.0.0.5"});
  EXPECT_EQ(Frame->Edit1CRAdresseIP->Caption(), u"10.0.0.5");
  Saisir(*Frame->Edit1CRAdresseIP, "abc");
  // Nothing was read after the first entry, so this exact match also proves that the valid address
  // raised no message. The refused text then leaves both the base and the field on 10.0.0.5.
  EXPECT_EQ(Messages(), std::vector<String>{u"Cette adresse IP n'est pas valide !"});
  EXPECT_EQ(PublicationServeur(Serveur).AdressesIPLocale, std::vector<String>{u"10.0.0.5"});
  EXPECT_EQ(Frame->Edit1CRAdresseIP->Caption(), u"10.0.0.5");
}

TEST_F(FrameServeurDonnees, UnNomDePublicationVideRendLeNomStocke) {
  Frame->Afficher(Serveur, ES_Arrete);
  Frame->EditNomPublication->SetText(u"   ");
  // The exit handler is called directly, without moving the focus. Three spaces count as an empty
  // name: the message is shown and the field takes back the stored name.
  Frame->NomPublicationExit();
  EXPECT_EQ(Messages(), std::vector<String>{u"Modification impossible ! | Le nom de publication doit être renseigné"});
  EXPECT_EQ(Frame->EditNomPublication->Text(), u"Planning Berlioz");
  Frame->EditNomPublication->SetText(u"  Planning Ravel ");
  Frame->NomPublicationExit();
  // Spaces at both ends are removed before storing, while the one between the words stays.
  EXPECT_EQ(Serveurs().LireArticle(Serveur).NomPublie, u"Planning Ravel");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FrameServeurDonnees, LaModeUneCarteGardeLaPremiereAdresseEtEcouteSurToutes) {
  ASSERT_TRUE(ModifierAdressesIpLocalesServeurDonnees(Serveur, {u"10.0.0.1", u"10.0.0.2", u"10.0.0.3"}));
  ASSERT_TRUE(ModifierAdresseIpEcouteServeurDonnees(Serveur, u"10.0.0.2"));
  Frame->Afficher(Serveur, ES_Arrete);
  // Three addresses: several cards, only the second one listened on.
  EXPECT_FALSE(Frame->UneCarteCochee());
  EXPECT_TRUE(EstCoche(*Frame->RBPCRUniquementAdresse));
  EXPECT_EQ(Frame->CBPCRUniquementAdresse->Text(), u"10.0.0.2");
  EXPECT_EQ(Frame->EditPCRPortEcoute->Caption(), u"49400");
  EXPECT_TRUE(Frame->ListeAdresses->Enabled());
  EXPECT_EQ(Frame->ListeAdresses->RowCount(), 3);
  Frame->RBUneCarteReseau->SetChecked(true);
  EXPECT_TRUE(Frame->UneCarteCochee());
  const TypeParametresPublication publication = PublicationServeur(Serveur);
  EXPECT_EQ(publication.AdressesIPLocale, std::vector<String>{u"10.0.0.1"});
  EXPECT_EQ(publication.AdresseIPEcoute, u"");
  EXPECT_EQ(Frame->Edit1CRAdresseIP->Caption(), u"10.0.0.1");
  // The port is not lost with the mode: 49400, shown before in the several-cards field, now
  // appears in the one-card field.
  EXPECT_EQ(Frame->Edit1CRPort->Caption(), u"49400");
  EXPECT_FALSE(Frame->EditPCRPortEcoute->Enabled());
  EXPECT_FALSE(Frame->ListeAdresses->Enabled());
}

TEST_F(FrameServeurDonnees, LesPortsEtLAdressePublique) {
  // The launched state is enough here, since it leaves the port and the public values open.
  Frame->Afficher(Serveur, ES_Lance);
  Saisir(*Frame->Edit1CRPort, "80");
  EXPECT_EQ(PublicationServeur(Serveur).PortTcpEcoute, u"80");
  EXPECT_EQ(Messages(), std::vector<String>{u"80" + KAvertissementPortReserve});
  Saisir(*Frame->EditTCPServeurExterne, "70000");
  // Empty because no public port was stored before: the refused 70000 leaves it as it was. The
  // listening port 80 above was warned about but accepted.
  EXPECT_EQ(PublicationServeur(Serveur).PortTcpPublic, u"");
  EXPECT_EQ(Messages(), std::vector<String>{u"70000 n'est pas un numéro de port valide."});
  Saisir(*Frame->EditTCPServeurExterne, "50443");
  EXPECT_EQ(Frame->EditTCPServeurExterne->Caption(), u"50443");
  // An IPv4 address loses its spaces, a name keeps what was typed.
  Saisir(*Frame->EditURLServeurExterne, " 203.0.113. 9");
  EXPECT_EQ(PublicationServeur(Serveur).AdressePublique, u"203.0.113.9");
  Saisir(*Frame->EditURLServeurExterne, "planning.exemple.fr");
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"planning.exemple.fr");
  // Covers the three entries since the last reading: 50443 is above the reserved range, and both
  // the address and the host name are accepted silently.
  EXPECT_TRUE(Messages().empty());
}
