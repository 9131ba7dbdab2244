/*
 * Runs the queued recovery of an earlier version's user base as one straight sequence. The
 * constructor turns the version name into a number, FichierPropose derives the file path from it,
 * and Executer checks the user, opens the dialog, asks for confirmation, then stops the
 * controller, replaces the base and restarts the server. Leaving at any step before the
 * confirmation changes nothing. The connected user is cleared before the file is replaced, so its
 * rights must be checked first.
 */
#include "admin/utilisateurs/TraitementImportProfilsDiffere.h"

#include <filesystem>

#include "admin/principale/ActivationControleur.h"
#include "application/dossiers/DossierSpecial.h"
#include "application/messages/MessagesSimples.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "comm/erreurs/ErreursActivationDesactivationServeur.h"
#include "comm/serveur/Serveur.h"
#include "foundation/fichiers/Path.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/dialogues/DialogueFichier.h"
#include "ui/lists/fichiers/KvDialogueSystemeFichiers.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(TraitementImportProfils_RS_Titre, u"Récupération des utilisateurs ...");
RESOURCESTRING(TraitementImportProfils_RS_Filtre, u"Fichier utilisateurs |*.Prs;*.Profils");
RESOURCESTRING(TraitementImportProfils_RS_Remplacement,
               u"Tous les utilisateurs, profils et plannings déjà existants vont être remplacés par ceux définis dans le fichier %s.");
RESOURCESTRING(TraitementImportProfils_RS_Desactivation, u"Pour cela le contrôleur va être désactivé.");
RESOURCESTRING(TraitementImportProfils_RS_Confirmation, u"Confirmez-vous cette récupération ?");
RESOURCESTRING(TraitementImportProfils_RS_SeulSPR, u"Seul le SPR peut récupérer les utilisateurs d'une version précédente.");
RESOURCESTRING(TraitementImportProfils_RS_RecuperationImpossible, u"Récupération impossible !");

namespace {

// The year is part of the file name except for version 12: 12 gives "SrvLicSV.Profils", while 11
// with the name "2013" gives "SrvLicSV2013.Profils".
String NomFichierProfils(Integer AVersion, const String& ANomVersion) {
  return AVersion == 12 ? Format(u"%s.Profils", {String(u"SrvLicSV")}) : Format(u"%s%s.Profils", {String(u"SrvLicSV"), ANomVersion});
}

// The versioned application folder of that version of this program, named only: looking for an
// earlier version's file creates none of its folders.
String DossierVersionne(Integer AVersion) {
  Ref<IInformationApplication> information(Creer<TInformationApplicationSV>(GAI_Controleur, TypeVersion{Byte(AVersion), 0, 0, 0}));
  Ref<TDossierSpecial> dossier(Creer<TDossierSpecial>(information, Ref<IContexteExecution>(), false, false));
  return dossier->Dossier(BaseDonneesCommunes, NDS_AppliVersionnee, 0, String());
}

// Number 0 stands for no connected user and is refused before the comparison, so it cannot match a
// supervisor number that is 0 too. A null user or a missing users table also answers false.
bool EstSuperviseur(IUtilisateurConnecte* AUtilisateur) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  if (AUtilisateur == nullptr || utilisateurs == nullptr) return false;
  const Cardinal numero = AUtilisateur->Utilisateur();
  return numero != 0 && numero == utilisateurs->NumeroSuperviseur();
}

}  // namespace

String NomVersionRecuperable(Integer AVersion) { return AnneeDeVersion(AVersion); }

// Answers a reference to the one static string, so assigning through it changes what later calls
// of FichierPropose return. The value is expected to end with "/" as the default does.
String& DossierAnciennesVersions() {
  static String dossier = RacineDossiersSysteme() + u"/";
  return dossier;
}

TTraitementImportProfilsDiffere::TTraitementImportProfilsDiffere(const String& ANomVersion, Ref<IUtilisateurConnecte> AUtilisateurConnecte)
    : FNomVersion(ANomVersion), FUtilisateurConnecte(std::move(AUtilisateurConnecte)) {
  // A name that matches no entry leaves FVersion at 0. FichierPropose then answers an empty path
  // and Executer stops before any dialog.
  for (Integer version : VersionsRecuperables)
    if (NomVersionRecuperable(version) == ANomVersion) FVersion = version;
  // A replaceable member rather than a direct call, so that Executer can run without a real
  // dialog. ofNoChangeDir keeps the current directory of the process as it was.
  ChoisirFichier = [](String& AFichier, const String& ADossier) {
    return TKvDialogueFichiers::ChoisirFichier(AFichier, TraitementImportProfils_RS_Filtre, String(), ADossier,
                                              TraitementImportProfils_RS_Titre, String(),
                                              ofReadOnly | ofNoChangeDir | ofPathMustExist | ofFileMustExist, nullptr);
  };
}

String TTraitementImportProfilsDiffere::FichierPropose() const {
  switch (FVersion) {
    case 9:
    case 10:
      // For version 10, named "2012", the parts are the old versions' folder, "SOLVARA 2012",
      // "Réseau" and "SrvLicSV2012.Profils".
      return TPath::Make(TPath::Make(TPath::Make(DossierAnciennesVersions(), u"SOLVARA " + FNomVersion, false), u"Réseau", false),
                         NomFichierProfils(FVersion, FNomVersion), false);
    case 11:
    case 12:
      return TPath::Make(DossierVersionne(FVersion), NomFichierProfils(FVersion, FNomVersion), false);
    default:
      return String();
  }
}

bool TTraitementImportProfilsDiffere::Executer() {
  // The whole user base is replaced: the supervisor's decision only.
  if (!EstSuperviseur(FUtilisateurConnecte.get())) {
    AfficherErreur(TraitementImportProfils_RS_SeulSPR, TraitementImportProfils_RS_RecuperationImpossible);
    return true;
  }
  const String propose = FichierPropose();
  if (propose.empty()) return true;
  // The dialog starts in the proposed folder, or in the nearest one above it that exists: none is
  // created for it.
  String dossier = propose;
  // Cuts the path at its last "/" until a folder exists: "/a/b/x.Profils" tries "/a/b", then "/a".
  // A slash at position 0 ends the loop, so the text never becomes empty. The error_code form of
  // is_directory reports an unreadable path as false instead of throwing.
  for (std::size_t barre = dossier.rfind(u'/'); barre != String::npos && barre > 0; barre = dossier.rfind(u'/')) {
    dossier.resize(barre);
    std::error_code e;
    if (std::filesystem::is_directory(Utf8Encode(dossier), e)) break;
  }
  String fichier = propose;
  // An unset ChoisirFichier counts as a cancel.
  if (!ChoisirFichier || !ChoisirFichier(fichier, dossier)) return true;

  Ref<IServeur> serveur;
  EssayerObtenirIServeur(serveur);
  // Read before the question is built, because the text mentions the deactivation only when the
  // server is running.
  const bool actif = serveur && serveur->EstActif();
  const std::size_t barreChoisi = fichier.rfind(u'/');
  String texte = Format(TraitementImportProfils_RS_Remplacement.Texte(), {barreChoisi == String::npos ? fichier : fichier.substr(barreChoisi + 1)});
  if (actif) texte += u"\r\n" + String(TraitementImportProfils_RS_Desactivation);
  texte += u"\r\n" + String(TraitementImportProfils_RS_Confirmation);
  if (DemanderConfirmation(texte) != mrYes) return true;

  bool etaitActif = false;
  if (actif) {
    Ref<IGestionPublicationControleur> publication;
    EssayerObtenirIGestionPublicationControleur(publication);
    DesactiverControleur(publication.get(), false);
    etaitActif = true;
  }
  // Not null here, since EstSuperviseur refuses a null user. From this point the same object would
  // fail that check, its user number being 0.
  FUtilisateurConnecte->SetUtilisateur(0);
  try {
    ObtenirIGestionNetBaseUtilisateurs()->RemplacerFichier(fichier);
  } catch (const Exception& e) {
    // The error is shown and the sequence goes on, so a server that was stopped above is started
    // again even when the replacement failed.
    AfficherErreur(e.Message());
  }
  if (etaitActif && serveur) {
    try {
      TypeContexteActivation contexte{};
      serveur->Activer(contexte, false);
    } catch (...) {
    }
  }
  return true;
}
