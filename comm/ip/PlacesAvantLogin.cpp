/*
 * Keeps two maps in step, identifier to key and key to count, so that a place can be freed from
 * its identifier alone.
 */
#include "comm/ip/PlacesAvantLogin.h"

template <class TCle>
void TPlacesAvantLoginDe<TCle>::Compter(Integer AIdent, TCle ACle) {
  // A repeated identifier keeps its first key, even if another is given.
  if (FCles.emplace(AIdent, ACle).second) ++FParCle[ACle];
}

template <class TCle>
void TPlacesAvantLoginDe<TCle>::Liberer(Integer AIdent) {
  const auto it = FCles.find(AIdent);
  if (it == FCles.end()) return;
  const auto compte = FParCle.find(it->second);
  if (compte != FParCle.end() && --compte->second == 0) FParCle.erase(compte);
  FCles.erase(it);
}

template <class TCle>
void TPlacesAvantLoginDe<TCle>::Vider() {
  FCles.clear();
  FParCle.clear();
}

template <class TCle>
Cardinal TPlacesAvantLoginDe<TCle>::DeLAdresse(TCle ACle) const {
  const auto it = FParCle.find(ACle);
  return it == FParCle.end() ? 0 : it->second;
}

// The member bodies are visible only here, so each key type needs its instantiation.
template class TPlacesAvantLoginDe<in_addr_t>;
template class TPlacesAvantLoginDe<UInt64>;
