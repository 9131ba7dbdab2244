/*
 * Keeps settings files in a map keyed by folder level, and builds such files from the special
 * folders. The key is the level the file itself reports, so a caller cannot store it under another
 * one. The two free functions get a folder path, created on the way, and hand it with the
 * configuration source to the settings class; neither puts its result in a list.
 */
#include "application/dossiers/ListePersistanceParametresApplicatif.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(ListePersistanceParametres_RS_Doublons, u"Doublons non autorisés");

Ref<IPersistanceParametresApplicatif> TListePersistanceParametresApplicatif::Obtenir(TypeNiveauDossierSpecial ANiveau) {
  auto it = FFichiers.find(ANiveau);
  return it == FFichiers.end() ? Ref<IPersistanceParametresApplicatif>() : it->second;
}

void TListePersistanceParametresApplicatif::Ajouter(Ref<IPersistanceParametresApplicatif> AParametres) {
  const TypeNiveauDossierSpecial niveau = AParametres->GetNiveau();
  // Tested before the insertion because emplace on a level already present would keep the old file
  // and drop the new one without any error.
  if (FFichiers.count(niveau) != 0) throw EListError(ListePersistanceParametres_RS_Doublons);
  FFichiers.emplace(niveau, std::move(AParametres));
}

Ref<IPersistanceParametresApplicatif> CreerParametresDansDossierSpecial(Ref<IDossierSpecial> ADossierSpecial,
                                                                        TypeNiveauDossierSpecial ANiveau, Byte ABase,
                                                                        Ref<IRecuperateurConfiguration> ASource) {
  const String dossier =
      ADossierSpecial->Dossier(ABase, ANiveau, OptionDossierCreer | OptionDossierLangue, String());
  return TPersistanceParametresApplicatif::CreerDansDossier(dossier, ANiveau, std::move(ASource));
}

Ref<IPersistanceParametresApplicatif> CreerParametresPourExecutable(Ref<IDossierSpecial> ADossierSpecial,
                                                                    Ref<IRecuperateurConfiguration> ASource) {
  const String dossier = ADossierSpecial->Dossier(BaseDonneesCommunes, NDS_Application, OptionDossierCreer, String());
  return TPersistanceParametresApplicatif::CreerPourExecutable(dossier, std::move(ASource));
}
