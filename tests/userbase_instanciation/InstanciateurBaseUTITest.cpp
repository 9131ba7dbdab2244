// The customisation of the user base and the installation of its notification invoker.
#include <gtest/gtest.h>

#include "tests/store/DoublesComm.h"
#include "tests/store/fichier/BaseTransTest.h"
#include "userbase/instanciation/InstanciateurBaseUTI.h"

namespace {

class TInstanciateurUTITest : public TInstanciateurBaseUTI {
  DECLARE_CLASS(TInstanciateurUTITest, TInstanciateurBaseUTI)

 public:
  using TInstanciateurBaseUTI::TInstanciateurBaseUTI;
  std::unique_ptr<TNetBaseTrans> Instancier() override { return nullptr; }
};

}  // namespace

TEST(InstanciateurBaseUTI, GivesTheUserBaseFileAndFormatters) {
  Ref<TInstanciateurUTITest> instanciateur(Creer<TInstanciateurUTITest>(Byte(3)));
  EXPECT_EQ(instanciateur->OptionModele(), 3);
  ASSERT_NE(instanciateur->GetListeNetFormatterClass(), nullptr);
  EXPECT_EQ(instanciateur->GetListeNetFormatterClass()->GetClasseEcriture(), TNetFormatterBaseUtilisateurs::StaticClasse());
  TBaseEtModele b;
  std::unique_ptr<TFichierNetBase> fichier = instanciateur->CreerFichierNetBase(b.Base.get());
  ASSERT_NE(dynamic_cast<TNetFichierParametresUtilisateurs*>(fichier.get()), nullptr);
  EXPECT_EQ(fichier->GetExtension(), u".profils");
  EXPECT_EQ(fichier->GetNetBase(), b.Base.get());
}

TEST(InstanciateurBaseUTI, InstallingTheNotificationsEmptiesTheManagersProxies) {
  essai::FabriqueGestionnaireTest fabrique;
  TBaseEtModele b;
  auto* gestionnaire =
      dynamic_cast<essai::TGestionnaireInvocateursMultiplesCSTest*>(ObjetDeInterface(b.Modele->GestionnaireInvocateursMultiples().get()));
  ASSERT_NE(gestionnaire, nullptr);
  const int avant = essai::TGestionnaireInvocateursMultiplesCSTest::NbVidagesTotal();
  Ref<TNetInvocateurNotifications> invocateur = InstallerNotificationsBaseUtilisateurs(b.Base.get());
  EXPECT_EQ(essai::TGestionnaireInvocateursMultiplesCSTest::NbVidagesTotal(), avant + 1);
  ASSERT_TRUE(invocateur);
  EXPECT_EQ(invocateur->GetTypeDeClient(), 16);
  EXPECT_EQ(invocateur->GetContexteSerialisation().get(), b.Base->GetContexteSerialisation().get());
}
