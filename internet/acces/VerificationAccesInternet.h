#pragma once
// The check of the internet access before an exchange with the maker's services: the access test
// over the process-wide session behind a wait window, its outcome in the program's messages, and,
// when the user accepts proxy settings that the search found, their application. Main thread.
#include <functional>

#include "internet/http/SessionWinHttp.h"

class TWinControl;

// True when the internet is reached, or when the user accepted proxy settings found by the search.
bool VerifierAccesInternet(bool AAfficherSucces);

// How accepted settings (other than the machine's default configuration) are applied: the
// program installs the elevated administration run; without it they go to this process's
// sessions only (TSingletonSessionWinHttp::Reinitialiser).
using TApplicationProxyTrouve = std::function<void(const TypeInfoProxyHttp& AInfoProxy)>;
TApplicationProxyTrouve& ApplicationProxyTrouve();

// The left edge of AControle: AEcart, plus the right edge of AReference when given.
void PlacerControleADroiteDe(TWinControl* AControle, TWinControl* AReference, int AEcart);
// APanneau centred on AReference, or without one in its parent's client width (an odd difference
// loses its half unit toward zero).
void CentrerControleHorizontalement(TWinControl* APanneau, TWinControl* AReference);
