/*
 * Keeps the two process-wide sinks for the settings layer's lines, each in a function-local static
 * built on first use, so that an error line takes the ordinary route, journal or memory trace,
 * before it reaches the error journal.
 */
#include "foundation/parametres/JournalParametres.h"

#include "foundation/support/Traceur.h"

namespace {
TJournalParametres& Journal() {
  static TJournalParametres journal;
  return journal;
}
TJournalParametres& JournalErreurs() {
  static TJournalParametres journal;
  return journal;
}
}  // namespace

void DefinirJournalParametres(TJournalParametres AJournal) { Journal() = std::move(AJournal); }

TCustomTraceur& TraceParametres() {
  static TTraceurTexte trace;
  return trace;
}

void JournaliserParametres(const String& ALigne) {
  if (Journal()) {
    Journal()(ALigne);
    return;
  }
  TCustomTraceur& trace = TraceParametres();
  trace.SetAvecDateEtHeure(true);
  trace.TracerChaine(ALigne);
}

void JournaliserErreurParametres(const String& ALigne) {
  JournaliserParametres(ALigne);
  if (JournalErreurs()) JournalErreurs()(ALigne);
}

TJournalParametres DefinirJournalErreursParametres(TJournalParametres AJournal) {
  // The former journal is moved out before the new one is stored, so the caller can put it back
  // later.
  TJournalParametres ancien = std::move(JournalErreurs());
  JournalErreurs() = std::move(AJournal);
  return ancien;
}
