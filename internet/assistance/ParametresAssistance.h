#pragma once
// The assistance's settings: the maker's web site (the guide's download page is below it), the
// support service's address preset as the recipient of a support request, and the institution's
// client number that a support request carries. One process-wide record, read from the section
// "ParametresAssistance" of the application's settings file ("NumeroClient", "AdresseAssistance",
// "SiteWeb": an absent or empty value keeps its default). Main thread only.
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/String.h"

struct TypeParametresAssistance {
  // Ends with "/".
  String SiteWeb = u"https://www.kelvane.com/";
  String AdresseAssistance = u"support@kelvane.fr";
  String NumeroClient;
};

TypeParametresAssistance& ParametresAssistance();

// Reads the section into ParametresAssistance(); nothing changes without it.
void LireParametresAssistance(IPersistanceParametresApplicatif& AParametres);
