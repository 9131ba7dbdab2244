#pragma once
// The test of the proxy settings shown by the Windows-administration screen ("Tester la
// configuration"): access with those settings behind a wait window; without it, a search for
// settings that work (an administrator only), offered to the user; then the test page again with
// the shown settings, and the verdict. Its messages go through the message stack. Main thread.
#include <functional>

#include "foundation/support/InfoProxyHttp.h"

// Found settings the user accepted: the screen shows them and writes them as the machine's
// default (type 0: the machine's default stays, the screen shows it again).
using TAppliquerProxyTrouve = std::function<void(const TypeInfoProxyHttp& AInfoProxy)>;

// AAvecTrace (Ctrl and Alt held at the click): "TestParametresInternet.log" is written and opened
// with the desktop's opener at the end. Raises nothing: a failure is shown.
void TesterParametresAffiches(const TypeInfoProxyHttp& AInfoProxy, bool AAdministrateur, bool AAvecTrace,
                              const TAppliquerProxyTrouve& AAppliquer);
