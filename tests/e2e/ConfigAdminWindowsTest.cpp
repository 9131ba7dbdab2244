// The built controller's administration run mode, as the program's windows start it elevated: the
// request is its one argument, written by the request's own conversion. A request whose folder
// name holds blanks and dashes gives that folder the rights it asks for; a malformed request, or
// one split into several arguments, is refused before anything changes.
#include <grp.h>

#include "application/outils/ParamConfigAdminWindows.h"
#include "foundation/support/String.h"
#include "platform/security/SecurityDescriptor.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

constexpr auto kLimiteOutil = std::chrono::seconds(60);

class ConfigAdminWindows : public ControleurSV {
 protected:
  // The run mode with these arguments after "CONFIG_ADMIN_WINDOWS", no display, the test's root.
  essai::TResultatProgramme Executer(const std::vector<std::string>& AArguments) const {
    essai::TOptionsProgramme options;
    options.AvecErreurs = true;
    options.Environnement = std::vector<std::string>{
        "SOLVARA_RACINE=" + FRacine, "HOME=" + FRacine, "PATH=/usr/bin:/bin", "TEMP=" + FRacine + "/temp",
        "SOLVARA_UNITES_SYSTEMD=" + FRacine + "/unites", "SOLVARA_REGISTRE=" + FRacine + "/registre",
        "SOLVARA_HTTPSYS=" + FRacine + "/httpsys"};
    std::vector<std::string> arguments{CONTROLEUR_SV, "CONFIG_ADMIN_WINDOWS"};
    arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
    return essai::Executer(arguments, kLimiteOutil, options);
  }
  // The rights of the local group "users" on the folder: its access list's and its default list's
  // (-1 when it has no entry).
  static std::pair<int, int> DroitsUtilisateurs(const fs::path& ADossier) {
    SECURITY_DESCRIPTOR sd;
    std::pair<int, int> droits{-1, -1};
    if (!GetFileSecurityW(Utf8Decode(ADossier.string()).c_str(), DACL_SECURITY_INFORMATION, &sd)) return droits;
    const gid_t utilisateurs = ::getgrnam("users")->gr_gid;
    for (const ENTREE_ACL& e : sd.Dacl.Entrees)
      if (e.Type == TypeEntreeAcl::Groupe && e.Id == utilisateurs) droits.first = e.Droits;
    for (const ENTREE_ACL& e : sd.DaclParDefaut.Entrees)
      if (e.Type == TypeEntreeAcl::Groupe && e.Id == utilisateurs) droits.second = e.Droits;
    return droits;
  }
};

// Split at blanks, as a shell would split an unquoted command line.
std::vector<std::string> Mots(const std::string& ATexte) {
  std::vector<std::string> mots;
  std::istringstream flux(ATexte);
  for (std::string mot; flux >> mot;) mots.push_back(mot);
  return mots;
}

}  // namespace

TEST_F(ConfigAdminWindows, TheRequestIsOneArgumentReadWholeOrRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "folder rights are given as root";
  ASSERT_NE(::getgrnam("users"), nullptr);
  const fs::path dossier = fs::path(FRacine) / "var/lib/Kelvane/dossier des essais -x --help";
  TypeParamConfigAdminWindows requete;
  requete.Titre = u"Droits \"du\" dossier -x; 'a'";
  requete.DossierConfig = Utf8Decode(dossier.string());
  const std::string texte = Utf8Encode(ParamConfigAdminWindowsEnChaine(requete));
  const std::string sansTitre = texte.substr(texte.find(";0;00;") + 6);

  const struct {
    const char* Cas;
    std::vector<std::string> Arguments;
    const char* Erreur;
  } refusees[] = {
      {"split by a shell", Mots(texte), "Paramètre incorrect\n"},
      {"another tag", {"CAW2" + texte.substr(4)}, "Paramètre incorrect\n"},
      {"a field too many", {texte + "x;"}, "Paramètre incorrect\n"},
      {"cut after an escape", {texte + "\\"}, "Chaîne de caractères tronquée\n"},
      {"not a Boolean", {"CAW1;oui;00;" + sansTitre}, "'oui' n'est pas une valeur booléenne\n"},
      {"display mask above 7", {"CAW1;0;08;" + sansTitre}, "Paramètre incorrect\n"},
  };
  for (const auto& c : refusees) {
    SCOPED_TRACE(c.Cas);
    const essai::TResultatProgramme r = Executer(c.Arguments);
    ASSERT_TRUE(r.Termine);
    EXPECT_EQ(r.Statut, 1);
    EXPECT_EQ(r.Sortie, c.Erreur);
    EXPECT_FALSE(fs::exists(dossier));
  }

  const essai::TResultatProgramme r = Executer({texte});
  ASSERT_TRUE(r.Termine);
  EXPECT_EQ(r.Statut, 0) << r.Sortie;
  ASSERT_TRUE(fs::is_directory(dossier)) << r.Sortie;
  // Read, write and execute for the group, in the access list and for what is created inside.
  EXPECT_EQ(DroitsUtilisateurs(dossier), std::make_pair(7, 7));
}
