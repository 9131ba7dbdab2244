/*
 * Keeps two administration settings in step with one section of a settings store. The constructor
 * reads them into the fields the getters serve; each setter then changes its field and writes both
 * settings back through Sauvegarder.
 */
#include "web/parametresadmin/ParametresServiceWebAdmin.h"

#include "foundation/support/String.h"
#include "foundation/xml/RoutinesXml.h"

TParametresServiceWebAdmin::TParametresServiceWebAdmin(Ref<IPersistanceParametresApplicatif> AParametres)
    : TObjetInterfacable(true), FParametres(std::move(AParametres)) {
  Charger();
}

void TParametresServiceWebAdmin::Charger() {
  DomNode section;
  bool depuisModele = false;
  Integer version = 0;
  // With no section, both fields keep their declared defaults: not administrable, empty port.
  if (!FParametres->ChercherSection(NomSection, section, depuisModele, version) || !section) return;
  const DomNode administrable = SelectionnerNoeud(section, u"ADMINISTRABLE/text()");
  // Any nonzero integer counts as true: "2" loads as true and is written back as "1".
  FAdministrable = administrable && StrToIntDef(String(administrable.nodeValue()), 0) != 0;
  const DomNode port = SelectionnerNoeud(section, u"PORTTCP/text()");
  FPortTcp = port ? String(port.nodeValue()) : String();
}

void TParametresServiceWebAdmin::Sauvegarder() {
  const DomNode section = FParametres->ObtenirSection(NomSection, 1, true);
  if (section) {
    if (FAdministrable) AjouterElementTexte(section, u"ADMINISTRABLE", u"1");
    AjouterElementTexte(section, u"PORTTCP", FPortTcp);
  }
  FParametres->Sauvegarder();
}

void TParametresServiceWebAdmin::SetPortTcp(const String& APort) {
  FPortTcp = APort;
  Sauvegarder();
}

void TParametresServiceWebAdmin::SetAdministrable(bool AAdministrable) {
  FAdministrable = AAdministrable;
  Sauvegarder();
}
