#pragma once
// The main thread, recorded when the program starts: program logic runs there.
#include <thread>

std::thread::id MainThreadId();
bool EstThreadPrincipal();
// Names the calling thread as the main one (the program's start does it; tests may too).
void DefinirThreadPrincipal();

// Stops the program with the place of a call made off the main thread by code that lives there.
[[noreturn]] void EchecThreadPrincipal(const char* AFichier, int ALigne);

// In debug builds, checks that the caller is on the main thread (classes whose header says they
// live there call it on entry); nothing in release builds.
#ifdef NDEBUG
#define VERIFIER_THREAD_PRINCIPAL() ((void)0)
#else
#define VERIFIER_THREAD_PRINCIPAL() (EstThreadPrincipal() ? (void)0 : EchecThreadPrincipal(__FILE__, __LINE__))
#endif
