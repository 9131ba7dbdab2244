/*
 * Sends events that pass the level test to the system log through one TEventLogger, created with
 * the journal and owned by it. The category supplies the message identifier and the priority picks
 * the report type. Ecrire drops whatever fails, whereas Afficher reports to its caller by raising.
 */
#include "web/journaux/JournalEvenementsWindows.h"

#include <stdexcept>

#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "platform/eventlog/EventLog.h"
#include "web/journaux/FichiersJournal.h"

namespace {

// The executable's file name with its extension replaced by one space.
String NomSourceExecutable() {
  const String nom = fichiers_journal::NomSeul(CheminExecutable());
  // Only the last period counts: "a.b.exe" gives "a.b " and a name without a period is kept whole
  // before the space.
  const auto point = nom.rfind(u'.');
  return (point == String::npos ? nom : nom.substr(0, point)) + u' ';
}

}  // namespace

TJournalEvenementsWindows::TJournalEvenementsWindows()
    : FEventLogger(std::make_unique<TEventLogger>(NomSourceExecutable())) {}

void TJournalEvenementsWindows::Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos,
                                       const String& ADetail, Cardinal ANiveau) {
  if (!NiveauAtteint(ACategorie, ANiveau)) return;
  try {
    // The category appears here by its key, not by its declared name as in the HTML journal.
    const String message = ACategorie + u"\r\n" + AInfos + u"\r\n" + ADetail + u"\r\n";
    const TCategorie* categorie = Categorie(ACategorie);
    const Integer id = categorie != nullptr ? categorie->FIDMessages : 1;
    // Priorities are compared as translated texts, so callers must pass what the Priorite
    // functions return; an unknown or differently translated text is reported as an error.
    if (APriorite == PrioriteInfo())
      FEventLogger->EcrireMessageInformation(message, id, 0);
    else if (APriorite == PrioriteWarning())
      FEventLogger->EcrireMessageAvertissement(message, id, 0);
    else if (APriorite == PrioriteSuccesSecurite())
      FEventLogger->EcrireMessageSuccesSecurite(message, id, 0);
    else if (APriorite == PrioriteEchecSecurite())
      FEventLogger->EcrireMessageEchecSecurite(message, id, 0);
    else
      FEventLogger->EcrireMessageErreur(message, id, 0);
  } catch (...) {
    // A report that cannot be made is dropped.
  }
}

void TJournalEvenementsWindows::Afficher() {
  try {
    OpenEventViewer();
  } catch (const std::runtime_error& e) {
    throw ENotSupportedException(Utf8Decode(e.what()));
  }
}
