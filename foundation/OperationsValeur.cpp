/*
 * Describes values handled as plain bytes, of which only the size is known, hence the strictest
 * standard alignment. The functions capture nothing and read the size from the descriptor passed
 * in.
 */
#include "foundation/OperationsValeur.h"

#include <cstring>

TOperationsValeur OperationsOctets(std::size_t ATaille) {
  return TOperationsValeur{
      ATaille,
      alignof(std::max_align_t),
      [](const TOperationsValeur& o, void* a) { std::memset(a, 0, o.Taille); },
      [](const TOperationsValeur&, void*) {},
      [](const TOperationsValeur& o, const void* s, void* d) {
        if (s != d) std::memmove(d, s, o.Taille);
      },
      [](const TOperationsValeur& o, void* a) { std::memset(a, 0, o.Taille); },
  };
}
