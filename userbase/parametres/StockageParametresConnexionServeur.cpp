/*
 * Copies connection settings between a server object and one section of a settings file, both ways
 * through the server's interface. Reading touches the server only for elements that hold text, so
 * a derived class can set values first and have them survive where the file is silent. Writing
 * asks the server for its current values and then saves the whole file.
 */
#include "userbase/parametres/StockageParametresConnexionServeur.h"

#include "foundation/xml/RoutinesXml.h"

TStockageParametresConnexionServeur::TStockageParametresConnexionServeur(Ref<IPersistanceParametresApplicatif> APersistance)
    : TObjetInterfacable(true), FPersistance(std::move(APersistance)) {}

void TStockageParametresConnexionServeur::LireParametres(IParametresConnexionServeur& AServeur) {
  const DomNode section = SelectionnerNoeud(FPersistance->GetRacine(), NomSection);
  // With no section yet, none of the setters is called, and the section is not created by a read.
  if (!section) return;
  // Each element's text node; a missing element leaves the setting as it is.
  auto texte = [&section](const char16_t* ANom, auto AAppliquer) {
    // The path selects the text node, not the element, so an empty PortUDP element counts as
    // missing.
    const DomNode noeud = SelectionnerNoeud(section, String(ANom) + u"/text()");
    if (noeud) AAppliquer(String(noeud.nodeValue()));
  };
  // Both flags compare exactly: only "true" switches the first on, only "false" the second off.
  texte(u"DeconnexionClientsTcpMorts", [&](const String& t) { AServeur.SetDeconnecterClientsMorts(t == u"true"); });
  // Anything but the exact text "false" allows UDP: "False" or "0" switches it on, whereas the
  // same texts switch the dead-client flag above off.
  texte(u"ActivationUDP", [&](const String& t) { AServeur.SetUdpAutorise(t != u"false"); });
  texte(u"PortUDP", [&](const String& t) {
    if (!t.empty()) AServeur.SetPortLocalUdp(t);
  });
  texte(u"PortTCP", [&](const String& t) {
    if (!t.empty()) AServeur.SetPortLocalTcp(t);
  });
  texte(u"AdresseEcoute", [&](const String& t) {
    if (!t.empty()) AServeur.SetAdresseLocaleTcp(t);
  });
}

void TStockageParametresConnexionServeur::Ecrire(IParametresConnexionServeur& AServeur) {
  // The section is requested with version 1, and the elements are then added from the server's
  // values, not from what the section held before.
  const DomNode section = FPersistance->ObtenirSection(NomSection, VersionSection, true);
  if (section) {
    AjouterElementBooleen(section, u"DeconnexionClientsTcpMorts", AServeur.GetDeconnecterClientsMorts());
    AjouterElementBooleen(section, u"ActivationUDP", AServeur.GetUdpAutorise());
    AjouterElementTexte(section, u"PortUDP", AServeur.GetPortLocalUdp());
    AjouterElementTexte(section, u"PortTCP", AServeur.GetPortLocalTcp());
    AjouterElementTexte(section, u"AdresseEcoute", AServeur.GetAdresseLocaleTcp());
  }
  // The save is requested even when no section was obtained.
  FPersistance->Enregistrer();
}
