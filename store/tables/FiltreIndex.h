#pragma once
// Which articles a comparison index holds, and how: the filter routine of an index gives, for a
// record, whether it is left out, indexed under a unique key or indexed with duplicates allowed.
#include <memory>

#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"

enum TypeModeIndexation : Byte { modeNonIndexe = 0, modeUnique = 1, modeNonUnique = 2 };

// The filter routine: its data, then the record.
using TFonctionFiltreIndex = TypeModeIndexation (*)(const void* AFiltreData, const void* ARecord);

// The declared indexes: every article unique, or every article with duplicates allowed.
struct TAuxDeclIndex {
  static TypeModeIndexation DeclIndexUnique(const void* AFiltreData, const void* ARecord) { return modeUnique; }
  static TypeModeIndexation DeclIndexNonUnique(const void* AFiltreData, const void* ARecord) { return modeNonUnique; }
};

// The mode of an article from a Boolean field of its record: FVals[0] when false, FVals[1] when true.
class TFiltreChampBool : public TObject {
  DECLARE_CLASS(TFiltreChampBool, TObject)

 public:
  TFiltreChampBool(Integer AOffset, TypeModeIndexation ASiFaux, TypeModeIndexation ASiVrai)
      : FOffset(AOffset), FVals{ASiFaux, ASiVrai} {}
  static TypeModeIndexation Filtrer(const void* AFiltreData, const void* ARecord) {
    const auto* f = static_cast<const TFiltreChampBool*>(AFiltreData);
    return f->FVals[(static_cast<const Byte*>(ARecord)[f->FOffset] & 0x7F) != 0 ? 1 : 0];
  }
  Integer Offset() const { return FOffset; }
  TypeModeIndexation ModeSi(bool AValeur) const { return FVals[AValeur ? 1 : 0]; }

 private:
  Integer FOffset;
  TypeModeIndexation FVals[2];
};

// What an index is given to choose its articles: the routine, its data and the object the index
// will own (the filter object, none for a declared index).
struct TDeclarationFiltreIndex {
  TFonctionFiltreIndex Filtre = nullptr;
  const void* FiltreData = nullptr;
  std::unique_ptr<TObject> ObjetFiltre;
};
