#pragma once
// The request of the administration tool and its one-line text form "CAW1": exactly 20 fields,
// each followed by ";", with "\" before a ";" or "\" inside a field (field 20, the dependencies,
// is itself such a list, escaped again as one field). The reading raises "Paramètre incorrect"
// for a wrong field count, tag, display mask (above 7) or a negative proxy kind, "Chaîne de
// caractères tronquée" for a text cut short, and the Boolean and integer conversion errors; it
// never hands back a partly filled request.
#include <vector>

#include "foundation/support/InfoProxyHttp.h"
#include "foundation/support/Types.h"

enum TypeAffichageConfigAdminWindows : Byte { cawServeurHttp, cawProxyWinhttp, cawServices };
// The set, as its bit mask (bit 0 cawServeurHttp, 1 cawProxyWinhttp, 2 cawServices).
using TypeAffichagesConfigAdminWindows = Byte;
constexpr TypeAffichagesConfigAdminWindows BitAffichage(TypeAffichageConfigAdminWindows A) {
  return static_cast<Byte>(1u << A);
}
constexpr TypeAffichagesConfigAdminWindows KTousLesAffichages = 7;

enum TypeGenreActionServiceWindows : Byte {
  GASW_Aucune,
  GASW_Creation,
  GASW_CreationDemarrage,
  GASW_Suppression,
  GASW_SuppressionServicesWindowsKelvane,
  GASW_Demarrage,
  GASW_Arret,
};

struct TypeParamGestionServiceWindows {
  TypeGenreActionServiceWindows Action = GASW_Aucune;
  String NomApplication;
  String Identifiant;
  String Titre;
  String Description;
  String Executable;
  String LigneDeCommande;
  String Groupe;
  String CritereTitre;
  std::vector<String> Dependances;
  friend bool operator==(const TypeParamGestionServiceWindows&, const TypeParamGestionServiceWindows&) = default;
};

struct TypeParamConfigAdminWindows {
  bool ModeSilencieux = false;
  TypeAffichagesConfigAdminWindows Affichages = 0;
  String Titre;
  String DossierConfig;
  String UrlAReserver;
  String FiltreReservations;
  TypeInfoProxyHttp InfoProxyHttp;
  TypeParamGestionServiceWindows ServiceWindows;
  friend bool operator==(const TypeParamConfigAdminWindows&, const TypeParamConfigAdminWindows&) = default;
};

String NomGenreActionServiceWindows(TypeGenreActionServiceWindows AAction);
String ParamConfigAdminWindowsEnChaine(const TypeParamConfigAdminWindows& AParam);
TypeParamConfigAdminWindows ChaineEnParamConfigAdminWindows(const String& AChaine);
