/*
 * Holds one TFabriqueMenuAssistance in a function-local static, built on first use and replaced by
 * each DefinirFabriqueMenuAssistance.
 */
#include "admin/principale/CommandesAssistance.h"

namespace {

TFabriqueMenuAssistance& Fabrique() {
  static TFabriqueMenuAssistance fabrique;
  return fabrique;
}

}  // namespace

void DefinirFabriqueMenuAssistance(TFabriqueMenuAssistance AFabrique) { Fabrique() = std::move(AFabrique); }

const TFabriqueMenuAssistance& FabriqueMenuAssistance() { return Fabrique(); }
