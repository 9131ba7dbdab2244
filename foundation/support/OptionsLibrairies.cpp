/*
 * Creates the shared record on the first call; callers change it through the reference.
 */
#include "foundation/support/OptionsLibrairies.h"

TypeOptionsLibrairies& OptionsLibrairies() {
  static TypeOptionsLibrairies options;
  return options;
}
