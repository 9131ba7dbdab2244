/*
 * Holds one shared options object, built on first call and modifiable through the reference.
 */
#include "foundation/OptionsLibrairies.h"

TypeOptionsLibrairies& OptionsLibrairies() {
  static TypeOptionsLibrairies options;
  return options;
}
