// TNetBase: the per-user parameter files beside the base file, saving the base, and copies of
// the base under another name.
#include <filesystem>

#include "foundation/fichiers/Directory.h"
#include "foundation/fichiers/File.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "store/fichier/DisqueInfos.h"
#include "store/fichier/NetBase.h"
#include "store/netbase/NetException.h"
#include "store/tables/AgregationErreurs.h"

RESOURCESTRING(NetBase_RS_AccesParametres_S, u"Exception (%s) en accédant aux fichiers des paramètres utilisateurs.");
RESOURCESTRING(NetBase_RS_LectureParametres_S, u"Exception (%s) en lisant le flux des paramètres utilisateurs.");
RESOURCESTRING(NetBase_RS_ChargementParametres, u"Chargement des paramètres utilisateur");
RESOURCESTRING(NetBase_RS_EnregistrementParametres, u"Enregistrement des paramètres utilisateurs");
RESOURCESTRING(NetBase_RS_EnregistrementBase, u"Enregistrement base en cours");
RESOURCESTRING(NetBase_RS_CopieSurOriginal_S,
               u"Il est impossible de créer une copie de la base courante sous le nom de la base d'origine (%s)");
RESOURCESTRING(NetBase_RS_SuppressionAvantEcriture, u"Impossible de supprimer les fichiers de même nom avant écriture");
RESOURCESTRING(NetBase_RS_CopieFichier_SS, u"Erreur de copie du fichier %s en %s");

namespace {

constexpr const char16_t* kDossierUtilisateurs = u"UTILISATEURS";

std::filesystem::path Chemin(const String& ANom) { return std::filesystem::path(Utf8Encode(ANom)); }
String Texte(const std::filesystem::path& AChemin) { return Utf8Decode(AChemin.string()); }

// "<folder of the base file>/<its name without extension, trimmed>".
String DossierDeBase(const String& ANomBase) {
  // For "/data/Compta .x" the stem is "Compta " and the result "/data/Compta". Only the last
  // extension is dropped, so "/data/a.b.x" gives "/data/a.b".
  const std::filesystem::path base = Chemin(ANomBase);
  return Texte(base.parent_path() / Utf8Encode(Trim(Texte(base.stem()))));
}

// The folder of the user-parameter files of a base file.
String DossierUtilisateurs(const String& ANomBase) { return DossierDeBase(ANomBase) + u"/" + kDossierUtilisateurs; }

// The drive of a file that may not exist yet, nor its folder: its nearest existing folder.
bool DisquePretPour(const String& ANomFichier, String& AMessage) {
  std::filesystem::path dossier = Chemin(ANomFichier).parent_path();
  std::error_code code;
  // Climbs until a folder exists, or stops at the root or at an empty path. For
  // "/data/Compta/UTILISATEURS/f.util" with only "/data" present, the drive is asked about
  // "/data". The error code overload makes an unreadable folder count as absent instead of
  // throwing.
  while (!dossier.empty() && dossier != dossier.root_path() && !std::filesystem::is_directory(dossier, code))
    dossier = dossier.parent_path();
  return TDisqueInfos::LeDisqueEstPret(Texte(dossier), &AMessage, true);
}

}  // namespace

// A base without a name of its own uses the name of its file, so the folder can be worked out in
// both cases.
String TNetBase::DossierParametresUtilisateur() { return DossierDeBase(FNomBase.empty() ? GetNomFichier() : FNomBase); }

// Builds the path from the key in zero-padded hexadecimal: Genre 1, Numero 18 and Qualificatif 3
// with "util" end in "01_00000012_03.util". Asking for the name can also rename a file on disk, so
// this is more than a formatting helper.
String TNetBase::NomFichierUtilisateur(const TypeCleUtilisateur& ACle, const char16_t* AExtension) {
  const String dossier = DossierParametresUtilisateur();
  const String nom = Format(u"%s/%s/%.2x_%.8x_%.2x.%s",
                            {dossier, kDossierUtilisateurs, Integer(ACle.Genre), ACle.Numero, Integer(ACle.Qualificatif),
                             String(AExtension)});
  // The older name, without the qualifier, becomes this one.
  const String ancien = Format(u"%s/%s/%.2x_%.8x.%s", {dossier, kDossierUtilisateurs, Integer(ACle.Genre), ACle.Numero,
                                                       String(AExtension)});
  // An existing file under the new name wins and the older one is then left alone. A failed rename
  // is not reported: the new name is returned anyway, and a load then finds no file and takes the
  // defaults.
  if (TFile::Exists(ancien) && !TFile::Exists(nom)) {
    std::error_code code;
    std::filesystem::rename(Chemin(ancien), Chemin(nom), code);
  }
  return nom;
}

String TNetBase::NomFichierParametresUtilisateur(const TypeCleUtilisateur& ACle) { return NomFichierUtilisateur(ACle, u"util"); }

String TNetBase::NomFichierImport(const TypeCleUtilisateur& ACle) { return NomFichierUtilisateur(ACle, u"imp"); }

// Works in two stages, file to memory and then memory to parameters, so that the error text tells
// whether file access or decoding failed. A missing or empty file is not an error and simply leads
// to the defaults.
Ref<IErreur> TNetBase::ChargerParametresUtilisateur(const TypeCleUtilisateur& ACle, IProgressionNetBase* AProgression) {
  Ref<IErreur> resultat;
  TMemoryStream contenu;
  const String nom = NomFichierParametresUtilisateur(ACle);
  if (TFile::Exists(nom)) {
    try {
      TFileStream fichier(nom, fmOpenRead);
      contenu.CopierDepuis(&fichier, fichier.Size());
    } catch (const Exception& e) {
      resultat = CreerErreur(Format(NetBase_RS_AccesParametres_S.Texte(), {e.Message()}));
    }
  }
  if (!resultat && contenu.Size() > 0) {
    if (AProgression != nullptr) AProgression->SetTexte(NetBase_RS_ChargementParametres.Texte());
    try {
      // CopierDepuis leaves the position at the end, and the formatter reads from the current
      // position.
      contenu.SetPosition(0);
      TBinaryFormatter formateur(TEncoding::UTF8(), &contenu, false);
      resultat = LireParametresUtilisateur(&formateur);
    } catch (const Exception& e) {
      resultat = CreerErreur(Format(NetBase_RS_LectureParametres_S.Texte(), {e.Message()}));
    }
  }
  // A failed read may have set some parameters already, so the defaults are put back over them as
  // well as when there was nothing to read.
  if (resultat || contenu.Size() == 0) ParametresUtilisateurParDefaut();
  Lever(evt_FinLectureParametresUtilisateurs);
  // This step runs after a failure too. Its error becomes the result when there is none yet, and
  // otherwise is attached to the first one, which stays the main message.
  if (Ref<IErreur> e = ApresParametresUtilisateur()) {
    if (!resultat) resultat = e;
    else resultat->AjouterResultat(e);
  }
  return resultat;
}

// Returns null on success. The parameters are serialised completely in memory before the disk is
// touched, so a serialisation error leaves the previous file as it was.
Ref<IErreur> TNetBase::EnregistrerParametresUtilisateur(const TypeCleUtilisateur& ACle, IProgressionNetBase* AProgression) {
  if (AProgression != nullptr) AProgression->SetTexte(NetBase_RS_EnregistrementParametres.Texte());
  const String nom = NomFichierParametresUtilisateur(ACle);
  String message;
  if (!DisquePretPour(nom, message)) return CreerErreur(message);
  try {
    TMemoryStream contenu;
    {
      // The inner scope destroys the formatter before the bytes of contenu are taken for the file.
      TBinaryFormatter formateur(TEncoding::UTF8(), &contenu, false);
      if (Ref<IErreur> e = EcrireParametresUtilisateur(&formateur)) return e;
    }
    // The folder is created only now, after the parameters have been serialised, and it must exist
    // before the file is written into it.
    TDirectory::CreateDirectory(Texte(Chemin(nom).parent_path()));
    // Beside the old file first, so that a failure leaves it as it was.
    RemplacerFichierSurDisque(nom, contenu.Memory(), contenu.Size());
  } catch (const Exception& e) {
    return CreerErreur(Format(NetBase_RS_AccesParametres_S.Texte(), {e.Message()}));
  }
  return nullptr;
}

void TNetBase::FermerAvecParametresUtilisateur(bool AEnregistrer, const TypeCleUtilisateur& ACle,
                                               IProgressionNetBase* AProgression) {
  // Saving is a best effort here: neither a returned error nor an exception keeps the base from
  // being closed.
  if (AEnregistrer && GereParametresUtilisateurs()) {
    try {
      EnregistrerParametresUtilisateur(ACle, AProgression);
    } catch (const Exception&) {
    }
  }
  FermerBase();
}

bool TNetBase::SupprimerFichiersMemeNom() {
  // The base file goes first: when it cannot be deleted, the user files are left in place with it.
  if (!FFichier->SupprimerFichier()) return false;
  const String dossier = DossierUtilisateurs(FNomBase.empty() ? GetNomFichier() : FNomBase);
  bool reussi = true;
  // Delete stands on the left of the && so that it runs for each file, even after an earlier
  // failure; the result is true only if all deletions worked. An empty list gives true.
  for (const String& fichier : TDirectory::GetFiles(dossier, u"*.*", true))
    reussi = TFile::Delete(dossier + u"/" + fichier) && reussi;
  return reussi;
}

// AGenreEcriture decides about the user parameters: 2 saves them in any case, 1 only when
// GereParametresUtilisateurs agrees, and another value, such as 0, writes the base alone.
void TNetBase::EnregistrerBase(const TypeCleUtilisateur& ACle, Integer AGenreEcriture, IProgressionNetBase* AProgression) {
  Lever(evt_DebutEnregistrer);
  if (AProgression != nullptr) AProgression->SetTexte(NetBase_RS_EnregistrementBase.Texte());
  // Outside the try block on purpose of the contract: an exception from writing the base reaches
  // the caller, whereas one from the parameters below is dropped.
  EcrireBase(nullptr, AProgression);
  if (AGenreEcriture == 2 || (AGenreEcriture == 1 && GereParametresUtilisateurs())) {
    try {
      EnregistrerParametresUtilisateur(ACle, AProgression);
    } catch (const Exception&) {
    }
  }
  Lever(evt_FinEnregistrer);
}

// Writes the copy through an empty clone that shares this base's model, so this base keeps its own
// name and file object. It returns false with an error in AResultat when a step fails, and
// exceptions are turned into such errors too.
bool TNetBase::CopierBaseSous(const String& ANomFichier, bool ASupprimerAvant, Ref<IErreur>& AResultat) {
  try {
    const String nom = TFile::ExpandName(ANomFichier);
    // The name is expanded first so that a relative path to the current base is recognised.
    // SameText ignores case, so names that differ only in case are refused as well.
    if (SameText(nom, FNomBase)) {
      AResultat = CreerErreur(Format(NetBase_RS_CopieSurOriginal_S.Texte(), {ANomFichier}));
      return false;
    }
    String message;
    if (!TDisqueInfos::LeDisqueEstPret(nom, &message, false)) {
      AResultat = CreerErreur(message);
      return false;
    }
    std::unique_ptr<TNetBase> clone = CloneVide();
    clone->SetNomBase(nom);
    // Asked of the clone, whose name is already the target; the same call on this object would
    // delete the original files.
    if (ASupprimerAvant && !clone->SupprimerFichiersMemeNom()) {
      AResultat = CreerErreur(NetBase_RS_SuppressionAvantEcriture.Texte());
      return false;
    }
    TFichierNetBase* fichier = clone->GetFichierNetBase();
    bool ecrit = false;
    try {
      fichier->Creer(GOF_LectureEcriture);
      // The step is run on this base, not on the clone, and after the target has been created. An
      // error from it leaves ecrit false, so the new file is removed below.
      if (Ref<IErreur> e = TraiterEtape(evt_AvantEcritureBase)) {
        AResultat = e;
      } else {
        Ref<IErreur> e2;
        fichier->Ecrire(nullptr, e2, true);
        ecrit = true;
      }
    } catch (const Exception& e) {
      AResultat = CreerErreur(e.Message());
    }
    // Closed before the deletion, since some platforms refuse to delete a file that is still open.
    fichier->Fermer();
    if (!ecrit) {
      fichier->SupprimerFichier();
      // The general copy message is used only when no more precise error was recorded above.
      if (!AResultat) AResultat = CreerErreur(Format(NetBase_RS_CopieFichier_SS.Texte(), {GetNomFichier(), nom}));
      return false;
    }
    // The user-parameter files go with the copy, under the same names in its own folder.
    if (FFichier->EstFichierValide()) {
      const String source = DossierUtilisateurs(FNomBase);
      const String cible = DossierUtilisateurs(nom);
      for (const String& f : TDirectory::GetFiles(source, u"*.*", true)) {
        // Created inside the loop, so a base without user files gets no empty folder beside its
        // copy.
        TDirectory::CreateDirectory(cible);
        std::error_code code;
        std::filesystem::copy_file(Chemin(source + u"/" + f), Chemin(cible + u"/" + f),
                                   std::filesystem::copy_options::overwrite_existing, code);
        // The first failure stops the copying. The base copy and the user files already copied
        // stay on disk, so false does not mean that nothing was written.
        if (code) {
          AResultat = CreerErreur(Format(NetBase_RS_CopieFichier_SS.Texte(), {source + u"/" + f, cible + u"/" + f}));
          return false;
        }
      }
    }
    return true;
  } catch (const Exception& e) {
    AResultat = CreerErreur(e.Message());
    return false;
  }
}
