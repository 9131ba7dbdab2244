/*
 * Builds dated text lines and hands them to the base class's EcrireDansFichier. EcrireLigne and
 * EcrireAuMoment share one path: indentation, then text, with the optional stamp put before both.
 */
#include "web/journauxhttp/JournalHttpPeriodiqueSimple.h"

#include "foundation/support/ResourceString.h"

RESOURCESTRING(JournalHttp_RS_TraceActivee, u"Trace activée");
RESOURCESTRING(JournalHttp_RS_TraceDesactivee, u"Trace désactivée");

TJournalHttpPeriodiqueSimple::TJournalHttpPeriodiqueSimple(const String& ANom, const String& ATemplate, bool AJournalier,
                                                           bool AHorodate, bool AAnnonce, Integer ATailleMaxMio,
                                                           bool AAdministrable)
    : TCustomJournal(ANom, ATemplate, false, ATailleMaxMio, AAdministrable),
      FHorodate(AHorodate),
      FAnnonce(AAnnonce),
      FJournalier(AJournalier) {}

String TJournalHttpPeriodiqueSimple::NomFichierPeriode(TDateTime AMoment) {
  // 5 March 2024 gives "2024-03-05" when daily and "2024-03" when monthly, so the name changes
  // with the period.
  return GetCheminFichier(FormatDateTime(FJournalier ? u"yyyy-mm-dd" : u"yyyy-mm", AMoment));
}

String TJournalHttpPeriodiqueSimple::Horodater(const String& ATexte, TDateTime AMoment) {
  // Minutes are "nn" because "mm" is the month.
  return FHorodate ? Format(u"%s : %s", {FormatDateTime(u"dd/mm/yyyy hh:nn:ss:zzz", AMoment), ATexte}) : ATexte;
}

void TJournalHttpPeriodiqueSimple::EcrireLigne(const String& ATexte) { EcrireAuMoment(Maintenant(), ATexte); }

void TJournalHttpPeriodiqueSimple::EcrireAuMoment(TDateTime AMoment, const String& ATexte) {
  try {
    // AMoment only feeds the stamp; it does not choose the file.
    EcrireDansFichier(Horodater(GetIndentation() + ATexte, AMoment));
  } catch (...) {
    // A journal that cannot write loses the line.
  }
}

String TJournalHttpPeriodiqueSimple::LigneDuJournal(const String& AMessage) { return Horodater(AMessage, Maintenant()); }

void TJournalHttpPeriodiqueSimple::SetActif(bool AActif) {
  // Read before the base call, which replaces the state compared below.
  const bool avant = GetActif();
  TCustomJournal::SetActif(AActif);
  // Setting the same state again announces nothing.
  if (FAnnonce && avant != AActif)
    EcrireLigne(LoadResString(AActif ? JournalHttp_RS_TraceActivee : JournalHttp_RS_TraceDesactivee));
}
