/*
 * Reads the automatic-report setting once at creation and writes it back at each change; without a
 * settings store it lives in memory only.
 */
#include "application/rapports/ParametresRapportErreur.h"

#include "foundation/xml/RoutinesXml.h"

TParametresRapportErreur::TParametresRapportErreur(Ref<IPersistanceParametresApplicatif> AParametres)
    : TObjetInterfacable(true), FParametres(std::move(AParametres)) {
  DomNode section;
  bool depuisModele = false;
  Integer version = 0;
  if (FParametres && FParametres->ChercherSection(kSection, section, depuisModele, version))
    FActivationAuto = LireEntierNoeud(section, u"ACTIVATIONAUTO", 0) != 0;
}

void TParametresRapportErreur::SetActivationAuto(bool AActive) {
  Sauvegarder(AActive);
  FActivationAuto = AActive;
}

void TParametresRapportErreur::Sauvegarder(bool AActive) {
  if (!FParametres) return;
  const DomNode section = FParametres->ObtenirSection(kSection, 1, true);
  // The section is obtained afresh for each save, so leaving the element out is what turns the
  // setting off: the next load reads 0.
  if (AActive) AjouterElementTexte(section, u"ACTIVATIONAUTO", u"1");
  FParametres->Sauvegarder();
}
