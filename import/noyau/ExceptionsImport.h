#pragma once
// The exceptions of the import engine: EExceptionImportExport for every problem of a run (the
// driver catches it per tuple), the wrapper of a field's other exceptions, and the value statuses
// (EExceptionImportStatut) that carry the verdict a preview shows for a value or a line.
#include "foundation/support/Exception.h"

// The verdict of a value or of a line, in increasing gravity.
enum TypeSolutionErreurImportation : Byte {
  SEI_OK,               // taken as read
  SEI_Modification,     // will be corrected
  SEI_AIgnorer,         // will not be imported
  SEI_ValeurDefaut,     // replaced by the field's default value
  SEI_PasDeSolution,    // the line will not be imported
  SEI_ImportImpossible  // no line can be imported
};

DECLARE_EXCEPTION(EExceptionImportExport, Exception)

// Any other exception of a field's SetFrom, with its text and the source column that fed it.
class EWrappeurExceptionChampImportExport : public EExceptionImportExport {
  DECLARE_EXCEPTION_MEMBERS(EWrappeurExceptionChampImportExport, EExceptionImportExport)
 public:
  EWrappeurExceptionChampImportExport(String AChampSource, String AMessage)
      : EExceptionImportExport(std::move(AMessage)), FChampSource(std::move(AChampSource)) {}
  String FChampSource;
};

// A value status: the verdict and the value concerned (or the field's name, by status).
class EExceptionImportStatut : public EExceptionImportExport {
  DECLARE_EXCEPTION_MEMBERS(EExceptionImportStatut, EExceptionImportExport)
 public:
  EExceptionImportStatut(TypeSolutionErreurImportation ASolution, String AValeur, const TResourceString& AMsg,
                         TArgs AArgs)
      : EExceptionImportExport(AMsg, AArgs), FSolution(ASolution), FValeur(std::move(AValeur)) {}
  TypeSolutionErreurImportation FSolution = SEI_OK;
  String FValeur;
};

DECLARE_EXCEPTION(EExceptionImportExportChaineObligatoireVide, EExceptionImportStatut)
DECLARE_EXCEPTION(EExceptionImportExportChaineVide, EExceptionImportStatut)
DECLARE_EXCEPTION(EExceptionImportExportTrim, EExceptionImportStatut)
DECLARE_EXCEPTION(EExceptionImportExportCaractereIncorrect, EExceptionImportStatut)

class EExceptionImportExportChaineTropLongue : public EExceptionImportStatut {
  DECLARE_EXCEPTION_MEMBERS(EExceptionImportExportChaineTropLongue, EExceptionImportStatut)
 public:
  Integer FLongueurMax = 0;
};

class EExceptionImportExportChaineTropCourte : public EExceptionImportStatut {
  DECLARE_EXCEPTION_MEMBERS(EExceptionImportExportChaineTropCourte, EExceptionImportStatut)
 public:
  Integer FLongueurMin = 0;
};
