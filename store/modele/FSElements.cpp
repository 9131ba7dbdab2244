/*
 * Provides the single descriptor of the elements format, whose parent is the full format, and
 * registers the IFSElements interface at start-up.
 */
#include "store/modele/FSElements.h"

#include "foundation/support/Exception.h"
#include "foundation/serialisation/Formatter.h"
#include "foundation/objets/MetaInfo.h"
#include "foundation/support/Stream.h"

namespace {
class TFSElementsConcret final : public TFSElements {
 public:
  constexpr TFSElementsConcret(const char16_t* ANom, TypeClasseFormatSerialisation AParent) : TFSElements(ANom, AParent) {}
};

[[maybe_unused]] const bool gDeclarationIFSElements = (TSingletonMetaInfo::GetMetaInfo<IFSElements>(), true);
}  // namespace

TypeClasseFormatSerialisation TFSElements::Classe() {
  // Built on the first call; later calls return the same address.
  static const TFSElementsConcret classe(u"TFSElements", TFSTout::Classe());
  return &classe;
}
