/*
 * Records each call made to an import handler as a comparable value, so that a test can check the
 * whole sequence at once.
 */
#pragma once
// What a handler of the import engine was told, call by call.
#include <vector>

#include "foundation/support/Exception.h"
#include "import/noyau/ChampImportExport.h"

struct TSignalement {
  TypeCodeValidationImportExport Code;
  TObject* Emetteur;
  String Message;  // of the exception, empty without
  Integer Numero;
  std::vector<String> Liste;
  // Emitters compare by address: the same object is expected, not an equal one.
  bool operator==(const TSignalement&) const = default;
};

class TSignalements {
 public:
  // The handler holds a pointer to this recorder, which must outlive it and stay in place.
  TypeHandlerImportExport Handler() {
    return [this](TypeCodeValidationImportExport ACode, TObject* ASender, const Exception* AExcept, Integer ANumero,
                  const std::vector<String>& AListe) {
      FListe.push_back({ACode, ASender, AExcept ? AExcept->Message() : String(), ANumero, AListe});
    };
  }
  std::vector<TypeCodeValidationImportExport> Codes() const {
    std::vector<TypeCodeValidationImportExport> codes;
    for (const auto& s : FListe) codes.push_back(s.Code);
    return codes;
  }
  std::vector<TSignalement> FListe;
};
