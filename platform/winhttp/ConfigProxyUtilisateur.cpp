#include "platform/winhttp/ConfigProxyUtilisateur.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/winhttp/OutilsCurl.h"

using outilscurl::SansBlancs;

namespace {

std::string Variable(const char* AMinuscules, const char* AMajuscules) {
  for (const char* nom : {AMinuscules, AMajuscules}) {
    const char* valeur = std::getenv(nom);
    if (valeur != nullptr && *valeur != '\0') return valeur;
  }
  return {};
}

// "a, b ,c" -> "a;b;c" (no_proxy's ".example.com" kept as "*.example.com").
std::string ListeContournement(const std::string& AListe) {
  std::string resultat, entree;
  auto ajouter = [&] {
    entree = SansBlancs(entree);
    if (entree.empty()) return;
    if (entree[0] == '.') entree = "*" + entree;
    if (!resultat.empty()) resultat += ';';
    resultat += entree;
    entree.clear();
  };
  for (char c : AListe) {
    if (c == ',' || c == ';' || c == ' ')
      ajouter();
    else
      entree += c;
  }
  ajouter();
  return resultat;
}

std::string Combiner(const std::string& AHttp, const std::string& AHttps) {
  if (AHttps.empty() || MinusculesAscii(AHttp) == MinusculesAscii(AHttps)) return AHttp;
  if (AHttp.empty()) return "https=" + AHttps;
  return "http=" + AHttp + ";https=" + AHttps;
}

std::string DossierConfigurationUtilisateur() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) + "/.config" : std::string();
}

// KDE's "[Proxy Settings]": ProxyType 1 manual, 2 script, 3 detection, 4 environment (already read).
bool LireKde(TConfigProxyUtilisateur& AConfiguration) {
  const std::string dossier = DossierConfigurationUtilisateur();
  if (dossier.empty()) return false;
  std::ifstream fichier(dossier + "/kioslaverc");
  std::string ligne, section, genre, http, https, script, contournement;
  while (std::getline(fichier, ligne)) {
    ligne = SansBlancs(ligne);
    if (!ligne.empty() && ligne[0] == '[') {
      section = ligne;
      continue;
    }
    if (section != "[Proxy Settings]") continue;
    const size_t egal = ligne.find('=');
    if (egal == std::string::npos) continue;
    const std::string cle = SansBlancs(ligne.substr(0, egal));
    const std::string valeur = SansBlancs(ligne.substr(egal + 1));
    if (cle == "ProxyType") genre = valeur;
    else if (cle == "httpProxy") http = WinHttpServeurDeVariableProxy(valeur);
    else if (cle == "httpsProxy") https = WinHttpServeurDeVariableProxy(valeur);
    else if (cle == "Proxy Config Script") script = valeur;
    else if (cle == "NoProxyFor") contournement = ListeContournement(valeur);
  }
  if (genre == "1") {
    AConfiguration.Proxy = Combiner(http, https);
    AConfiguration.PasDeProxyPour = contournement;
    return !AConfiguration.Proxy.empty();
  }
  if (genre == "2" && !script.empty()) {
    AConfiguration.UrlScript = script;
    return true;
  }
  if (genre == "3") {
    AConfiguration.DetectionAutomatique = true;
    return true;
  }
  return false;
}

}  // namespace

std::string WinHttpServeurDeVariableProxy(const std::string& AValeur) {
  std::string serveur = SansBlancs(AValeur);
  const size_t schema = serveur.find("://");
  if (schema != std::string::npos) serveur.erase(0, schema + 3);
  const size_t chemin = serveur.find('/');
  if (chemin != std::string::npos) serveur.erase(chemin);
  const size_t arobase = serveur.rfind('@');
  if (arobase != std::string::npos) serveur.erase(0, arobase + 1);
  // KDE writes "host port".
  const size_t espace = serveur.find(' ');
  if (espace != std::string::npos) serveur = serveur.substr(0, espace) + ":" + SansBlancs(serveur.substr(espace + 1));
  return serveur;
}

bool WinHttpGetIEProxyConfigForCurrentUser(TConfigProxyUtilisateur& AConfiguration) {
  AConfiguration = TConfigProxyUtilisateur();
  const std::string http = WinHttpServeurDeVariableProxy(Variable("http_proxy", "HTTP_PROXY"));
  const std::string https = WinHttpServeurDeVariableProxy(Variable("https_proxy", "HTTPS_PROXY"));
  if (!http.empty() || !https.empty()) {
    AConfiguration.Proxy = Combiner(http, https);
    AConfiguration.PasDeProxyPour = ListeContournement(Variable("no_proxy", "NO_PROXY"));
    return true;
  }
  return LireKde(AConfiguration);
}
