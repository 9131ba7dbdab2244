/*
 * Raises the process's descriptor limit and returns the soft one in force: 0 when it can't be
 * read, UINT64_MAX when it is infinite.
 */
#include "platform/net/LimiteDescripteurs.h"

#include <sys/resource.h>

std::uint64_t ReleverLimiteDescripteurs() {
  rlimit limite{};
  if (getrlimit(RLIMIT_NOFILE, &limite) != 0) return 0;
  if (limite.rlim_cur < limite.rlim_max) {
    rlimit relevee = limite;
    relevee.rlim_cur = limite.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &relevee) == 0) limite = relevee;
  }
  return limite.rlim_cur == RLIM_INFINITY ? UINT64_MAX : static_cast<std::uint64_t>(limite.rlim_cur);
}
