#pragma once
// TPartJournalParJour: the bytes of a journal one kind of line may take a day (OctetsParJour), so
// that a flood of them never turns the journal over: half of it at once, the other half coming
// back evenly through the day (a minute of flood takes what is there, and the share comes back bit
// by bit, never silenced for the rest of the day; a day never takes more than OctetsParJour). The
// moments are its owner's clock's (THorloge, in days). 0 bytes a day: no bound. Main thread only.
#include "comm/securite/Horloge.h"

class TPartJournalParJour {
 public:
  explicit TPartJournalParJour(Int64 AOctetsParJour) : FOctetsParJour(AOctetsParJour) {}

  void SetOctetsParJour(Int64 AOctets);
  Int64 OctetsParJour() const { return FOctetsParJour; }
  // Whether a line of AOctets bytes fits in what is left at AMaintenant; when so, it is taken.
  bool Prendre(Int64 AOctets, TDateTime AMaintenant);

 private:
  Int64 FOctetsParJour;
  bool FOuverte = false;
  double FDisponibles = 0;
  TDateTime FRenouvellement = 0;
};
