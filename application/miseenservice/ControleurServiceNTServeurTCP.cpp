/*
 * Blocks the activation of a server by throwing from its activation query event. The constructor
 * subscribes SurQueryActivation and the destructor withdraws it, so the guard acts exactly as long
 * as it lives.
 */
#include "application/miseenservice/ControleurServiceNTServeurTCP.h"

#include "application/servicent/ServiceNTKelvane.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(ControleurServiceNTServeurTCP_RS_ServiceNTPresent,
               u"Un service NT est déclaré pour ce Serveur. Démarrer le Service NT !");

TControleurServiceNTServeurTCP::TControleurServiceNTServeurTCP(TGestionnaireInvocateursMultiples& AEvenementsServeur,
                                                               TEtatService AEtat)
    : FEvenements(AEvenementsServeur), FEtat(std::move(AEtat)) {
  // Each missing function is replaced separately, so a caller may supply just one. This comes
  // before the subscription because calling an empty std::function throws std::bad_function_call.
  if (!FEtat.EstLance) FEtat.EstLance = [] { return TSingletonServiceNTKelvane::EstLance(); };
  if (!FEtat.EstInstalle) FEtat.EstInstalle = [] { return TSingletonServiceNTKelvane::EstInstalle(); };
  FEvenements.GetInvocateur<TEvenementQueryActivation>()->AjouterAbonne(
      TEvenementQueryActivation::De<&TControleurServiceNTServeurTCP::SurQueryActivation>(this));
}

TControleurServiceNTServeurTCP::~TControleurServiceNTServeurTCP() {
  // The delegate is built from the same method and object as in the constructor, to designate that
  // subscription.
  FEvenements.GetInvocateur<TEvenementQueryActivation>()->RetirerAbonne(
      TEvenementQueryActivation::De<&TControleurServiceNTServeurTCP::SurQueryActivation>(this));
}

void TControleurServiceNTServeurTCP::SurQueryActivation(const TEvenementQueryActivation_Marque*,
                                                        TypeContexteActivation&) {
  // EstInstalle is asked only when the program does not run as the service. Running as the
  // service, or with none installed, the activation goes on and its context is left untouched.
  if (!FEtat.EstLance() && FEtat.EstInstalle())
    throw EErreurMiseEnServiceServiceNTPresent(String(), ControleurServiceNTServeurTCP_RS_ServiceNTPresent.Texte());
}
