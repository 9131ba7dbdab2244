/*
 * Wraps one stream with a UTF-8 binary formatter, either over a stream handed in or over a
 * shared-mode file opened by name, and replaces files on disk as a whole. A replacement goes
 * through three steps in order: create the new file beside the old, write its bytes, then validate
 * it into place. The file constructor uses that same path to make or empty a file before opening
 * it.
 */
#include "store/fichier/FichierReseau.h"

#include <unistd.h>

#include <cstring>
#include <system_error>
#include <thread>

#include "foundation/fichiers/Directory.h"
#include "foundation/fichiers/File.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(FichierReseau_RS_CreationImpossible_S, u"Impossible de créer le fichier %s");
RESOURCESTRING(FichierReseau_RS_EcritureImpossible_SS, u"Impossible d'écrire le fichier %s : %s");

namespace {

// Folder part of a name: "/a/b" gives "/a", "/b" gives "/" (the root keeps its slash), and a bare
// "b" gives ".".
String Dossier(const String& ANom) {
  const std::size_t barre = ANom.rfind(u'/');
  return barre == String::npos ? String(u".") : (barre == 0 ? String(u"/") : ANom.substr(0, barre));
}

[[noreturn]] void EchecEcriture(const String& ANom, int ACode) {
  throw EWriteError(Format(FichierReseau_RS_EcritureImpossible_SS.Texte(), {ANom, SysErrorMessage(ACode)}));
}

}  // namespace

TFichierReseau::TFichierReseau(TStream* AFlux, bool AProprietaire) : FFlux(AFlux) {
  if (AProprietaire) FPossede.reset(AFlux);
  FFormateur = std::make_unique<TBinaryFormatter>(TEncoding::UTF8(), FFlux, false);
}

TFichierReseau::TFichierReseau(const String& ANomFichier, TypeModeOuvertureFichier AMode, bool ACreer, bool ARecreer,
                               bool AReessayer) {
  const String nom = TFile::ExpandName(ANomFichier);
  const String erreur = Format(FichierReseau_RS_CreationImpossible_S.Texte(), {nom});
  if (!TFile::Exists(nom)) {
    if (!ACreer) throw EFCreateError(erreur);
    TDirectory::CreateDirectory(Dossier(nom));
    RemplacerFichierSurDisque(nom, nullptr, 0);
  } else if (ARecreer) {
    // The new empty file takes the old one's place in one step: no moment without a file.
    RemplacerFichierSurDisque(nom, nullptr, 0);
  }
  // At most two attempts: with AReessayer the first failure (essai 0) is swallowed and the loop
  // runs again at once, the second (essai 1) is rethrown. Without it the first failure goes
  // straight out.
  for (Integer essai = 0;; ++essai) {
    try {
      FPossede = std::make_unique<TFluxFichierPartage>(nom, MotOuverture(AMode));
      break;
    } catch (const Exception&) {
      if (!AReessayer || essai > 0) throw;
    }
  }
  FFlux = FPossede.get();
  FFormateur = std::make_unique<TBinaryFormatter>(TEncoding::UTF8(), FFlux, false);
}

// Members are destroyed in reverse order of declaration, so the formatter goes before the owned
// stream it works on.
TFichierReseau::~TFichierReseau() = default;

bool TFichierReseau::EstFichierValide() const {
  auto* fichier = dynamic_cast<TFluxFichierPartage*>(FFlux);
  return fichier != nullptr && fichier->EstValide();
}

std::unique_ptr<TRemplacementFichier> CreerRemplacement(const String& ANomFichier) {
  // The temporary file named the program's way, so that one left by a kill is removed at the next start.
  auto remplacement = std::make_unique<TRemplacementFichier>(ANomFichier);
  if (!remplacement->Creer()) throw EFCreateError(Format(FichierReseau_RS_CreationImpossible_S.Texte(), {ANomFichier}));
  return remplacement;
}

void ValiderRemplacement(TRemplacementFichier& ARemplacement, const String& ANomFichier) {
  if (!ARemplacement.Valider()) EchecEcriture(ANomFichier, ARemplacement.CodeErreur());
}

void FermerHorsDuThread(std::unique_ptr<TFichierReseau> AFichier) {
  if (!AFichier) return;
  int fd = -1;
  // A descriptor is taken only from an owned file stream; a memory stream or a borrowed one leaves
  // fd at -1 and is simply released below.
  auto* fichier = AFichier->PossedeFlux() ? dynamic_cast<TFileStream*>(AFichier->Flux()) : nullptr;
  if (fichier != nullptr) {
    try {
      fd = fichier->DetacherDescripteur();
    } catch (const Exception&) {
      fd = -1;
    }
  }
  // The object is freed here, on the caller's thread; only the bare descriptor, copied into the
  // lambda, passes to the other thread, so nothing there refers to AFichier. When no thread can be
  // started, the descriptor is closed here instead of leaking.
  AFichier.reset();
  if (fd < 0) return;
  try {
    std::thread([fd] { ::close(fd); }).detach();
  } catch (const std::system_error&) {
    ::close(fd);
  }
}

void RemplacerFichierSurDisque(const String& ANomFichier, const void* AOctets, Int64 ATaille) {
  std::unique_ptr<TRemplacementFichier> remplacement = CreerRemplacement(ANomFichier);
  if (!remplacement->Ecrire(AOctets, ATaille)) EchecEcriture(ANomFichier, remplacement->CodeErreur());
  ValiderRemplacement(*remplacement, ANomFichier);
}
