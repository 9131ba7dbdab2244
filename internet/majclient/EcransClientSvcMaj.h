#pragma once
// IEcransClientSvcMaj: what the update client shows in windows of its own, given to the clients the
// program creates by the screens' library (internet/majclient/ecrans), so that this library
// needs no widget. A client without it asks nothing before an update stop and tells a blocking
// proxy by a plain message. Main thread only.
#include "foundation/objets/Interface.h"
#include "foundation/support/Types.h"

struct IEcransClientSvcMaj : IInterface {
  DECLARE_IID(IEcransClientSvcMaj, "{10706F1B-8D6D-4082-A874-91DC615F1469}")
  // An in-place entry runs: the program must not stop now.
  virtual bool SaisieEnCours() = 0;
  // Asks the user whether the service may stop the program for an update; False when the user
  // cancelled the installation.
  virtual bool ConfirmerArretPourMaj() = 0;
  // A modal window titled ATitre: the explanation, "Erreur : " and AMessageErreur, then the page
  // AContenuHtml (HTML shown without running a script nor loading anything).
  virtual void AfficherExplicationHtml(const String& ATitre, const String& AExplication, const String& AMessageErreur,
                                       const String& AContenuHtml) = 0;
};
