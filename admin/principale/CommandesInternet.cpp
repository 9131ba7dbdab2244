/*
 * Keeps the one shared command set, made empty on first call.
 */
#include "admin/principale/CommandesInternet.h"

TCommandesInternet& CommandesInternet() {
  static TCommandesInternet commandes;
  return commandes;
}
