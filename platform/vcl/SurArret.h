#pragma once
// What a stop of the program's loop (TApplication::Terminate, from any thread) runs on the main
// thread, from whichever loop runs then, however deep: one of the widget library's own too (a file
// dialog's exec), which the widget layer ends there, as our loops end at Terminated. One routine
// for the process; none: nothing. Main thread.
#include <functional>

// Installs ARoutine and answers the former one.
std::function<void()> DefinirSurArret(std::function<void()> ARoutine);
