/*
 * Reads and writes the machine's proxy settings and decides, for one host and scheme, which proxy
 * a request takes. The bypass list is checked before the proxy list, and both are split by the
 * same helper, so ";" and blanks separate entries in either. The settings live in a small
 * key=value file that is read again at each call; no copy is cached.
 */
#include "platform/winhttp/ProxyWinHttp.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/commun/DossierConfigurable.h"
#include "platform/winhttp/OutilsCurl.h"


namespace {

TDossierConfigurable gDossier("SOLVARA_WINHTTP", "/var/lib/solvara/winhttp");

std::string Fichier() { return WinHttpDossierConfiguration() + "/proxy.conf"; }

// The entries of a list separated by ";" or blanks.
std::vector<std::string> Entrees(const std::string& AListe) {
  std::vector<std::string> entrees;
  std::string courante;
  for (char c : AListe) {
    // The cast matters, as isspace on a negative char is undefined. Runs of separators give no
    // empty entry.
    if (c == ';' || std::isspace(static_cast<unsigned char>(c))) {
      if (!courante.empty()) entrees.push_back(courante);
      courante.clear();
    } else {
      courante += c;
    }
  }
  if (!courante.empty()) entrees.push_back(courante);
  return entrees;
}

// "*" stands for any text, in linear time (the last star is the only one retried).
bool Correspond(const std::string& ATexte, const std::string& AModele) {
  // Case counts here, so callers lower both texts. On a mismatch the last star swallows one more
  // character: "*.x" fits "a.b.x" but not "x", which lacks the dot.
  size_t t = 0, m = 0, etoile = std::string::npos, reprise = 0;
  while (t < ATexte.size()) {
    if (m < AModele.size() && AModele[m] == '*') {
      etoile = m++;
      reprise = t;
    } else if (m < AModele.size() && AModele[m] == ATexte[t]) {
      ++m;
      ++t;
    } else if (etoile != std::string::npos) {
      m = etoile + 1;
      t = ++reprise;
    } else {
      return false;
    }
  }
  while (m < AModele.size() && AModele[m] == '*') ++m;
  return m == AModele.size();
}

}  // namespace

void WinHttpDefinirDossierConfiguration(const std::string& ADossier) { gDossier.Definir(ADossier); }
std::string WinHttpDossierConfiguration() { return gDossier.Dossier(); }

bool WinHttpGetDefaultProxyConfiguration(TProxyWinHttp& AConfiguration) {
  AConfiguration = TProxyWinHttp();
  AConfiguration.TypeAcces = WINHTTP_ACCESS_TYPE_NO_PROXY;
  std::ifstream fichier(Fichier());
  if (!fichier) return true;
  std::string ligne;
  while (std::getline(fichier, ligne)) {
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    // Cut at the first "=", since a value may hold others: "Proxy=http=a:1" gives "http=a:1".
    const size_t egal = ligne.find('=');
    if (egal == std::string::npos) continue;
    const std::string cle = ligne.substr(0, egal);
    const std::string valeur = ligne.substr(egal + 1);
    if (cle == "TypeAcces")
      AConfiguration.TypeAcces = valeur == "3" ? WINHTTP_ACCESS_TYPE_NAMED_PROXY : WINHTTP_ACCESS_TYPE_NO_PROXY;
    else if (cle == "Proxy")
      AConfiguration.Proxy = valeur;
    else if (cle == "PasDeProxyPour")
      AConfiguration.PasDeProxyPour = valeur;
  }
  return true;
}

bool WinHttpSetDefaultProxyConfiguration(const TProxyWinHttp& AConfiguration) {
  // A line break inside a value would be read back as a further setting.
  for (const std::string* texte : {&AConfiguration.Proxy, &AConfiguration.PasDeProxyPour})
    if (texte->find_first_of("\r\n") != std::string::npos) return false;
  const std::string fichier = Fichier();
  // Kept in the same folder, because rename replaces a file in one step just within a file system.
  const std::string temporaire = fichier + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream sortie(temporaire, std::ios::trunc);
    sortie << "TypeAcces=" << (AConfiguration.TypeAcces == WINHTTP_ACCESS_TYPE_NAMED_PROXY ? 3 : 1) << "\n"
           << "Proxy=" << AConfiguration.Proxy << "\n"
           << "PasDeProxyPour=" << AConfiguration.PasDeProxyPour << "\n";
    // Checked before the rename, so a full disk leaves the old file in place; a failed open shows
    // here too.
    if (!sortie.flush()) {
      std::remove(temporaire.c_str());
      return false;
    }
  }
  if (std::rename(temporaire.c_str(), fichier.c_str()) != 0) {
    std::remove(temporaire.c_str());
    return false;
  }
  return true;
}

bool WinHttpHoteContourneProxy(const std::string& AHote, const std::string& APasDeProxyPour) {
  const std::string hote = MinusculesAscii(AHote);
  for (const std::string& entree : Entrees(APasDeProxyPour)) {
    if (MinusculesAscii(entree) == "<local>") {
      // The colon test keeps IPv6 literals such as "::1", which have no dot, from passing as local
      // names.
      if (hote.find('.') == std::string::npos && hote.find(':') == std::string::npos) return true;
    } else if (Correspond(hote, MinusculesAscii(entree))) {
      return true;
    }
  }
  return false;
}

std::string WinHttpProxyPour(const TProxyWinHttp& AProxy, const std::string& AHote, bool AHttps) {
  if (AProxy.TypeAcces != WINHTTP_ACCESS_TYPE_NAMED_PROXY) return {};
  if (WinHttpHoteContourneProxy(AHote, AProxy.PasDeProxyPour)) return {};
  std::string commun;
  const std::string schema = AHttps ? "https=" : "http=";
  for (const std::string& entree : Entrees(AProxy.Proxy)) {
    const size_t egal = entree.find('=');
    if (egal == std::string::npos) {
      // An entry without a scheme is the fallback, the first one winning: "p1:80;https=p2:81"
      // gives p2:81 for https and p1:80 for http.
      if (commun.empty()) commun = entree;
    } else if (MinusculesAscii(entree.substr(0, egal + 1)) == schema) {
      return entree.substr(egal + 1);
    }
  }
  return commun;
}
