// The publication screen of a secondary server over a real user base: protocol and port, root,
// public URL, refusals, and the reservation of an HTTP server's URL prefix asked afterwards.
#include <gtest/gtest.h>

#include "admin/publication/ChampClique.h"
#include "admin/publication/FrameParametresPublicationServeurSecondaire.h"
#include "platform/vcl/standard/Label.h"
#include "tests/admin_publication/PublicationEssai.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "userbase/facades/FacadesServicesServeurs.h"

namespace {

// Exercises the secondary-server frame on two records attached to one data server: an HTTP server
// on port 80 with root sv, and a web service with root ws. A change made in the frame is stored,
// the port, root and public URL are shown anew, and for the HTTP server a reservation request goes
// to EnvoyerRequete. The fixture catches these requests in Requetes, which grows through a test,
// so an expected size counts the requests since SetUp. As elsewhere, Afficher must come before any
// entry.
class FrameServeurSecondaire : public PublicationEssai {
 protected:
  void SetUp() override {
    PublicationEssai::SetUp();
    InstallerModuleRessources();
    Serveur = CreerServeur(u"Berlioz");
    Http = CreerSecondaire(Serveur, GSS_ServeurHttp, u"Portail", u"sv");
    ServiceWeb = CreerSecondaire(Serveur, GSS_ServeurServiceWeb, u"Échanges", u"ws");
    ASSERT_TRUE(ModifierPortTcpEcouteDonneesServeurSecondaire(Http, u"80"));
    // The capitals are deliberate: the URL built from this name is expected in lower case,
    // poste-berlioz.
    ASSERT_TRUE(ModifierNomMachineLocaleDonneesServeurSecondaire(Http, u"Poste-Berlioz"));
    Forme.SetBounds(0, 0, 620, 560);
    Frame = CreerKvFrame<TFrameParametresPublicationServeurSecondaire>(&Forme);
    // The supervisor, published by the test's base.
    Frame->SetUtilisateurConnecte(Utilisateur.get());
    Utilisateur->Numero = Utilisateurs().NumeroSuperviseur();
    // Records the request instead of passing it on, so that a test can read its title, URL, filter
    // and displays.
    Frame->EnvoyerRequete = [this](TWinControl*, const TypeParamConfigAdminWindows& ARequete) { Requetes.push_back(ARequete); };
    Frame->ControleEnfonce = [] { return false; };
    Forme.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
  }
  void TearDown() override {
    Frame.reset();
    PublicationEssai::TearDown();
  }
  void Saisir(TChampClique& AChamp, const char* ATexte) {
    Script.Touche(Qt::Key_A, Qt::ControlModifier).Taper(ATexte).Touche(Qt::Key_Return);
    // Opens the entry, which plays the queued keys up to Enter; the caller can check the stored
    // value as soon as this returns.
    AChamp.Cliquer();
  }

  Cardinal Serveur = 0, Http = 0, ServiceWeb = 0;
  Ref<TUtilisateurConnecteEssai> Utilisateur{Creer<TUtilisateurConnecteEssai>()};
  std::vector<TypeParamConfigAdminWindows> Requetes;
  TFicheKv Forme;
  std::unique_ptr<TFrameParametresPublicationServeurSecondaire> Frame;
};

}  // namespace

TEST_F(FrameServeurSecondaire, LeProtocoleEmporteSonPortEtLaReservationEstDemandee) {
  Frame->Afficher(Http, ES_Arrete);
  EXPECT_EQ(Frame->LabelTitreConfiguration->Caption(), u"Configuration du serveur HTTP");
  EXPECT_EQ(Frame->LabelURLPublique->Caption(), u"URL publique de \"Portail\"");
  // No public address was stored, so the URL is made from the protocol, the machine name and the
  // root. Port 80 is left out because it is the default for http.
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"http://poste-berlioz/sv/");
  EXPECT_TRUE(EstCoche(*Frame->RB1CRHTTP));
  // The port follows the protocol only when it is the default of the one being left: 80 becomes
  // 443 here and 443 becomes 80 further down, whereas 8080 is kept and then appears in the URL.
  Frame->RB1CRHTTPS->SetChecked(true);
  EXPECT_EQ(PublicationSecondaire(Http).PortTcpEcoute, u"443");
  EXPECT_TRUE(PublicationSecondaire(Http).Chiffre);
  EXPECT_EQ(Frame->Edit1CRPort->Caption(), u"443");
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"https://poste-berlioz/sv/");
  ASSERT_EQ(Requetes.size(), 1u);
  EXPECT_EQ(Requetes[0].Titre, u"Configuration du serveur HTTP");
  // In a Windows URL reservation, "+" stands for any host name on that port. The filter below
  // holds the path alone, so it is the same for both protocols.
  EXPECT_EQ(Requetes[0].UrlAReserver, u"https://+:443/sv/");
  EXPECT_EQ(Requetes[0].FiltreReservations, u"/sv/");
  // Encrypted: the tool shows its HTTP pages.
  EXPECT_EQ(Requetes[0].Affichages, BitAffichage(cawServeurHttp));
  Frame->RB1CRHTTP->SetChecked(true);
  EXPECT_EQ(PublicationSecondaire(Http).PortTcpEcoute, u"80");
  EXPECT_FALSE(PublicationSecondaire(Http).Chiffre);
  ASSERT_EQ(Requetes.size(), 2u);
  EXPECT_EQ(Requetes[1].UrlAReserver, u"http://+:80/sv/");
  // Without encryption the request asks for no particular display.
  EXPECT_EQ(Requetes[1].Affichages, 0);
  // Any other port stays.
  Saisir(*Frame->Edit1CRPort, "8080");
  Frame->RB1CRHTTPS->SetChecked(true);
  EXPECT_EQ(PublicationSecondaire(Http).PortTcpEcoute, u"8080");
  EXPECT_TRUE(PublicationSecondaire(Http).Chiffre);
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"https://poste-berlioz:8080/sv/");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FrameServeurSecondaire, LePort80EstPrisSansAvertissementEtLaRacineChange) {
  // Starts from another port so that typing 80 is a real change; an entry that leaves the port as
  // it was would count as none.
  ASSERT_TRUE(ModifierPortTcpEcouteDonneesServeurSecondaire(Http, u"8080"));
  Frame->Afficher(Http, ES_Arrete);
  Saisir(*Frame->Edit1CRPort, "80");
  EXPECT_EQ(PublicationSecondaire(Http).PortTcpEcoute, u"80");
  Saisir(*Frame->Edit1CRPrefixe, "portail");
  EXPECT_EQ(PublicationSecondaire(Http).Racine, u"portail");
  EXPECT_EQ(Frame->Edit1CRPrefixe->Caption(), u"portail");
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"http://poste-berlioz/portail/");
  // Unlike on the data-server screen, port 80 raises no reserved-port warning here.
  EXPECT_TRUE(Messages().empty());
  // One request for the port and one for the root. The second already combines both changes, port
  // 80 and /portail/.
  ASSERT_EQ(Requetes.size(), 2u);
  EXPECT_EQ(Requetes[1].UrlAReserver, u"http://+:80/portail/");
  EXPECT_EQ(Requetes[1].FiltreReservations, u"/portail/");
}

TEST_F(FrameServeurSecondaire, UneUrlPubliqueRefuseeMontreLaSyntaxeEtLUrlStockee) {
  Frame->Afficher(Http, ES_Arrete);
  Saisir(*Frame->EditURLServeurExterne, "ftp://portail.exemple.fr/");
  EXPECT_EQ(Messages(), std::vector<String>{u"Modification impossible ! | L'adresse saisie ne respecte pas la syntaxe d'une URL "
                                            u"publique : elle doit impérativement commencer par «http://» ou «https://»."});
  // With nothing stored yet, the refusal brings back the URL built from the machine name.
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"http://poste-berlioz/sv/");
  Saisir(*Frame->EditURLServeurExterne, " https://Portail.Exemple.fr/sv ");
  // Outer spaces are removed, the host is put in lower case and the final slash is added before
  // storing.
  EXPECT_EQ(PublicationSecondaire(Http).AdressePublique, u"https://portail.exemple.fr/sv/");
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"https://portail.exemple.fr/sv/");
  Saisir(*Frame->EditURLServeurExterne, "mailto:x");
  // The accepted URL in between raised no message, so the single one counted here comes from the
  // mailto entry. This time the field returns to the stored public address, not to the built one.
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"https://portail.exemple.fr/sv/");
}

TEST_F(FrameServeurSecondaire, UneAdresseRefuseeDitQuelleNaPasPuEtreModifiee) {
  // Two addresses open the frame in several-cards mode, where the listening option used below can
  // be chosen.
  ASSERT_TRUE(ModifierAdressesIpLocalesDonneesServeurSecondaire(Http, {u"10.0.0.1", u"10.0.0.2"}));
  Frame->Afficher(Http, ES_Arrete);
  EXPECT_FALSE(Frame->UneCarteCochee());
  // Another administrator deletes the publication meanwhile.
  ASSERT_TRUE(Service<IServiceServeurSecondaire>());
  // Deleted through the service, without the frame being shown again: it still works on a number
  // that no longer exists, so the next write fails.
  Service<IServiceServeurSecondaire>()->Supprimer(Http);
  Frame->RBPCRUniquementAdresse->SetChecked(true);
  EXPECT_EQ(Messages(), std::vector<String>{u"Modification impossible ! | Impossible de modifier l'adresse du serveur."});
}

TEST_F(FrameServeurSecondaire, UnServiceWebEnServiceNeChangeRien) {
  Frame->Afficher(ServiceWeb, ES_EnService);
  EXPECT_EQ(Frame->LabelTitreConfiguration->Caption(), u"Configuration du Service Web");
  EXPECT_EQ(Frame->RBUneCarteReseau->Caption(), u"Le poste abritant \"Échanges\" a une seule carte réseau");
  for (TChampClique* champ : {Frame->Edit1CRAdresseIP, Frame->Edit1CRPort, Frame->Edit1CRNom, Frame->Edit1CRPrefixe,
                              Frame->EditURLServeurExterne})
    EXPECT_TRUE(!champ->Enabled() || champ->LectureSeule);
  EXPECT_FALSE(Frame->RB1CRHTTP->Enabled());
  EXPECT_FALSE(Frame->RB1CRHTTPS->Enabled());
  // Stopped, its root and protocol may change; no reservation is asked for a web service.
  Frame->Afficher(ServiceWeb, ES_Arrete);
  Saisir(*Frame->Edit1CRPrefixe, "echanges");
  EXPECT_EQ(PublicationSecondaire(ServiceWeb).Racine, u"echanges");
  // The same change of root on an HTTP server does produce a request, so its absence here comes
  // from the kind of server.
  EXPECT_TRUE(Requetes.empty());
}
