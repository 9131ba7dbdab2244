#pragma once
// TAllocationsEnTas: while it lives, the allocator serves blocks up to 32 MiB from its heap and
// keeps what is freed at the top of it, instead of mapping each block over 128 KiB afresh (its
// pages faulted in and zeroed again) and unmapping it when freed. A long load that makes and frees
// many large temporary buffers (sort keys, merge buffers, batches of entries) then reuses their
// pages: at start on a base of a million users, about a quarter fewer page faults and some 5 %
// less processor time. Its destructor puts the allocator's default thresholds back; what the heap
// kept goes back to the system at the next giving back (TRestitutionMemoire, malloc_trim).
// On one thread at a time, not nested.
class TAllocationsEnTas {
 public:
  TAllocationsEnTas();
  ~TAllocationsEnTas();
  TAllocationsEnTas(const TAllocationsEnTas&) = delete;
  TAllocationsEnTas& operator=(const TAllocationsEnTas&) = delete;
};
