/*
 * Collects verifiable objects and, when asked for the element in error, runs their checks and
 * gathers the failures into one error. Static initialisation connects the store's registration
 * interface and the Control key test to this code, so neither needs an explicit call.
 * Registrations then pass through the singleton to the service, which accepts only objects that
 * answer the verification interface.
 */
#include "application/verification/ServiceVerifiables.h"

#include "foundation/support/ResourceString.h"
#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Messages.h"
#include "store/fichier/Verification.h"
#include "store/tables/AgregationErreurs.h"

RESOURCESTRING(ServiceVerifiables_RS_Verifier, u"TServiceVerifiables.Verifier");

namespace {

// The network bases register their verification objects here.
class TInscriptionVerifiablesApplication : public IInscriptionVerifiables {
 public:
  bool Ajouter(IInterface* AVerifiable) override { return TSingletonVerifiables::Ajouter(AVerifiable); }
  bool Enlever(IInterface* AVerifiable) override { return TSingletonVerifiables::Enlever(AVerifiable); }
};

// The high bit of the key state means held down; the low bit, ignored here, is the toggle state.
bool ControleEnfonce() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

[[maybe_unused]] const bool Installation = [] {
  // Static because its address is handed out and must stay valid after this initialiser returns.
  static TInscriptionVerifiablesApplication inscription;
  SetInscriptionVerifiables(&inscription);
  SetSourceToucheControle(&ControleEnfonce);
  return true;
}();

}  // namespace

TServiceVerifiables::TServiceVerifiables() : TServiceInterfaces(new TStockageVerifiablesParThread(this), true) {}

bool TServiceVerifiables::Ajouter(IInterface* AInterface) {
  const Ref<IVerifiable> verifiable = Supports<IVerifiable>(AInterface);
  return verifiable && TServiceInterfaces::Ajouter(verifiable.get());
}

bool TServiceVerifiables::Enlever(IInterface* AInterface) {
  const Ref<IVerifiable> verifiable = Supports<IVerifiable>(AInterface);
  // Withdraws through the same interface as registration, so that the entry can be matched.
  return verifiable && TServiceInterfaces::Enlever(verifiable.get());
}

Ref<IResultat> TServiceVerifiables::ElementEnErreur() {
  Ref<IErreur> erreur;
  // Over a copy: a check may register or withdraw objects.
  const std::vector<Ref<IInterface>> objets = Liste()->Items();
  for (const Ref<IInterface>& objet : objets)
    if (const Ref<IVerifiable> verifiable = Supports<IVerifiable>(objet))
      AjouterErreurTexte(verifiable->Verifier(nullptr).get(), erreur, ServiceVerifiables_RS_Verifier.Texte());
  return erreur;
}

Ref<IServiceInterfaces> TSingletonVerifiables::CreerService() {
  Ref<IServiceInterfaces> service(Creer<TServiceVerifiables>());
  TServicesApplication::Ajouter(Supports<IServiceKelvane>(service).get(), dsiBouclePrincApp, psiEnDernier, false);
  return service;
}

IInvocateurMultiple<TypeProcSurErreurService>* TSingletonVerifiables::GetSurErreurService() {
  const Ref<IServiceInterfaces> service = ObtenirService();
  // A service of another class has no such event: the cast then yields null, and callers must test
  // the result.
  auto* objet = dynamic_cast<TServiceKelvaneAncienneFacon*>(service.get());
  return objet != nullptr ? objet->SurErreurService() : nullptr;
}
