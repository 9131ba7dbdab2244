/*
 * Keeps the console's settings in memory and mirrors them to the settings file. The constructor
 * reads the section into the fields; the getters answer from those fields, and each setter changes
 * one field, then rewrites the whole section through Sauvegarder. A new setting therefore needs a
 * line in both Charger and Sauvegarder, or it will not survive a restart.
 */
#include "web/administration/ParametresServiceWebAdmin.h"

#include "foundation/xml/RoutinesXml.h"

namespace {

std::vector<String> SansVides(const std::vector<String>& ATextes) {
  std::vector<String> r;
  for (const String& t : ATextes)
    if (!t.empty()) r.push_back(t);
  return r;
}

// The non-empty texts of the nodes of a path.
std::vector<String> LireListe(const DomNode& ASection, const String& AChemin) {
  std::vector<String> r;
  for (const DomNode& n : SelectionnerNoeuds(ASection, AChemin)) r.push_back(LireTexte(n));
  return SansVides(r);
}

}  // namespace

TParametresServiceWebAdmin::TParametresServiceWebAdmin(Ref<IPersistanceParametresApplicatif> AParametres)
    : TObjetInterfacable(true), FParametres(std::move(AParametres)) {
  Charger();
}

void TParametresServiceWebAdmin::Charger() {
  DomNode section;
  bool depuisModele = false;
  Integer version = 0;
  if (!FParametres->ChercherSection(kSection, section, depuisModele, version)) return;
  FAdministrable = LireEntierNoeud(section, u"ADMINISTRABLE", 0) != 0;
  FPortTcp = LireTexteNoeud(section, u"PORTTCP", String());
  FAdresseEcoute = LireTexteNoeud(section, u"ADRESSEECOUTE", String());
  if (FAdresseEcoute.empty()) FAdresseEcoute = kAdresseEcouteParDefaut;
  FProxiesAutorises = LireListe(section, u"PROXIESAUTORISES/PLAGE");
  FNomsHote = LireListe(section, u"NOMSHOTE/NOM");
}

void TParametresServiceWebAdmin::Sauvegarder() {
  const DomNode section = FParametres->ObtenirSection(kSection, 1, true);
  // False is stored as no element at all, which Charger reads back as 0.
  if (FAdministrable) AjouterElementTexte(section, u"ADMINISTRABLE", u"1");
  AjouterElementTexte(section, u"PORTTCP", FPortTcp);
  AjouterElementTexte(section, u"ADRESSEECOUTE", FAdresseEcoute);
  const DomNode proxies = AjouterElementTexte(section, u"PROXIESAUTORISES");
  for (const String& plage : FProxiesAutorises) AjouterElementTexte(proxies, u"PLAGE", plage);
  const DomNode noms = AjouterElementTexte(section, u"NOMSHOTE");
  for (const String& nom : FNomsHote) AjouterElementTexte(noms, u"NOM", nom);
  FParametres->Sauvegarder();
}

void TParametresServiceWebAdmin::SetPortTcp(const String& APortTcp) {
  FPortTcp = APortTcp;
  Sauvegarder();
}

void TParametresServiceWebAdmin::SetAdministrable(bool AAdministrable) {
  FAdministrable = AAdministrable;
  Sauvegarder();
}

void TParametresServiceWebAdmin::SetAdresseEcoute(const String& AAdresse) {
  // The same fallback as in Charger, so the field is never empty.
  FAdresseEcoute = AAdresse.empty() ? String(kAdresseEcouteParDefaut) : AAdresse;
  Sauvegarder();
}

void TParametresServiceWebAdmin::SetProxiesAutorises(const std::vector<String>& APlages) {
  // Empty entries go before the save, as Charger would drop them too: the list keeps its length at
  // the next start.
  FProxiesAutorises = SansVides(APlages);
  Sauvegarder();
}

void TParametresServiceWebAdmin::SetNomsHote(const std::vector<String>& ANoms) {
  FNomsHote = SansVides(ANoms);
  Sauvegarder();
}
