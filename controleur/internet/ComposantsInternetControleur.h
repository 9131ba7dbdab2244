#pragma once
// The controller's update client, registered for its start-up under
// "TClientSvcMajGraphiquePrincipal": the low-level client on "config.xcfg" of the versioned
// application folder (the settings list's file of that level), with the controller's defaults,
// asking before an update stop outside service mode; wrapped in the main client, which in service
// mode answers automatic questions yes; both show their questions in the skinned windows of
// internet/majclient/ecrans. Start-up publishes it under IClientSvcMaj and
// IClientSvcMajPrincipal. Also installs the administration tool's proxy hook
// (application/outils/ReinitialisationProxy.h) over the process's HTTP sessions, and the
// application of the proxy settings that the internet-access check found and the user accepted
// (ApplicationProxyTrouve, internet/acces/VerificationAccesInternet.h): the administration tool's
// request holding them alone, run over the main window. Main thread.

void EnregistrerComposantsInternetControleur();
