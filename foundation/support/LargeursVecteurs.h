#pragma once
// A function written over the compiler's vector types, compiled once for each register width an
// x86-64 processor may have (16, 32 or 64 bytes: the base instructions, the x86-64-v3 level with
// AVX2, the x86-64-v4 level with AVX-512), the widest this processor runs chosen when the program
// is loaded. The helpers it calls must be inlined to be compiled for each width. Elsewhere,
// compiled once.
#if defined(__x86_64__) && defined(__GNUC__)
#define SOLVARA_LARGEURS_VECTEURS __attribute__((target_clones("default", "arch=x86-64-v3", "arch=x86-64-v4")))
#else
#define SOLVARA_LARGEURS_VECTEURS
#endif
