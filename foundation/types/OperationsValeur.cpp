/*
 * Builds the two kinds of operation table whose size or type is known only at run time: plain
 * bytes, and values of a described type. The lambdas capture nothing, so each one reads its size
 * or its description back from the table it is called with.
 */
#include "foundation/types/OperationsValeur.h"

#include <cstring>

#include "foundation/types/TypeInfo.h"

TOperationsValeur OperationsOctets(std::size_t ATaille) {
  return TOperationsValeur{
      ATaille,
      alignof(std::max_align_t),
      nullptr,
      [](const TOperationsValeur& o, void* a) { std::memset(a, 0, o.Taille); },
      [](const TOperationsValeur&, void*) {},
      [](const TOperationsValeur& o, const void* s, void* d) {
        if (s != d) std::memmove(d, s, o.Taille);
      },
      [](const TOperationsValeur& o, void* a) { std::memset(a, 0, o.Taille); },
  };
}

namespace {
// Meant for tables made by OperationsDeType: the byte table leaves Contexte null.
const TTypeInfo* type(const TOperationsValeur& o) { return static_cast<const TTypeInfo*>(o.Contexte); }
}  // namespace

TOperationsValeur OperationsDeType(const TTypeInfo* AType) {
  return TOperationsValeur{
      static_cast<std::size_t>(AType->Taille),
      static_cast<std::size_t>(AType->Alignement < 1 ? 1 : AType->Alignement),
      AType,
      [](const TOperationsValeur& o, void* a) { type(o)->Initialiser(a); },
      [](const TOperationsValeur& o, void* a) { type(o)->Finaliser(a); },
      [](const TOperationsValeur& o, const void* s, void* d) {
        // The description's Copier takes the destination first, the reverse of this table's order.
        if (s != d) type(o)->Copier(d, s);
      },
      [](const TOperationsValeur& o, void* a) { type(o)->Vider(a); },
  };
}
