/*
 * Behaviour shared by the import sources: default options, bounds-checked column names, and the
 * exception raised when reading past the last tuple.
 */
#include "import/noyau/SourceImport.h"

#include "foundation/support/ResourceString.h"
#include "import/noyau/ExceptionsImport.h"

RESOURCESTRING(SourceImport_RS_ImportApresFin, u"Import demandé après fin des données");

const TOptionsFormatImportExport& TSourceImport::GetOptionsFormat() const {
  // Static, so the reference returned when no options were given stays valid after the call.
  static const TOptionsFormatImportExport parDefaut;
  return FOptionsFormat != nullptr ? *FOptionsFormat : parDefaut;
}

String TSourceImport::GetChampSource(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= GetNbChampsSources()) return String();
  return FChampSource[static_cast<std::size_t>(AIndex)];
}

void LeverImportApresFinDonnees() { throw EExceptionImportExport(SourceImport_RS_ImportApresFin); }
