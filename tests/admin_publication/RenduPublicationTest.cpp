// The two publication screens skinned in "Azur" against their reference pictures: a data server
// with three local addresses (several cards, only one listened on) and an HTTP server with one card.
#include <gtest/gtest.h>

#include "admin/publication/FrameParametresPublicationServeurDonnees.h"
#include "admin/publication/FrameParametresPublicationServeurSecondaire.h"
#include "tests/admin_publication/PublicationEssai.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/skins/GestionSkin.h"
#include "userbase/facades/FacadesServicesServeurs.h"

namespace {

// Draws each publication frame in the "Azur" colours and compares the captured form with a stored
// picture. SetUp loads the colour set into slot 1 and prepares the data server; Rendre then builds
// a new form for each picture, fills the frame, applies the skin, shows the window and captures
// it. The values stored in the base appear in the picture, so changing one here also requires a
// new reference image.
class RenduPublication : public PublicationEssai {
 protected:
  void SetUp() override {
    PublicationEssai::SetUp();
    InstallerModuleRessources();
    Gestion = Ref<IGestionSkin>(Creer<TGestionSkinOutils>(nullptr));
    TJeuxCouleurs azur;
    ASSERT_TRUE(Gestion->ChercherJeuCouleurs(u"Azur", azur));
    Gestion->SetJeuCouleurs(1, azur);
    Utilisateur->Numero = Utilisateurs().NumeroSuperviseur();
    Serveur = CreerServeur(u"Berlioz");
    ASSERT_TRUE(ModifierNomPublieServeurDonnees(Serveur, u"Planning Berlioz"));
    ASSERT_TRUE(ModifierAdressesIpLocalesServeurDonnees(Serveur, {u"10.0.0.1", u"10.0.0.2", u"192.168.1.1"}));
    // Listening on the second of three addresses puts the frame in several-cards mode with a
    // single address chosen.
    ASSERT_TRUE(ModifierAdresseIpEcouteServeurDonnees(Serveur, u"10.0.0.2"));
    ASSERT_TRUE(ModifierPortTcpEcouteServeurDonnees(Serveur, u"49400"));
    ASSERT_TRUE(ModifierNomMachineLocaleServeurDonnees(Serveur, u"poste-berlioz"));
    ASSERT_TRUE(ModifierAdressePubliqueServeurDonnees(Serveur, u"planning.exemple.fr"));
    ASSERT_TRUE(ModifierPortTcpPublicServeurDonnees(Serveur, u"50443"));
  }
  template <class T>
  TBitmap Rendre(Cardinal ANumero, TypeEtatServeur AEtat) {
    TFicheKv forme;
    forme.SetBounds(0, 0, 580, 470);
    std::unique_ptr<T> frame = CreerKvFrame<T>(&forme);
    frame->SetUtilisateurConnecte(Utilisateur.get());
    frame->Afficher(ANumero, AEtat);
    // Applied once the frame exists and is filled, and before the form is shown, so the capture
    // contains only skinned controls. The 1 is the slot filled in SetUp.
    Gestion->AppliquerSkin(&forme, 1);
    forme.Show();
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
    return forme.Capturer();
  }

  Ref<IGestionSkin> Gestion;
  Ref<TUtilisateurConnecteEssai> Utilisateur{Creer<TUtilisateurConnecteEssai>()};
  Cardinal Serveur = 0;
};

}  // namespace

TEST_F(RenduPublication, UnServeurDeDonneesAPlusieursCartes) {
  // The comparison returns a text, and an empty one means that the picture matches.
  EXPECT_EQ(ComparerAReference(Rendre<TFrameParametresPublicationServeurDonnees>(Serveur, ES_Arrete),
                               "publication-serveur-donnees-azur.png"),
            "");
}

TEST_F(RenduPublication, UnServeurHttpAUneCarte) {
  const Cardinal http = CreerSecondaire(Serveur, GSS_ServeurHttp, u"Portail", u"sv");
  // 8443 is not the default port of https, so the public URL in the picture has to show it.
  ASSERT_TRUE(ModifierPortTcpEcouteDonneesServeurSecondaire(http, u"8443"));
  ASSERT_TRUE(ModifierChiffreServeurSecondaire(http, true));
  ASSERT_TRUE(ModifierNomMachineLocaleDonneesServeurSecondaire(http, u"poste-berlioz"));
  EXPECT_EQ(ComparerAReference(Rendre<TFrameParametresPublicationServeurSecondaire>(http, ES_Lance),
                               "publication-serveur-secondaire-azur.png"),
            "");
}
