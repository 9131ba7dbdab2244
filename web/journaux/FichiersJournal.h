#pragma once
// The file and folder operations of the journals, on POSIX paths ("/" as separator). None raises
// unless it says so.
#include <vector>

#include "foundation/support/Types.h"

namespace fichiers_journal {

// Backslashes of the program's path templates become "/".
String NormaliserChemin(const String& AChemin);
// The folder part of a path, with its final "/" (empty when the path has none).
String Dossier(const String& AChemin);
// The name part of a path.
String NomSeul(const String& AChemin);
// The extension of the name part, its period included (empty when none).
String Extension(const String& AChemin);
// The path made absolute against the current folder (unchanged when that fails).
String CheminAbsolu(const String& AChemin);
// AChemin with a final "/" (unchanged when empty or already ending with one).
String AvecSeparateur(const String& AChemin);

bool FichierExiste(const String& AChemin);
// The size of a regular file; -1 when there is none.
Int64 TailleFichier(const String& AChemin);
// The creation time (birth time when the file system keeps one, else the last change) in
// nanoseconds; -1 when the file cannot be examined.
Int64 DateCreation(const String& AChemin);
// Creates the folder with its missing parents, in the mode of the program's data (DroitsDonnees.h:
// 0700, 02770 below a folder that hands its group down); raises EFCreateError on failure.
void ForcerDossier(const String& ADossier);
// Creates the journal file when missing, with the data mode of its folder (0600, or 0660); an
// existing file open to more is brought back to it. Raises EFOpenError when it cannot be opened.
void CreerFichierJournal(const String& AChemin);
bool Supprimer(const String& AChemin);
// The names (without folder) of the regular files of the folder; empty when it cannot be read.
std::vector<String> NomsFichiers(const String& ADossier);
// The system's temporary folder (TMPDIR, else /tmp), with a final "/".
String DossierTemporaire();

}  // namespace fichiers_journal
