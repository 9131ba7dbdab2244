#pragma once
// The two commands of the main window's "Internet" menu: the user's mail settings and the
// messaging profiles. Their screens sit above the window's library: the program gives them at
// start-up; an item whose command was not given stays disabled. Main thread only.
#include <functional>

struct TCommandesInternet {
  std::function<void()> MessagerieElectronique;
  // Run once the supervisor passed the window's rights check.
  std::function<void()> GererProfilsMessagerie;
};

TCommandesInternet& CommandesInternet();
