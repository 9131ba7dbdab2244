#pragma once
// The C library allocator's setting for a long-running process that holds large tables.
#include <malloc.h>

// From now on, blocks of 128 KB and more always come from their own mappings and go back to the
// system when freed. The C library otherwise raises that threshold after large blocks are freed:
// later large arrays then come from the heap, which fragments, and are copied instead of
// remapped as they grow. Called first thing by the program (and by the benchmarks, which measure
// it so).
inline void FixerSeuilAllocationSysteme() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }
