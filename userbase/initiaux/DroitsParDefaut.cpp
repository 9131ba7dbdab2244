#include "userbase/initiaux/DroitsParDefaut.h"

#include <initializer_list>
#include <utility>

namespace {

using Intervalles = std::initializer_list<std::pair<int, int>>;

TByteDynArray Ensemble(Intervalles AIntervalles) {
  TByteDynArray octets(TailleEnsembleDroits, 0);
  for (const auto& [debut, fin] : AIntervalles)
    for (int n = debut; n <= fin; ++n) octets[n / 8] = static_cast<Byte>(octets[n / 8] | (1u << (n % 8)));
  return octets;
}

}  // namespace

TByteDynArray EnsembleDroitsParDefaut(TypeGenreAutorisation AAutorisation) {
  switch (AAutorisation) {
    case GA_Admin:
      return Ensemble({{1, 255}});
    case GA_Modif:
      return Ensemble({{1, 33}, {38, 40}, {42, 65}, {67, 71}, {73, 73}, {150, 153}});
    case GA_ModifRestreinte:
    case GA_Consult:
      return Ensemble({{50, 55}, {62, 65}, {67, 71}, {100, 103}});
  }
  return Ensemble({});
}

TypeDroitsGenreClientMetier DroitsParDefautNiveau(TypeGenreAutorisation AAutorisation) {
  TypeDroitsGenreClientMetier droits{};
  droits[GCM_QUILLO] = EnsembleDroitsParDefaut(AAutorisation);
  droits[GCM_VIESCOLAIRE].clear();
  return droits;
}
