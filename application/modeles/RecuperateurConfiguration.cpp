/*
 * Keeps one settings document per application version and gives back the one closest below the
 * running version. Construction first brings over the models of the former folder;
 * EnregistrerModele then writes under the name NomModeleCourant builds, and ChercherModele turns
 * such names back into numbers for ChargerModele. They all depend on DossierModeles, whose empty
 * answer means there is no folder to work in. Saving can raise, while loading and the move swallow
 * their errors.
 */
#include "application/modeles/RecuperateurConfiguration.h"

#include <filesystem>
#include <system_error>

#include "foundation/fichiers/Directory.h"
#include "foundation/parametres/FichierAtomique.h"
#include "foundation/parametres/JournalParametres.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(RecuperateurConfiguration_RS_ErreurLecture, u"Erreur Lecture Fichier XML");
RESOURCESTRING(RecuperateurConfiguration_RS_RootInvalide, u"root invalide");
RESOURCESTRING(RecuperateurConfiguration_RS_SansDossier,
               u"Aucun dossier de modèles de configuration n'a pu être déterminé : le modèle n'est pas enregistré");
RESOURCESTRING(RecuperateurConfiguration_RS_SansVersion,
               u"Version de l'application inconnue : le modèle de configuration n'est pas enregistré");

namespace {

const char16_t* const ExtensionModele = u".mxcfg";

// "12" or "  5" as an integer; leading blanks accepted, nothing else around the digits.
bool LireNombre(std::u16string_view ATexte, Integer& AValeur) {
  while (!ATexte.empty() && ATexte.front() == u' ') ATexte.remove_prefix(1);
  if (ATexte.empty()) return false;
  // One sign is let through in first place and digits elsewhere, so other notations TryStrToInt
  // may know never reach it. The blanks skipped above come from the padding of the minor number:
  // "12- 5" gives " 5", then 5.
  for (std::size_t i = 0; i < ATexte.size(); ++i)
    if (!(ATexte[i] >= u'0' && ATexte[i] <= u'9') && !(i == 0 && (ATexte[i] == u'-' || ATexte[i] == u'+'))) return false;
  return TryStrToInt(ATexte, AValeur);
}

bool FinitPar(const String& ANom, std::u16string_view AFin) {
  return ANom.size() >= AFin.size() && std::u16string_view(ANom).substr(ANom.size() - AFin.size()) == AFin;
}

}  // namespace

TRecuperateurConfiguration::TRecuperateurConfiguration(Ref<IInformationApplication> AInformationApplication,
                                                       Ref<IDossierSpecial> ADossierSpecial)
    : TObjetInterfacable(true),
      FInformationApplication(std::move(AInformationApplication)),
      FDossierSpecial(std::move(ADossierSpecial)) {
  MigrerModeles();
}

String TRecuperateurConfiguration::DossierModeles() {
  if (!FDossierSpecial) return String();
  try {
    return FDossierSpecial->Dossier(BaseDonneesCommunes, NDS_ApplicationCommun, 0, u"Modeles");
  } catch (...) {
    return String();
  }
}

String TRecuperateurConfiguration::NomModeleCourant() {
  String dossier = DossierModeles();
  if (!FInformationApplication) return dossier;
  const TypeVersion version = TypeVersion::Create(FInformationApplication->GetVersion(), 2);
  // %2d pads with a blank: 12.5 becomes "12- 5.mxcfg" and 12.11 becomes "12-11.mxcfg". A change of
  // this form must be matched in ChercherModele, which splits at the first "-".
  return dossier + Format(u"%d-%2d%s", {Integer(version.Numeros[0]), Integer(version.Numeros[1]), String(ExtensionModele)});
}

bool TRecuperateurConfiguration::ChercherModele(String& AChemin) {
  const String dossier = DossierModeles();
  if (dossier.empty()) return false;
  // Without application information the limit is version 0, and no candidate can be both above
  // meilleure, which starts at 0, and below that limit: the search answers false.
  const TypeVersion limite =
      FInformationApplication ? TypeVersion::Create(FInformationApplication->GetVersion(), 2) : TypeVersion{0};
  TypeVersion meilleure{0};
  bool trouve = false;
  for (const String& nom : TDirectory::GetFiles(dossier, u"*.mxcfg", true)) {
    if (!FinitPar(nom, ExtensionModele)) continue;
    const String base = nom.substr(0, nom.size() - std::char_traits<char16_t>::length(ExtensionModele));
    const std::size_t tiret = base.find(u'-');
    if (tiret == String::npos) continue;
    Integer majeure = 0;
    Integer mineure = 0;
    if (!LireNombre(std::u16string_view(base).substr(0, tiret), majeure) ||
        !LireNombre(std::u16string_view(base).substr(tiret + 1), mineure))
      continue;
    const TypeVersion candidate{static_cast<Byte>(majeure), static_cast<Byte>(mineure)};
    // Both bounds are strict: running 12.0 with models 11.2, 11.10 and 12.0, the search keeps
    // 11.10. Of two names that read as the same version, such as "11-2" and "11- 2", the first
    // listed wins.
    if (candidate > meilleure && candidate < limite) {
      meilleure = candidate;
      AChemin = dossier + nom;
      trouve = true;
    }
  }
  return trouve;
}

void TRecuperateurConfiguration::EnregistrerModele(const DomDocument& ADocument) {
  const String dossier = DossierModeles();
  if (dossier.empty()) {
    JournaliserParametres(RecuperateurConfiguration_RS_SansDossier.Texte());
    return;
  }
  // Without a version NomModeleCourant would give the folder alone, hence this test before the
  // write. A missing folder is dealt with first and only journalled, even when the version is
  // missing too.
  if (!FInformationApplication) throw Exception(RecuperateurConfiguration_RS_SansVersion);
  TDirectory::CreateDirectory(dossier);
  EcrireFichierAtomique(NomModeleCourant(), ADocument.saveToBytes());
}

DomDocument TRecuperateurConfiguration::ChargerModele() {
  try {
    String chemin;
    if (!ChercherModele(chemin)) return DomDocument();
    DomDocument document = DomDocument::Create();
    // The exceptions raised here and below end in this method's own catch: the caller sees an
    // empty document, never their text.
    if (!document.load(chemin)) throw Exception(RecuperateurConfiguration_RS_ErreurLecture);
    DomNode racine = document.documentElement();
    if (!racine || racine.nodeName() != u"ROOT") throw Exception(RecuperateurConfiguration_RS_RootInvalide);
    return document;
  } catch (...) {
    return DomDocument();
  }
}

void TRecuperateurConfiguration::MigrerModeles() {
  try {
    if (!FDossierSpecial) return;
    const String modeles = DossierModeles();
    if (modeles.empty()) return;
    const String ancien = FDossierSpecial->Dossier(BaseDonneesCommunes, NDS_Application, 0, String());
    const std::vector<String> noms = TDirectory::GetFiles(ancien, u"*.mxcfg", true);
    if (noms.empty()) return;
    TDirectory::CreateDirectory(modeles);
    for (const String& nom : noms) {
      const std::filesystem::path source(Utf8Encode(ancien + nom));
      const std::filesystem::path cible(Utf8Encode(modeles + nom));
      std::error_code erreur;
      // The error_code form does not throw, so a file that cannot be moved leaves the others their
      // turn. Like the copy below, rename replaces a model of the same name in the target; the
      // original is removed only after a successful copy.
      std::filesystem::rename(source, cible, erreur);
      if (!erreur) continue;
      // Across file systems: a copy, then the original goes.
      if (std::filesystem::copy_file(source, cible, std::filesystem::copy_options::overwrite_existing, erreur))
        std::filesystem::remove(source, erreur);
    }
  } catch (...) {
    // A model left behind is only a model.
  }
}
