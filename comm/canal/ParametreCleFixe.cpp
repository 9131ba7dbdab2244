/*
 * Reads the fixed channel key from the settings, falls back to the default, and installs the
 * result for the shared data built afterwards.
 */
#include "comm/canal/ParametreCleFixe.h"

#include "comm/canal/InterfacesServiceCommunication.h"
#include "foundation/parametres/JournalParametres.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/xml/RoutinesXml.h"

RESOURCESTRING(ParametreCleFixe_RS_CleInvalide_S,
               u"La clé fixe des canaux \"%s\" du fichier de paramètres n'est pas un GUID : la clé par défaut est utilisée.");

namespace {
constexpr const char16_t* kSection = u"ParametresCanalTubesNommes";
constexpr const char16_t* kElementCle = u"CleFixe";
}  // namespace

TGUID LireCleFixeServiceCommunication(IPersistanceParametresApplicatif& AParametres) {
  TGUID cle = CLE_FIXE_CANAL_PAR_DEFAUT;
  DomNode section;
  bool depuisModele = false;
  Integer version = 0;
  if (AParametres.ChercherSection(kSection, section, depuisModele, version) && section) {
    const String texte = LireTexteNoeud(section, kElementCle, String());
    // The default is assigned again so that the result does not depend on what a failed parse left
    // in cle.
    if (!TGUID::TryFromString(texte, cle)) {
      cle = CLE_FIXE_CANAL_PAR_DEFAUT;
      JournaliserParametres(Format(LoadResString(ParametreCleFixe_RS_CleInvalide_S), {texte}));
    }
  }
  // Also runs for a section flagged depuisModele, writing the key just read into the application's
  // own section. An invalid value in an existing own section is not overwritten.
  if (!section || depuisModele) {
    DomNode nouvelle = AParametres.ObtenirSection(kSection, 1, true);
    AjouterElementTexte(nouvelle, kElementCle, cle.ToString());
    AParametres.Sauvegarder();
  }
  DefinirCleFixeServiceCommunication(cle);
  return cle;
}
