/*
 * Sends each line to the installed sink, or to the standard error with the date and time in front,
 * under one mutex that also covers the change of sink.
 */
#include "application/services/JournalApplication.h"

#include <cstdio>
#include <mutex>

#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"

namespace {
std::mutex gVerrou;
TSortieJournal gSortie;
}  // namespace

void JournaliserApplication(const String& ALigne) {
  std::lock_guard<std::mutex> verrou(gVerrou);
  if (gSortie) {
    // Runs under gVerrou, so a sink must not call either function of the journal.
    gSortie(ALigne);
    return;
  }
  const String ligne = FormatDateTime(u"yyyy-mm-dd hh:nn:ss", Now()) + u" " + ALigne;
  std::fprintf(stderr, "%s\n", Utf8Encode(ligne).c_str());
}

TSortieJournal DefinirSortieJournal(TSortieJournal ASortie) {
  std::lock_guard<std::mutex> verrou(gVerrou);
  TSortieJournal ancienne = std::move(gSortie);
  gSortie = std::move(ASortie);
  return ancienne;
}
