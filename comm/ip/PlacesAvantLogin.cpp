#include "comm/ip/PlacesAvantLogin.h"

void TPlacesAvantLogin::Compter(Integer AIdent, in_addr_t AAdresse) {
  if (FAdresses.emplace(AIdent, AAdresse).second) ++FParAdresse[AAdresse];
}

void TPlacesAvantLogin::Liberer(Integer AIdent) {
  const auto it = FAdresses.find(AIdent);
  if (it == FAdresses.end()) return;
  const auto compte = FParAdresse.find(it->second);
  if (compte != FParAdresse.end() && --compte->second == 0) FParAdresse.erase(compte);
  FAdresses.erase(it);
}

void TPlacesAvantLogin::Vider() {
  FAdresses.clear();
  FParAdresse.clear();
}

Cardinal TPlacesAvantLogin::DeLAdresse(in_addr_t AAdresse) const {
  const auto it = FParAdresse.find(AAdresse);
  return it == FParAdresse.end() ? 0 : it->second;
}
