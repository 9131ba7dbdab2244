// Another account of the machine is not the controller's administrator: a throwaway account made
// for the test calls the running controller's console with curl on the loopback, and is refused
// (403); the supervisor's password stays and the administration journal names the refusal. Needs
// root (to make the account); skipped otherwise.
#include <pwd.h>

#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

// An administration command, with a time limit; its exit status, -1 when it did not end.
int Administrer(const std::vector<std::string>& AArguments) {
  essai::TOptionsProgramme options;
  options.Environnement = std::vector<std::string>{"HOME=/tmp", "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
  return essai::Executer(AArguments, std::chrono::seconds(30), options).Statut;
}

// An account made for one test, removed with the object.
class TCompteJetable {
 public:
  TCompteJetable() : FNom("e2econsole" + std::to_string(::getpid())) {
    const int statut = Administrer({"/usr/sbin/useradd", "--no-create-home", "--shell", "/usr/sbin/nologin", "--user-group", FNom});
    const passwd* compte = ::getpwnam(FNom.c_str());
    if (statut == 0 && compte != nullptr) {
      Uid = compte->pw_uid;
      Gid = compte->pw_gid;
    }
  }
  ~TCompteJetable() {
    Administrer({"/usr/sbin/userdel", FNom});
  }
  bool Cree() const { return Uid != static_cast<uid_t>(-1); }
  const std::string& Nom() const { return FNom; }
  uid_t Uid = static_cast<uid_t>(-1);
  gid_t Gid = static_cast<gid_t>(-1);

 private:
  std::string FNom;
};

}  // namespace

TEST_F(ConsoleControleur, UnAutreCompteDeLaMachineEstRefuseEtLeRefusJournalise) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a throwaway account needs root (as in CI)";
  EXIGER(essai::ProgrammePresent("/usr/bin/curl"), "curl (/usr/bin/curl)");
  TCompteJetable compte;
  ASSERT_TRUE(compte.Cree()) << "useradd " << compte.Nom();
  const std::string base = BaseUtilisateurs();
  ASSERT_FALSE(base.empty());

  // curl as that account, with its own empty home and no configuration file, a time limit.
  const std::string maison = FRacine + "/maison-" + compte.Nom();
  fs::create_directories(maison);
  ASSERT_EQ(::chown(maison.c_str(), compte.Uid, compte.Gid), 0);
  const std::string corps =
      EnveloppeSoap(OperationSoap("GestionUtilisateurs", "SetMotDePasseSPR", "<AMotDePasse xsi:type=\"xsd:string\">Pirate#2024</AMotDePasse>"));
  essai::TOptionsProgramme options;
  options.Environnement = std::vector<std::string>{"HOME=" + maison, "PATH=/usr/bin:/bin"};
  options.Uid = compte.Uid;
  options.Gid = compte.Gid;
  const essai::TResultatProgramme curl = essai::Executer(
      {"/usr/bin/curl", "-q", "-s", "--max-time", "20", "-o", "/dev/null", "-w", "%{http_code}", "-H",
       "Content-Type: text/xml; charset=utf-8", "-H", "SOAPAction: \"urn:SVSvcAdminControleur-PortGestionUtilisateurs#SetMotDePasseSPR\"",
       "--data-binary", corps, UrlConsole() + "ISWGestionUtilisateurs"},
      std::chrono::seconds(30), options);
  EXPECT_EQ(curl.Statut, 0);
  EXPECT_EQ(curl.Sortie, "403");

  // The same call from the test's own account (root) reaches the service: the refusal was the
  // account's.
  const std::string court = Appeler("GestionUtilisateurs", "SetMotDePasseSPR", "<AMotDePasse xsi:type=\"xsd:string\">court</AMotDePasse>");
  EXPECT_NE(court.find("REMotDePasseNonValide"), std::string::npos) << court;

  EXPECT_EQ(BaseUtilisateurs(), base);
  const std::string journal = JournalAdmin();
  EXPECT_EQ(journal.find("Attribution du mot de passe SPR"), std::string::npos) << journal;
  EXPECT_NE(journal.find("Accès à la console d'administration refusé au compte " + compte.Nom() + " depuis 127.0.0.1"),
            std::string::npos)
      << journal;
}
