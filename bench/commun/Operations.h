#pragma once
// What one iteration of a case does, for the shared main's growth lines and closing table (time
// per operation): the counter "ops". Without it an iteration counts as one operation.
#include <benchmark/benchmark.h>

#include <cstdint>

// AOperations operations per iteration (users loaded, lookups, cells painted...), also shown as
// items per second.
inline void CompterOperations(benchmark::State& AEtat, double AOperations) {
  AEtat.SetItemsProcessed(static_cast<int64_t>(static_cast<double>(AEtat.iterations()) * AOperations));
  AEtat.counters["ops"] = AOperations;
}

// AOctets bytes handled per iteration, each byte one operation, also shown as bytes per second.
inline void CompterOctets(benchmark::State& AEtat, double AOctets) {
  AEtat.SetBytesProcessed(static_cast<int64_t>(static_cast<double>(AEtat.iterations()) * AOctets));
  AEtat.counters["ops"] = AOctets;
}
