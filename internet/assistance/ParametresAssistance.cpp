/*
 * Holds the one set of support settings shared by the program and fills it from a stored section,
 * where a missing or blank text leaves the current value alone.
 */
#include "internet/assistance/ParametresAssistance.h"

#include "foundation/xml/RoutinesXml.h"

TypeParametresAssistance& ParametresAssistance() {
  static TypeParametresAssistance parametres;
  return parametres;
}

// Without the section nothing is touched. A site read as "site/aide" ends as "site/aide/", so a
// page name can be appended directly.
void LireParametresAssistance(IPersistanceParametresApplicatif& AParametres) {
  DomNode section;
  bool depuisModele = false;
  Integer version = 0;
  if (!AParametres.ChercherSection(u"ParametresAssistance", section, depuisModele, version) || !section) return;
  TypeParametresAssistance& parametres = ParametresAssistance();
  for (const auto& [nom, champ] : {std::pair{u"NumeroClient", &parametres.NumeroClient},
                                   std::pair{u"AdresseAssistance", &parametres.AdresseAssistance},
                                   std::pair{u"SiteWeb", &parametres.SiteWeb}})
    if (const String valeur = Trim(LireTexteNoeud(section, nom, String())); !valeur.empty()) *champ = valeur;
  // The download page is below the site.
  if (!parametres.SiteWeb.empty() && parametres.SiteWeb.back() != u'/') parametres.SiteWeb += u'/';
}
