#pragma once
// Markers of option records, kept beside their declaration tables (TypeInfo.h): the record type of
// an option set carries the set's name (DeclNomOptions), each field that is an option carries its
// description (DeclOption); a field whose record type has markers of its own is walked as a group
// of options ("xi.verifindexes"). An option marked SENSIBLE is a test switch or weakens a check:
// a file that changes it is applied only by a debug build or when root owns it and nobody else
// may write it. Used at global scope in a .cpp, after DECLARE_RECORD of the type:
//
//   DECLARE_OPTIONS(TypeOptionsX, u"Options X", (Debug, u"Mode debug"), (Test, u"Serveur de test", SENSIBLE))
//   DECLARE_OPTIONS(TypeOptionsX::TypeXi, nullptr, (VerifIndexes, u"Vérification des index"))
#include <cstddef>
#include <vector>

#include "foundation/support/Macros.h"
#include "foundation/types/TypeInfo.h"

struct TDeclOption {
  const char16_t* Champ;        // the field's name in the declaration table
  const char16_t* Description;  // DeclOption
  bool Sensible;
};

struct TMarqueursOptions {
  const char16_t* NomOptions = nullptr;  // DeclNomOptions; none for a nested group
  std::vector<TDeclOption> Options;
  // The marker of a field, or none.
  const TDeclOption* Option(std::u16string_view AChamp) const;
};

bool EnregistrerMarqueursOptions(PTypeInfo AType, TMarqueursOptions AMarqueurs);
// The markers of a record type, or none.
const TMarqueursOptions* MarqueursOptions(PTypeInfo AType);

#define SV_DEPAREN_OPTION(...) __VA_ARGS__
#define SV_APPLIQUER_OPTION(M, args) M args
#define SV_DECL_OPTION_I(T, f, d, ...) \
  ::TDeclOption{(static_cast<void>(offsetof(T, f)), u"" #f), d, sizeof(#__VA_ARGS__) > 1},
#define SV_DECL_OPTION(T, p) SV_APPLIQUER_OPTION(SV_DECL_OPTION_I, (T, SV_DEPAREN_OPTION p))
#define SV_CONCAT_OPTION_(a, b) a##b
#define SV_CONCAT_OPTION(a, b) SV_CONCAT_OPTION_(a, b)
#define DECLARE_OPTIONS(T, ANomOptions, ...)                                                             \
  static const bool SV_CONCAT_OPTION(sv_marqueurs_options_, __COUNTER__) = ::EnregistrerMarqueursOptions( \
      ::TypeInfo<T>(), ::TMarqueursOptions{ANomOptions, {SV_FOR_EACH(SV_DECL_OPTION, T, __VA_ARGS__)}});
