/*
 * Opens a journal file on first request and hands back the same formatter while the name stays the
 * same; another name closes the old file and goes through creation, locking and seeking to the end
 * again.
 */
#include "web/journaux/CacheFormateurFichierTexte.h"

#include <sys/file.h>

#include <cerrno>

#include "foundation/support/Encodage.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "web/journaux/FichiersJournal.h"

RESOURCESTRING(CacheFormateurFichierTexte_RS_FichierVerrouille_SS, u"Le fichier %s est déjà ouvert en écriture : %s");

IFormatter* TCacheFormateurFichierTexte::GetFormateur(const String& ANomFichier) {
  if (ANomFichier != FNomFichier || FFormateur == nullptr) {
    // Forgotten before the opening, so a failure below leaves the cache empty and the next call
    // starts over.
    FFormateur.reset();
    FNomFichier.clear();
    // Created empty when missing, closed to other accounts; an existing file keeps its content.
    fichiers_journal::CreerFichierJournal(ANomFichier);
    auto flux = std::make_unique<TFileStream>(ANomFichier, fmOpenReadWrite | fmShareDenyWrite);
    if (::flock(flux->Handle(), LOCK_EX | LOCK_NB) != 0)
      throw EFOpenError(CacheFormateurFichierTexte_RS_FichierVerrouille_SS, {ANomFichier, SysErrorMessage(errno)});
    flux->Seek(0, TSeekOrigin::soEnd);
    FFormateur.reset(Creer<TFormateurTexte>(TEncoding::UTF8(), u"  ", FEntete, true, flux.get()));
    // The formatter owns the stream from here on.
    flux.release();
    FNomFichier = ANomFichier;
  }
  return FFormateur.get();
}
