#pragma once
// The programs a case starts (the built controller, slapd): one that is not there fails the case
// with its path named, never with what its absence then breaks further on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

namespace banc {

// "missing program: <path>" for the first of AProgrammes that cannot be run, empty when all can.
inline std::string ProgrammeManquant(std::initializer_list<std::string> AProgrammes) {
  for (const std::string& p : AProgrammes)
    if (::access(p.c_str(), X_OK) != 0) return "missing program: " + p;
  return std::string();
}

// Fails the case AEtat when one of AProgrammes is missing; true when all are there.
inline bool ProgrammesPresents(benchmark::State& AEtat, std::initializer_list<std::string> AProgrammes) {
  const std::string manquant = ProgrammeManquant(AProgrammes);
  if (!manquant.empty()) AEtat.SkipWithError(manquant.c_str());
  return manquant.empty();
}

}  // namespace banc
