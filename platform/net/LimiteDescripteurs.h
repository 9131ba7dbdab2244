#pragma once
// The descriptors this process may open: the soft limit raised to the hard one at start (a service
// manager often leaves the soft one at 1024, which a few addresses can fill with connections).
#include <cstdint>

// Raises the soft RLIMIT_NOFILE to the hard one; the soft limit in force afterwards.
std::uint64_t ReleverLimiteDescripteurs();
