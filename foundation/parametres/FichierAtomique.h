#pragma once
// Safe replacement and setting aside of the settings layer's files. A file is replaced by writing
// a temporary file in the same folder, flushing it to the disk and renaming it over the old one,
// so a crash at any point leaves either the old or the new content, never a mixture. A file that
// cannot be read is renamed aside, never deleted.
#include <functional>
#include <string_view>

#include "foundation/support/Types.h"

// Replaces (or creates) the file with these bytes; the file keeps its permissions (a new one gets
// the data mode of its folder: 0600, or 0660 in a folder shared with its group). Raises EFCreateError or EWriteError with the path and the system text; the old file is
// then untouched and the temporary file removed.
void EcrireFichierAtomique(const String& AChemin, std::string_view AOctets);

// Renames the file to "<name>.illisible-<yyyymmdd-hhnnss>" (with "-2", "-3"... when taken) in its
// folder and answers the new path; empty when the rename failed (the file is then left in place).
String MettreFichierDeCote(const String& AChemin);

// Test hook called at each step of EcrireFichierAtomique: 1 the temporary file written, 2 flushed,
// 3 renamed over the file.
using TCrochetEcritureAtomique = std::function<void(Integer AEtape)>;
void DefinirCrochetEcritureAtomique(TCrochetEcritureAtomique ACrochet);
