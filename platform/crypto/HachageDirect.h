#pragma once
// (Our own, beside the provider calls.) The whole digest of bytes already in memory, in one call
// and without a hash object: no registry slot, no lock, the algorithm looked up once per process,
// so that many short digests made at once on several threads stay cheap. Any thread. Fails like
// the provider calls (false, with the calling thread's code and text).
#include <cstddef>

#include "platform/crypto/CryptoApi.h"

// The value of the algorithm's size (MD5 16, SHA-1 20, SHA-256 32 bytes) into AValeur, which has
// room for *ATaille bytes (ERROR_MORE_DATA and the size needed otherwise); *ATaille receives it.
bool CryptHacherTampon(ALG_ID AAlgorithme, const void* ADonnees, std::size_t ALongueur, BYTE* AValeur, DWORD* ATaille);
