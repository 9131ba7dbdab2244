#pragma once
// The order in which a case looks its keys up: 0 .. n-1 shuffled, the same at every run and on
// both sides of a comparison. Lookups made in it reach the records neither in key order nor in the
// order they were created, as a server's requests do: a walk in order would find each record
// beside the last one in the caches.
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <random>
#include <vector>

inline std::vector<std::size_t> OrdreMelange(std::size_t AN) {
  std::vector<std::size_t> ordre(AN);
  std::iota(ordre.begin(), ordre.end(), std::size_t{0});
  std::shuffle(ordre.begin(), ordre.end(), std::mt19937(20261214));
  return ordre;
}
