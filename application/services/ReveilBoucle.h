#pragma once
// Wakes the main loop from any thread, so that its idle cycle runs again (a secondary thread
// whose work has ended, for instance). The loop installs the way to do it; without a loop it
// does nothing.
#include <functional>

void ReveillerBouclePrincipale();
// Answers the former one.
std::function<void()> DefinirReveilBouclePrincipale(std::function<void()> AReveil);
