/*
 * Works out the folders for the application's data and creates them on request. The constructor
 * first settles the common and user roots, from the registry overrides or else from the
 * environment, and only then computes the data folder, because the path methods read those roots.
 * DossierApplication builds the paths, level by level; Dossier and DossierContexte go through it.
 */
#include "application/dossiers/DossierSpecial.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/fichiers/Directory.h"
#include "foundation/fichiers/Path.h"
#include "foundation/support/DroitsDonnees.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/registry/Registry.h"

RESOURCESTRING(DossierSpecial_RS_ContexteInvalide_S, u"Nom de contexte d'exécution invalide : \"%s\"");

namespace {

const char16_t* const CleSurcharges = u"SOFTWARE\\Kelvane\\SurchargeRepertoiresWindows";

String Environnement(const char* ANom) {
  const char* valeur = std::getenv(ANom);
  return valeur == nullptr ? String() : Utf8Decode(valeur);
}

// "/a//" becomes "/a" and "/" becomes empty, so a piece starting with a slash can be appended
// without doubling it.
String SansSeparateurFinal(String AChemin) {
  while (!AChemin.empty() && AChemin.back() == u'/') AChemin.pop_back();
  return AChemin;
}

String AvecSeparateurFinal(String AChemin) {
  if (AChemin.empty() || AChemin.back() != u'/') AChemin += u'/';
  return AChemin;
}

// A string value of an open key; empty when absent or not a string.
String LireValeur(HKEY ACle, const char16_t* ANom) {
  // The first query gives the type and size, the second the text. If the value grows in between,
  // the second fails and the result is empty. A REG_EXPAND_SZ value is returned with its variables
  // unexpanded.
  DWORD type = 0;
  DWORD taille = 0;
  if (RegQueryValueExW(ACle, ANom, nullptr, &type, nullptr, &taille) != ERROR_SUCCESS) return String();
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || taille == 0 || taille > 16383) return String();
  // Sizes are in bytes, two per character; the extra unit leaves room for an odd size. "AB" with
  // its terminator takes 6 bytes: 4 units are reserved, 3 kept, and the cut at the null leaves 2.
  String texte(taille / 2 + 1, u'\0');
  if (RegQueryValueExW(ACle, ANom, nullptr, &type, reinterpret_cast<BYTE*>(texte.data()), &taille) != ERROR_SUCCESS)
    return String();
  texte.resize(taille / 2);
  const std::size_t fin = texte.find(u'\0');
  if (fin != String::npos) texte.resize(fin);
  return texte;
}

String DossierUtilisateurSysteme() {
  String xdg = Environnement("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as if it were not set.
  if (!xdg.empty() && xdg.front() == u'/') return SansSeparateurFinal(xdg);
  return SansSeparateurFinal(Environnement("HOME")) + u"/.local/share";
}

}  // namespace

// A prefix for the default folders: "/tmp/r/" gives "/tmp/r/var/lib" for the common root, and an
// unset variable gives "/var/lib". Roots read from the registry do not get it.
String RacineDossiersSysteme() { return SansSeparateurFinal(Environnement("SOLVARA_RACINE")); }

String LireValeurRegistreMachine(const char16_t* ACle, const char16_t* ANom) {
  String valeur;
  HKEY cle = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ACle, 0, KEY_READ, &cle) == ERROR_SUCCESS) {
    valeur = LireValeur(cle, ANom);
    RegCloseKey(cle);
  }
  return valeur;
}

// Reads the override at each call and knows nothing of the constructor's fallback to the user
// root, so it can differ from the common root of a TDossierSpecial.
String DossierDonneesCommunesSociete() {
  String racine = LireValeurRegistreMachine(CleSurcharges, u"CSIDL_COMMON_APPDATA");
  if (racine.empty()) racine = RacineDossiersSysteme() + u"/var/lib";
  return SansSeparateurFinal(racine) + u"/Kelvane";
}

TDossierSpecial::TDossierSpecial(Ref<IInformationApplication> AInformationApplication,
                                 Ref<IContexteExecution> AContexteExecution, bool ARepliUtilisateur, bool ACreerDonnees)
    : TObjetInterfacable(true), FInformationApplication(std::move(AInformationApplication)) {
  HKEY cle = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, CleSurcharges, 0, KEY_READ, &cle) == ERROR_SUCCESS) {
    FRacineCommune = LireValeur(cle, u"CSIDL_COMMON_APPDATA");
    FRacineUtilisateur = LireValeur(cle, u"CSIDL_APPDATA");
    RegCloseKey(cle);
  }
  if (FRacineCommune.empty()) FRacineCommune = RacineDossiersSysteme() + u"/var/lib";
  if (FRacineUtilisateur.empty()) FRacineUtilisateur = RacineDossiersSysteme() + DossierUtilisateurSysteme();
  FRacineCommune = SansSeparateurFinal(FRacineCommune);
  FRacineUtilisateur = SansSeparateurFinal(FRacineUtilisateur);

  // A user run that cannot write the common application folder keeps its common data in the
  // account's own folders.
  if (ARepliUtilisateur && !AContexteExecution) {
    // Asked for with creation, so that the access test below has a folder to look at.
    const String commun = Dossier(BaseDonneesCommunes, NDS_Application, OptionDossierCreer, String());
    // AT_EACCESS tests the effective account rather than the real one. Adding files to a folder
    // needs both the write and the search right.
    if (::faccessat(AT_FDCWD, Utf8Encode(commun).c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      FDossierCommunRemplace = commun;
      // From here on, the common base and the user base give the same paths.
      FRacineCommune = FRacineUtilisateur;
    }
  }

  // Applies only without an execution context: DossierContexte asks for creation whatever
  // ACreerDonnees says.
  const Byte creer = ACreerDonnees ? OptionDossierCreer : 0;
  if (AContexteExecution) {
    FDossierDonnees = DossierContexte(AContexteExecution);
  } else if (FInformationApplication->GetModeDossier() != 8) {
    FDossierDonnees = Dossier(BaseDonneesCommunes, NDS_AppliVersionnee, creer | OptionDossierLangue, String());
  } else {
    FDossierDonnees = Dossier(BaseDonneesCommunes, NDS_Application, creer, String());
  }
}

String TDossierSpecial::Dossier(Byte ABase, TypeNiveauDossierSpecial ANiveau, Byte AOptions, const String& ASousDossier) {
  return DossierApplication(FInformationApplication->GetCodeGenre(), ABase, ANiveau, AOptions, ASousDossier);
}

String TDossierSpecial::DossierApplication(const String& ANomApplication, Byte ABase, TypeNiveauDossierSpecial ANiveau,
                                           Byte AOptions, const String& ASousDossier) {
  String chemin;
  switch (ABase) {
    case BaseDonneesCommunes: chemin = FRacineCommune; break;
    case BaseDonneesUtilisateur: chemin = FRacineUtilisateur; break;
    case BaseTemporaire: chemin = RacineDossiersSysteme() + SansSeparateurFinal(TPath::GetRepertoireTemporaire()); break;
    default: break;
  }
  // Kept apart from the path being built, so that the creation below can tell the base from the
  // folders under it.
  const String racine = chemin;
  if (!chemin.empty()) {
    chemin += u"/Kelvane";
    // The levels add up: the company level stops at "/Kelvane", the product level adds the
    // product, and the others add the application too. With root "/var/lib", product P,
    // application A, language "fr" and sub-folder "Sub/", NDS_Application gives
    // "/var/lib/Kelvane/P/A/FR/Sub/".
    if (ANiveau != NDS_Societe) chemin += u"/" + FInformationApplication->GetNomProduit();
    if (ANiveau != NDS_Societe && ANiveau != NDS_Produit) chemin += u"/" + ANomApplication;
    if (ANiveau == NDS_ApplicationCommun) {
      chemin += u"/TOUTES VERSIONS";
    } else if (ANiveau == NDS_AppliVersionnee) {
      const TypeVersion version = TypeVersion::Create(FInformationApplication->GetVersion(), 2);
      chemin += u"/" + Format(u"VERSION %s (%s)", {version.EnChaine(u"-"), FInformationApplication->GetAnnee()});
    }
  } else {
    // An unknown base leaves the path empty and ends here, in the program's own folder: the level
    // is ignored, but the language and the sub-folder still apply.
    chemin = SansSeparateurFinal(TPath::GetRepertoireApplication());
  }
  if (AOptions & OptionDossierLangue) chemin += u"/" + UpperCase(FInformationApplication->GetLangue());
  if (!ASousDossier.empty()) chemin += u"/" + SansSeparateurFinal(ASousDossier);
  chemin = AvecSeparateurFinal(chemin);
  // Below the base, every folder holds the program's data: closed to other accounts.
  if (AOptions & OptionDossierCreer) CreerDossierDonnees(chemin, racine);
  return chemin;
}

String TDossierSpecial::DossierContexte(Ref<IContexteExecution> AContexte) {
  const Byte genre = AContexte->GetGenre();
  // This kind uses the versioned folder itself, with neither language nor name, so its name is not
  // checked.
  if (genre == 3) return Dossier(BaseDonneesCommunes, NDS_AppliVersionnee, OptionDossierCreer, String());
  // The path ends with a slash, which lets the kind and the name be appended directly. Creation
  // stops at the language folder; what is appended below is not created here.
  String dossier = Dossier(BaseDonneesCommunes, NDS_AppliVersionnee, OptionDossierCreer | OptionDossierLangue, String());
  switch (genre) {
    case 0: dossier += u"Serveurs/"; break;
    case 1: dossier += u"Plannings/"; break;
    case 2: dossier += u"Installations/"; break;
    default: break;
  }
  // The name comes from the command line: it names one folder, never a path.
  const String nom = AContexte->GetNom();
  // "." and ".." would lead to the parent folders, a slash would add levels, and a null character
  // would cut the path short in a system call.
  if (nom.empty() || nom == u"." || nom == u".." || nom.find(u'/') != String::npos || nom.find(u'\0') != String::npos)
    throw Exception(Format(DossierSpecial_RS_ContexteInvalide_S.Texte(), {nom}));
  return dossier + nom + u"/";
}

bool TDossierSpecial::SetDossierDonnees(const String& ADossier) {
  // Stored before the creation is tried, so the new folder stays set even when the answer is
  // false.
  FDossierDonnees = ADossier;
  return TDirectory::CreateDirectory(ADossier);
}
