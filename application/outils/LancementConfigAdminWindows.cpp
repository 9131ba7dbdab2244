#include "application/outils/LancementConfigAdminWindows.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "application/information/InformationApplication.h"
#include "application/outils/Administrateur.h"
#include "application/outils/FenetreConfigAdmin.h"
#include "application/outils/ReinitialisationProxy.h"
#include "foundation/attente/ExecutionAttendue.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/Interface.h"

RESOURCESTRING(LancementConfigAdminWindows_RS_SansAffichage,
               u"Les paramètres d'administration ne peuvent pas être affichés sans interface graphique.");

namespace {

// pkexec's own exit codes: the user dismissed the request for the rights; the rights were
// refused or could not be asked (no authentication agent).
constexpr int kElevationAbandonnee = 126;
constexpr int kElevationRefusee = 127;

// The tool's own pages, in this process: read-only unless it has the rights.
void AfficherPagesOutil(TWinControl*, const TypeParamConfigAdminWindows& AParametres) {
  if (!InterfaceActive()) throw Exception(LancementConfigAdminWindows_RS_SansAffichage);
  TConfigAdminWindows config(AfficheurFenetre(), ConfirmateurFenetre());
  config.Executer(AParametres, [&] {
    ExecuterFenetreConfigAdmin(config, CreerParametresServicesNT(CreerInformationApplication()));
  });
}

TFenetreConfigAdminLocale& FenetreLocale() {
  static TFenetreConfigAdminLocale fenetre = AfficherPagesOutil;
  return fenetre;
}

// True when the elevated run did the work: it ran, and pkexec did not refuse it.
bool ExecuterEleve(TWinControl* AFenetre, const TypeParamConfigAdminWindows& AParametres) {
  const Ref<IAttenteRetourAsynchrone> attente = AFenetre != nullptr ? CreerAttenteRetourAsynchrone() : nullptr;
  int code = 0;
  try {
    if (!ExecuterEtAttendre(CommandeConfigAdminWindowsElevee(AParametres), -1, code, attente)) return false;
  } catch (const ELanceur&) {
    // No pkexec on the machine.
    return false;
  }
  return code != kElevationAbandonnee && code != kElevationRefusee;
}

void ReinitialiserProxyDe(const TypeParamConfigAdminWindows& AParametres) {
  if ((AParametres.Affichages & BitAffichage(cawProxyWinhttp)) != 0 || AParametres.InfoProxyHttp.GenreConfig != 0)
    ReinitialiserProxy(AParametres.InfoProxyHttp.GenreConfig, AParametres.InfoProxyHttp.ServeurProxy,
                       AParametres.InfoProxyHttp.PasDeProxyPour);
}

}  // namespace

TFenetreConfigAdminLocale DefinirFenetreConfigAdminLocale(TFenetreConfigAdminLocale AFenetre) {
  return std::exchange(FenetreLocale(), AFenetre ? std::move(AFenetre) : TFenetreConfigAdminLocale(AfficherPagesOutil));
}

void AfficherFenetreConfigAdminLocale(TWinControl* AFenetre, const TypeParamConfigAdminWindows& AParametres) {
  FenetreLocale()(AFenetre, AParametres);
}

bool ActionPolkitInstallee(const std::string& AProgramme) {
  const std::filesystem::path programme(AProgramme);
  const std::filesystem::path dossiers[] = {programme.parent_path().parent_path() / "share/polkit-1/actions",
                                            "/usr/share/polkit-1/actions"};
  const std::string cle = "\"org.freedesktop.policykit.exec.path\">";
  for (const std::filesystem::path& dossier : dossiers) {
    std::ifstream fichier(dossier / KFichierActionPolkit, std::ios::binary);
    if (!fichier) continue;
    // An action file is a few kilobytes: more is not one of ours.
    std::string texte(64 * 1024, '\0');
    fichier.read(texte.data(), std::streamsize(texte.size()));
    texte.resize(std::size_t(fichier.gcount()));
    const std::size_t debut = texte.find(cle);
    if (debut == std::string::npos) continue;
    const std::size_t fin = texte.find('<', debut + cle.size());
    if (fin != std::string::npos && texte.compare(debut + cle.size(), fin - debut - cle.size(), AProgramme) == 0) return true;
  }
  return false;
}

TCommande CommandeConfigAdminWindowsElevee(const TypeParamConfigAdminWindows& AParametres) {
  const TCommande commande{Utf8Encode(CheminExecutable()),
                           {"CONFIG_ADMIN_WINDOWS", Utf8Encode(ParamConfigAdminWindowsEnChaine(AParametres))},
                           {}};
  // Under the program's own action pkexec keeps the display itself (allow_gui), and names the
  // action in its request: the program is its first argument, as the action's exec.path names it.
  if (!ActionPolkitInstallee(commande.Programme)) return CommandeEleve(commande);
  TCommande eleve{"pkexec", {commande.Programme}, commande.Repertoire};
  eleve.Arguments.insert(eleve.Arguments.end(), commande.Arguments.begin(), commande.Arguments.end());
  return eleve;
}

void LancerConfigAdminWindows(TWinControl* AFenetre, const TypeParamConfigAdminWindows& AParametres) {
  try {
    if (EstAdministrateurWindows() || !ExecuterEleve(AFenetre, AParametres)) AfficherFenetreConfigAdminLocale(AFenetre, AParametres);
  } catch (...) {
    ReinitialiserProxyDe(AParametres);
    throw;
  }
  ReinitialiserProxyDe(AParametres);
}
