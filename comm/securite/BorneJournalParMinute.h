#pragma once
// TBorneJournalParMinute: how many lines of one kind a journal is given a minute, so that a kind
// that comes in floods (blacklistings) never turns the journal over: the first ALignesParMinute of
// a minute are written, the others counted, and the count is due once the minute in which the
// first of them came is over (its owner writes it at its next call from then), and a minute at
// least after the count before. The moments are
// the owner's clock's (THorloge), compared in whole milliseconds. Main thread only.
#include "comm/securite/Horloge.h"

class TBorneJournalParMinute {
 public:
  explicit TBorneJournalParMinute(Integer ALignesParMinute) : FLignesParMinute(ALignesParMinute) {}

  // Whether one more line may be written at AMaintenant; when not, it is counted.
  bool Prendre(TDateTime AMaintenant);
  // A line left out for another reason (the journal's share a day has no room) at AMaintenant,
  // counted with those.
  void Compter(TDateTime AMaintenant);
  // Lines were left out and not told yet.
  bool EnAttente() const { return FNonEcrites > 0; }
  // The lines left out and the moment the first of them came, when their count is due at
  // AMaintenant (or at once with AToutDeSuite); the count starts again.
  bool CompteEchu(TDateTime AMaintenant, Integer& ANombre, TDateTime& ADepuis, bool AToutDeSuite = false);

 private:
  Integer FLignesParMinute;
  bool FMinuteOuverte = false;
  TDateTime FDebutMinute = 0;
  Integer FLignes = 0;
  Integer FNonEcrites = 0;
  TDateTime FPremiereNonEcrite = 0;
  // The start of the minute the first line left out came in.
  TDateTime FMinuteNonEcrite = 0;
  // When the last count was given.
  bool FCompteDonne = false;
  TDateTime FDernierCompte = 0;
};
