#pragma once
// Fields kept up to date from routines of a list screen: a sort rank written into an integer field
// of every article (optionally in tree order through a parent field), and a computed Boolean
// written into a Boolean field (optionally parents before children). Both write through the
// table's Modifier, so indexes on those fields follow.
#include "foundation/objets/Interface.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "store/tables/CustomXi.h"

struct IChampTri : IInterface {
  DECLARE_IID(IChampTri, "{B2AA5DAD-EEF1-4960-BDFF-1587D550BBC6}")
  // Writes every article's rank, when the order changed.
  virtual void MettreAJour() = 0;
};

struct IMajChampBool : IInterface {
  DECLARE_IID(IMajChampBool, "{E91F686F-54AF-44E2-A6E2-406450699C37}")
  // Writes every article's value, where it changed.
  virtual void MettreAJour() = 0;
};

// The order of two records: negative, 0 or positive.
using TComparaisonChampTri = Integer (*)(void* AData, const void* A, const void* B);
// The value of the Boolean for an article number.
using TPredicatChampBool = bool (*)(void* AData, Cardinal ANumero);

// Raise EExceptionErreurCreationIndex when a field is absent or of the wrong type (rank: signed
// 32-bit; parent: unsigned 32-bit; Boolean: bool).
Ref<IChampTri> CreerChampTri(TCustomXi* ATable, std::u16string_view AChampRang, TComparaisonChampTri AComparaison,
                             void* AData);
Ref<IChampTri> CreerChampTriAvecParente(TCustomXi* ATable, std::u16string_view AChampRang,
                                        std::u16string_view AChampParent, TComparaisonChampTri AComparaison, void* AData);
Ref<IMajChampBool> CreerCalculChampBool(TCustomXi* ATable, std::u16string_view AChampBool, TPredicatChampBool APredicat,
                                        void* AData);
Ref<IMajChampBool> CreerCalculChampBoolAvecParente(TCustomXi* ATable, std::u16string_view AChampBool,
                                                   std::u16string_view AChampParent, TPredicatChampBool APredicat,
                                                   void* AData);
