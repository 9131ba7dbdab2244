// The "Tester l'envoi de SMS" button of the internet settings window, offscreen: the internet access
// checked first against test sites on loopback servers, then the request of the SMS client to a
// stand-in gateway (python3) started by the test, its success or failure shown.
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/attente/Progression.h"
#include "foundation/support/ClasseFinalisable.h"
#include "foundation/parametres/OptionsCommunProduits.h"
#include "internet/courrier/ecrans/FicheParametresInternet.h"
#include "platform/vcl/Application.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/internet_sms/PasserelleSmsEssai.h"
#include "tests/internet_acces/AccesEssai.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/boutons/KvbsSkinButton.h"

namespace {

constexpr char16_t KSuccesSMS[] = u"La communication avec le serveur de SMS a pu être établie à partir de ce poste";
constexpr char16_t KEchecSMS[] = u"L'envoi de SMS est impossible";

class TesterSMS : public AccesEssai {
 protected:
  void SetUp() override {
    AccesEssai::SetUp();
    InstallerModuleRessources();
    FabriqueFenetrePatienceParDefaut() = [](TKvPatienceOptions) { return Ref<IProgression>(); };
    TSingletonSessionWinHttp::Reinitialiser({WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}});
    FPasserelle = std::make_unique<essai::TPasserelleSmsEssai>(FDossier);
    ASSERT_TRUE(FPasserelle->Demarree());
    FApplication = std::make_unique<TApplication>();
    FMessages = std::make_unique<TPileMessagesEnregistres>();
    FFiche = TFicheParametresInternet::Nouvelle();
  }
  void TearDown() override {
    FFiche.reset();
    FMessages.reset();
    FApplication.reset();
    FPasserelle.reset();
    FabriqueFenetrePatienceParDefaut() = nullptr;
    TSingletonSessionWinHttp::Reinitialiser({WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}});
    // The shared sessions closed: their worker ends before the TLS library is cleaned up at exit.
    TClasseFinalisable::FinaliserClasses();
    AccesEssai::TearDown();
  }
  std::string Recu(int ANumero) const { return FPasserelle->Recu(ANumero); }
  const std::vector<TMessageAffiche>& Messages() const { return FMessages->Gestion->Recus; }

  std::unique_ptr<essai::TPasserelleSmsEssai> FPasserelle;
  std::unique_ptr<TApplication> FApplication;
  std::unique_ptr<TPileMessagesEnregistres> FMessages;
  std::unique_ptr<TFicheParametresInternet> FFiche;
};

bool Contient(const TMessageAffiche& AMessage, const char16_t* ATexte) {
  return AMessage.Message == ATexte || AMessage.Titre == ATexte;
}

TEST_F(TesterSMS, WithTheInternetReachedTheGatewayGetsTheTestRequestAndTheSuccessShows) {
  SitesLocaux();
  FFiche->BtnTesterSMS->ExecuterClic();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Contient(Messages()[0], KSuccesSMS)) << Utf8Encode(Messages()[0].Message);
  // What is still needed to send SMS goes with it.
  EXPECT_NE((Messages()[0].Message + Messages()[0].Titre).find(u"Pour envoyer des SMS, il faut encore :"), String::npos);
  EXPECT_NE(Recu(1).find("CLIENT=\"12345\" ETABLISSEMENT=\"1234567A\" PRODUIT=\"QUILLO\""), std::string::npos) << Recu(1);
}

TEST_F(TesterSMS, AGatewayThatDoesNotAnswerShowsTheFailure) {
  SitesLocaux();
  FPasserelle->Arreter();
  FFiche->BtnTesterSMS->ExecuterClic();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Contient(Messages()[0], KEchecSMS)) << Utf8Encode(Messages()[0].Message);
}

TEST_F(TesterSMS, WithoutInternetTheGatewayIsNotCalled) {
  // The test sites on a port where nobody listens.
  SitesTestAcces().SiteKelvane = {u"127.0.0.1", PortFerme(), PortFerme()};
  SitesTestAcces().Secours[0] = SitesTestAcces().Secours[1] = SitesTestAcces().SiteKelvane;
  FFiche->BtnTesterSMS->ExecuterClic();
  for (const TMessageAffiche& m : Messages()) {
    EXPECT_FALSE(Contient(m, KSuccesSMS));
    EXPECT_FALSE(Contient(m, KEchecSMS));
  }
  EXPECT_FALSE(Messages().empty());
  EXPECT_TRUE(Recu(1).empty());
}

}  // namespace
