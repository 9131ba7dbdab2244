#pragma once
// The parameter of the hosted-installation mode: exactly five fields, each followed by ";" ("\"
// makes the next character literal): "CIHB1", the action by its value name, the service GUID, the
// listen address and the listen port. Anything else raises "Paramètre incorrect"; an action name
// matching no value reads as GAIH_Aucune. Fields are checked before anything uses them: the
// address is a host name or an IP address, the port a number from 1 to 65535 (or empty), the
// GUID a short printable text.
#include "foundation/support/Exception.h"
#include "foundation/support/Types.h"

enum TypeGenreActionInstallationHebergee : Byte { GAIH_Aucune, GAIH_Installation, GAIH_Desinstallation };

struct TypeConfigInstallationServiceNT {
  TypeGenreActionInstallationHebergee Action = GAIH_Aucune;
  String GUID;
};

struct TypeConfigAdministrationDistance {
  String AdresseEcoute;
  String PortEcoute;
};

struct TypeParamInstallationHebergee {
  TypeConfigInstallationServiceNT ConfigInstallationServiceNT;
  TypeConfigAdministrationDistance ConfigAdministrationDistance;
};

// The value name ("GAIH_Desinstallation"...).
String NomGenreActionInstallationHebergee(TypeGenreActionInstallationHebergee AAction);
// Raises Exception "Paramètre incorrect" for a malformed text or a field that fails its check.
TypeParamInstallationHebergee ChaineEnParamInstallationHebergee(const String& AParam);
// The text form, as decoded above.
String ParamInstallationHebergeeEnChaine(const TypeParamInstallationHebergee& AParam);
