/*
 * Numbers storages atomically from 1; 0 stays the empty slot's generation.
 */
#include "application/services/StockageParThreadEnCache.h"

#include <atomic>

UInt64 NouvelleGenerationStockage() {
  static std::atomic<UInt64> generation{0};
  return ++generation;
}
