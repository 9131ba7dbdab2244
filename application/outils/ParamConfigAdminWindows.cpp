/*
 * Turns an administration request into one line of text and back. Both directions rely on position
 * alone: the order of the list built by the writer is the order of the indexes used by the reader,
 * so a field added or moved must change on both sides, along with the expected count. The reader
 * fills a local request and returns it only after its checks have passed; a failed check leaves by
 * exception.
 */
#include "application/outils/ParamConfigAdminWindows.h"

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Type_ParamConfigAdminWindows_RS_ParametreInccorect, u"Paramètre incorrect");
RESOURCESTRING(Type_ParamConfigAdminWindows_RS_BooleenIncorrect_S, u"'%s' n'est pas une valeur booléenne");
RESOURCESTRING(Type_ParamConfigAdminWindows_RS_EntierIncorrect_S, u"'%s' n'est pas une valeur entière correcte");

namespace {
// Indexed by the enum's numeric value, so the order must follow TypeGenreActionServiceWindows.
// These names are also the text written in the request.
constexpr const char16_t* KNomsActions[] = {
    u"GASW_Aucune",       u"GASW_Creation",  u"GASW_CreationDemarrage", u"GASW_Suppression",
    u"GASW_SuppressionServicesWindowsKelvane", u"GASW_Demarrage", u"GASW_Arret"};
constexpr Byte KNombreActions = sizeof KNomsActions / sizeof KNomsActions[0];

bool LireBooleen(const String& AChamp) {
  bool valeur = false;
  if (!TryStrToBool(AChamp, valeur)) throw EConvertError(Type_ParamConfigAdminWindows_RS_BooleenIncorrect_S, {AChamp});
  return valeur;
}

Integer LireEntier(const String& AChamp) {
  Integer valeur = 0;
  if (!TryStrToInt(AChamp, valeur)) throw EConvertError(Type_ParamConfigAdminWindows_RS_EntierIncorrect_S, {AChamp});
  return valeur;
}
}  // namespace

// A value beyond the table gives an empty name instead of reading past its end.
String NomGenreActionServiceWindows(TypeGenreActionServiceWindows AAction) {
  return AAction < KNombreActions ? String(KNomsActions[AAction]) : String();
}

String ParamConfigAdminWindowsEnChaine(const TypeParamConfigAdminWindows& AParam) {
  const TypeParamGestionServiceWindows& s = AParam.ServiceWindows;
  // The dependencies are joined first, then escaped again as one field: A and B give "A;B;", which
  // stands in the line as "A\;B\;;".
  return ConcatenerTableauChaines(
      {u"CAW1", AParam.ModeSilencieux ? u"-1" : u"0", IntToHex(AParam.Affichages, 2), AParam.Titre,
       AParam.DossierConfig, AParam.UrlAReserver, AParam.FiltreReservations, IntToStr(AParam.InfoProxyHttp.GenreConfig),
       AParam.InfoProxyHttp.ServeurProxy, AParam.InfoProxyHttp.PasDeProxyPour, NomGenreActionServiceWindows(s.Action),
       s.NomApplication, s.Identifiant, s.Titre, s.Description, s.Executable, s.LigneDeCommande, s.Groupe,
       s.CritereTitre, ConcatenerTableauChaines(s.Dependances, u';', u'\\')},
      u';', u'\\');
}

TypeParamConfigAdminWindows ChaineEnParamConfigAdminWindows(const String& AChaine) {
  const TArrayString champs = DecomposerTableauChaines(AChaine, u';', u'\\');
  // Checked before any field is read: the indexes below go up to 19.
  if (champs.size() != 20 || champs[0] != u"CAW1") throw Exception(Type_ParamConfigAdminWindows_RS_ParametreInccorect);
  TypeParamConfigAdminWindows p;
  p.ModeSilencieux = LireBooleen(champs[1]);
  Integer masque = 0;
  // The writer gives bare hexadecimal digits, so "07" is read as "$07", the prefix marking base
  // 16.
  if (champs[2].empty() || !TryStrToInt(u"$" + champs[2], masque))
    throw EConvertError(Type_ParamConfigAdminWindows_RS_EntierIncorrect_S, {champs[2]});
  // The range is tested before the cast to Byte, which would otherwise reduce 107 hexadecimal to a
  // valid-looking 7.
  if (masque < 0 || masque > KTousLesAffichages) throw Exception(Type_ParamConfigAdminWindows_RS_ParametreInccorect);
  p.Affichages = static_cast<Byte>(masque);
  p.Titre = champs[3];
  p.DossierConfig = champs[4];
  p.UrlAReserver = champs[5];
  p.FiltreReservations = champs[6];
  const Integer genreProxy = LireEntier(champs[7]);
  // GenreConfig is unsigned: a negative number would become a very large one.
  if (genreProxy < 0) throw Exception(Type_ParamConfigAdminWindows_RS_ParametreInccorect);
  p.InfoProxyHttp.GenreConfig = static_cast<Cardinal>(genreProxy);
  p.InfoProxyHttp.ServeurProxy = champs[8];
  p.InfoProxyHttp.PasDeProxyPour = champs[9];
  TypeParamGestionServiceWindows& s = p.ServiceWindows;
  // A name that matches no entry raises nothing and leaves the default, GASW_Aucune.
  for (Byte i = 0; i < KNombreActions; ++i)
    if (champs[10] == KNomsActions[i]) s.Action = static_cast<TypeGenreActionServiceWindows>(i);
  s.NomApplication = champs[11];
  s.Identifiant = champs[12];
  s.Titre = champs[13];
  s.Description = champs[14];
  s.Executable = champs[15];
  s.LigneDeCommande = champs[16];
  s.Groupe = champs[17];
  s.CritereTitre = champs[18];
  // Second split: the first one has already removed the outer escapes, giving back "A;B;".
  s.Dependances = DecomposerTableauChaines(champs[19], u';', u'\\');
  return p;
}
