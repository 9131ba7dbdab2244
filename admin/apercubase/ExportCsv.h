#pragma once
// The CSV export of the object-base browser: ";" between values, CR LF after each line, the
// program's 8-bit code page (Windows-1252) without byte-order mark. A value holding a blank, a ";",
// a double quote or a line break is enclosed in double quotes (inner ones doubled), whichever
// columns are written; a text beginning with "=", "+", "-" or "@" that is not a number gets a
// leading "'" so that a spreadsheet reads it as text rather than running it. Main thread.
#include <string>
#include <vector>

#include "admin/apercubase/AffichageTableXi.h"

struct TOptionsExportCsv {
  // Every row, not only the visible ones: in display order when none is hidden, else in the
  // table's order.
  bool LignesFiltrees = false;
  // Every column; otherwise "Numero" and the columns ColonnesAffichees marks (by position).
  bool ColonnesMasquees = false;
  std::vector<bool> ColonnesAffichees;
};

// One value as written.
String ValeurCsv(const String& AValeur);
// The file's bytes.
std::string ExporterCsv(const TAffichageTableXi& ATable, const TOptionsExportCsv& AOptions);
