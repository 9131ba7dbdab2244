#pragma once
// The middle value of the times a case measured.
#include <algorithm>
#include <vector>

namespace banc {

// The middle value of times in ms (the upper one of an even count); 0 for none.
inline double Mediane(std::vector<double> ADurees) {
  if (ADurees.empty())
    return 0;
  std::nth_element(ADurees.begin(), ADurees.begin() + ADurees.size() / 2, ADurees.end());
  return ADurees[ADurees.size() / 2];
}

}  // namespace banc
