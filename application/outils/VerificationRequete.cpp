/*
 * Goes through an administration request and throws at the first field it refuses, changing
 * nothing itself. The texts are checked for control characters first, then the folder, the
 * executable, the service name and the URL prefix are each checked for their own rule. This order
 * means that the later messages quote only texts already found printable.
 */
#include "application/outils/VerificationRequete.h"

#include "application/dossiers/DossierSpecial.h"
#include "application/outils/CompteService.h"
#include "application/outils/ValidationLigneDeCommande.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(VerificationRequete_RS_ChampIncorrect_S,
               u"La demande d'administration est refusée : le champ %s contient des caractères non autorisés.");
RESOURCESTRING(VerificationRequete_RS_DossierHorsDonnees_SS,
               u"La demande d'administration est refusée : le dossier \"%s\" n'est pas dans le dossier des "
               u"données \"%s\".");
RESOURCESTRING(VerificationRequete_RS_ExecutableNonInstalle_SS,
               u"La demande d'administration est refusée : le programme \"%s\" n'est pas le programme installé "
               u"\"%s\".");
RESOURCESTRING(VerificationRequete_RS_NomServiceIncorrect_S,
               u"La demande d'administration est refusée : \"%s\" n'est pas un nom de service correct.");
RESOURCESTRING(VerificationRequete_RS_PrefixeIncorrect_S,
               u"La demande d'administration est refusée : \"%s\" n'est pas un préfixe d'URL correct.");

namespace {

void VerifierTexte(const char16_t* AChamp, const String& ATexte) {
  if (!TexteImprimable(ATexte, 4096)) throw Exception(VerificationRequete_RS_ChampIncorrect_S, {String(AChamp)});
}

// ADossier is AChemin or one of its parents (compared by whole components).
bool DansDossier(const String& AChemin, const String& ADossier) {
  // The first test ensures that AChemin is at least as long as ADossier, so the index in the
  // second is valid. That one stops a mere common beginning: "/data/kelvane2" is not inside
  // "/data/kelvane", since the character at index 13 is "2" and not "/".
  if (AChemin.compare(0, ADossier.size(), ADossier) != 0) return false;
  return AChemin.size() == ADossier.size() || AChemin[ADossier.size()] == u'/';
}

bool PrefixeUrlValide(const String& APrefixe) {
  for (const char16_t* schema : {u"http://", u"https://"}) {
    const String s(schema);
    if (APrefixe.size() > s.size() && APrefixe.compare(0, s.size(), s) == 0)
      return APrefixe.find_first_of(u" \"\\") == String::npos;
  }
  return false;
}

}  // namespace

void VerifierParamConfigAdminWindows(const TypeParamConfigAdminWindows& AParam) {
  const TypeParamGestionServiceWindows& s = AParam.ServiceWindows;
  // Pairs the name shown in a refusal with a pointer to the field, so that nothing is copied. A
  // new text field of the request needs its entry here to get this check.
  const std::pair<const char16_t*, const String*> textes[] = {
      {u"Titre", &AParam.Titre},
      {u"DossierConfig", &AParam.DossierConfig},
      {u"UrlAReserver", &AParam.UrlAReserver},
      {u"FiltreReservations", &AParam.FiltreReservations},
      {u"ServeurProxy", &AParam.InfoProxyHttp.ServeurProxy},
      {u"PasDeProxyPour", &AParam.InfoProxyHttp.PasDeProxyPour},
      {u"NomApplication", &s.NomApplication},
      {u"Identifiant", &s.Identifiant},
      {u"Titre", &s.Titre},
      {u"Description", &s.Description},
      {u"Executable", &s.Executable},
      {u"LigneDeCommande", &s.LigneDeCommande},
      {u"Groupe", &s.Groupe},
      {u"CritereTitre", &s.CritereTitre},
  };
  for (const auto& [champ, texte] : textes) VerifierTexte(champ, *texte);
  for (const String& d : s.Dependances) {
    VerifierTexte(u"Dependances", d);
    if (!NomServiceValide(d)) throw Exception(VerificationRequete_RS_NomServiceIncorrect_S, {d});
  }

  if (!AParam.DossierConfig.empty()) {
    // Works on a copy without its trailing slashes, so "/data/x/" compares like "/data/x"; a lone
    // "/" is kept. The message still quotes the folder as it was received.
    String dossier = AParam.DossierConfig;
    while (dossier.size() > 1 && dossier.back() == u'/') dossier.pop_back();
    const String donnees = DossierDonneesCommunesSociete();
    // The path check comes first because the comparison is purely textual: "/data/x/../y" begins
    // with "/data/x" yet leads out of it.
    if (!CheminAbsoluValide(dossier) || !DansDossier(dossier, donnees))
      throw Exception(VerificationRequete_RS_DossierHorsDonnees_SS, {AParam.DossierConfig, donnees});
  }
  if (!s.Executable.empty()) {
    const String installe = CheminExecutable();
    // The paths must match exactly, without regard to other spellings of the same file, and the
    // installed program must itself pass ExecutableSur.
    if (s.Executable != installe || !ExecutableSur(installe))
      throw Exception(VerificationRequete_RS_ExecutableNonInstalle_SS, {s.Executable, installe});
  }
  // These actions work on one service named by Identifiant; for the others the name may stay
  // empty. An action added to the enum that names a service must be added here.
  const bool nommeUnService = s.Action == GASW_Creation || s.Action == GASW_CreationDemarrage ||
                              s.Action == GASW_Suppression || s.Action == GASW_Demarrage || s.Action == GASW_Arret;
  if (nommeUnService && !NomServiceValide(s.Identifiant))
    throw Exception(VerificationRequete_RS_NomServiceIncorrect_S, {s.Identifiant});
  if (!AParam.UrlAReserver.empty() && !PrefixeUrlValide(AParam.UrlAReserver))
    throw Exception(VerificationRequete_RS_PrefixeIncorrect_S, {AParam.UrlAReserver});
}
