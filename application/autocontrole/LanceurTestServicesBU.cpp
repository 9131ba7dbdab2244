/*
 * Copies a live user base through memory and runs the service checks on the copy. The export of
 * the live base is written to a stream, rewound and read back into a temporary pair, whose local
 * services are then handed to the test case. The order matters: notifications are silenced before
 * the copy is filled, and the copy outlives everything that points into it.
 */
#include "application/autocontrole/LanceurTestServicesBU.h"

#include "application/autocontrole/TestServicesBaseUtilisateurs.h"
#include "comm/proxies/ListeProxies.h"
#include "comm/serveur/Serveur.h"
#include "foundation/serialisation/BinaryFormatterWithSize.h"
#include "foundation/support/Encodage.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/notification/NotificationChangementsBU.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {

// The copy, freed network database first.
struct TCopieBase {
  std::unique_ptr<TBaseXiUTI> Base;
  std::unique_ptr<TNetBaseUTI> Net;
  // Members are destroyed in reverse order, which already frees Net first; the explicit reset
  // keeps that order if the declarations are moved.
  ~TCopieBase() { Net.reset(); }
};

}  // namespace

TBilanTests TLanceurTestServicesBU::Executer(IGestionNetBaseUtilisateurs& ABase, TTextStorage* ASortie,
                                             const TOptionsTestServicesBU& AOptions) {
  // Declared first, hence destroyed last: the silence and the suite below both hold pointers to
  // its tables or base.
  TCopieBase copie;
  ABase.CreerBasesTemporaires(copie.Base, copie.Net);
  // Silenced before anything reaches the copy's tables, its read included.
  TSilenceNotificationsBU silence({copie.Base->XiUtilisateurs(), copie.Base->XiGroupes(), copie.Base->XiAffectations(),
                                   copie.Base->XiServeursDonnees(), copie.Base->XiServeursSecondaires()});
  {
    TMemoryStream flux;
    ABase.ExporterVersFlux(&flux, false);
    // The export leaves the position at the end, so the read needs it back at the start.
    flux.Seek(0, TSeekOrigin::soBeginning);
    auto formateur = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), &flux, false);
    copie.Net->LireBaseDepuisStream(formateur.get());
    copie.Net->LireEtats(formateur.get());
  }
  // Null when the local list is of another type. The preparation callback is then skipped and each
  // check that asks for a service ends as not implemented.
  auto* services = dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(copie.Net->GetListeProxiesLocale().get()));
  if (AOptions.AvantTests && services) AOptions.AvantTests(*copie.Base, *services);

  TContexteTestServicesBU contexte;
  contexte.Base = copie.Base.get();
  contexte.Services = services;
  contexte.Confirmer = AOptions.Confirmer;
  contexte.IdentConnexion = AOptions.IdentConnexion.value_or(IdentConnexionControleur);
  TSuiteTests suite;
  suite.Nom = kTestServicesBaseUtilisateurs;
  suite.Cas.push_back(std::make_unique<TTestServicesBaseUtilisateurs>(std::move(contexte)));
  return TLanceurTexteTests::Executer(suite, ASortie);
}
