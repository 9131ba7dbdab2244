#pragma once
// The one resolver of host names of the internet access test and of the proxy discovery: the
// system's (getaddrinfo) unless the program or a test installs its own. Any thread.
#include <functional>
#include <string>

struct TResolutionNom {
  bool Resolu = false;
  std::string Adresse;  // the first address, as text, when resolved
  int CodeErreur = 0;   // the resolver's code when not
  std::string Message;  // its text when not
};

using TResolveurNoms = std::function<TResolutionNom(const std::string& AHote)>;

// Installs a resolver in place of the system's; an empty one puts the system's back.
void WinHttpDefinirResolveur(TResolveurNoms AResolveur);
TResolutionNom WinHttpResoudreNom(const std::string& AHote);
