#pragma once
// The main thread, recorded when the program starts: program logic runs there.
#include <thread>

std::thread::id MainThreadId();
bool EstThreadPrincipal();
// Names the calling thread as the main one (the program's start does it; tests may too).
void DefinirThreadPrincipal();
