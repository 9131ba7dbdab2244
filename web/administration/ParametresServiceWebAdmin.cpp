#include "web/administration/ParametresServiceWebAdmin.h"

#include "foundation/xml/RoutinesXml.h"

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
  FProxiesAutorises.clear();
  for (const DomNode& plage : SelectionnerNoeuds(section, u"PROXIESAUTORISES/PLAGE")) {
    const String texte = LireTexte(plage);
    if (!texte.empty()) FProxiesAutorises.push_back(texte);
  }
}

void TParametresServiceWebAdmin::Sauvegarder() {
  const DomNode section = FParametres->ObtenirSection(kSection, 1, true);
  if (FAdministrable) AjouterElementTexte(section, u"ADMINISTRABLE", u"1");
  AjouterElementTexte(section, u"PORTTCP", FPortTcp);
  AjouterElementTexte(section, u"ADRESSEECOUTE", FAdresseEcoute);
  const DomNode proxies = AjouterElementTexte(section, u"PROXIESAUTORISES");
  for (const String& plage : FProxiesAutorises) AjouterElementTexte(proxies, u"PLAGE", plage);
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
  FAdresseEcoute = AAdresse.empty() ? String(kAdresseEcouteParDefaut) : AAdresse;
  Sauvegarder();
}

void TParametresServiceWebAdmin::SetProxiesAutorises(const std::vector<String>& APlages) {
  FProxiesAutorises.clear();
  for (const String& plage : APlages)
    if (!plage.empty()) FProxiesAutorises.push_back(plage);
  Sauvegarder();
}
