#pragma once
// The update client's options as the settings file "config.xcfg" keeps them: one element
// "TypeParamClientSvcMajV1" under the root, with the attributes "MajAutomatique", "MajHeureFixe",
// "MajDerniereVersion", "HeureMaj" and "MajDemarrage" in that order, Booleans written "-1" and "0".
// Reading takes a Boolean as a number (anything but 0 is true) or as True/False in any letter
// case; any other text, a missing attribute included, raises EConvertError and nothing is
// defaulted. Main thread (the document is not guarded).
#include "platform/xml/DomNode.h"
#include "web/servicesadmin/ClientSvcMaj.h"

// A Boolean attribute: a number (anything but 0 is true) or True/False in any letter case;
// EConvertError "'%s' n'est pas une valeur booléenne" for any other text, the empty one included.
bool LireBooleenSvcMaj(const String& ATexte);

// The controller's defaults: the three options, hour 0, an update looked for at start.
TypeParamClientSvcMajV1 ParamClientSvcMajControleur();

// Writes the element under ANoeud, created once when absent.
void EcrireParamClientSvcMaj(const TypeParamClientSvcMajV1& AParametres, const DomNode& ANoeud);
// False when ANoeud has no such element (AParametres left as they are); otherwise reads all of it
// into AParametres or raises EConvertError, AParametres then unchanged.
bool LireParamClientSvcMaj(TypeParamClientSvcMajV1& AParametres, const DomNode& ANoeud);

// The update service sets "RelanceParSvcMaj" when it starts the program again after an
// installation: true when the process's variable has a value; the clearing empties it.
bool EstRelanceParSvcMaj();
void EffacerRelanceParSvcMaj();
