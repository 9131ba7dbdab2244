#include "foundation/attente/AttenteRetourAsynchrone.h"

#include <atomic>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/FenetresDesactivees.h"
#include "platform/vcl/controles/Form.h"

RESOURCESTRING(ImplAttenteRetourAsynchrone_RS_Interrompue, u"Le traitement a été interrompu.");
RESOURCESTRING(ImplAttenteRetourAsynchrone_RS_FermetureApplication, u"Fermeture de l'application en cours");

namespace {

class TAttenteRetourAsynchrone : public TObjetInterfacable, public IAttenteRetourAsynchrone {
  DECLARE_CLASS(TAttenteRetourAsynchrone, TObjetInterfacable)
  INTERFACES(TAttenteRetourAsynchrone, TObjetInterfacable, IAttenteRetourAsynchrone)

 public:
  TAttenteRetourAsynchrone() : TObjetInterfacable(true) {}

  // Only the active window takes input while the reply is awaited.
  void DesactiverFenetres(bool ADesactiver) override {
    if (ADesactiver) FFenetres.Desactiver(TCustomForm::ActiveForm());
    else FFenetres.Reactiver();
  }

  void Attendre() override {
    if (FInterrompu.load()) throw EAbort(ImplAttenteRetourAsynchrone_RS_Interrompue);
    TApplication* application = TApplication::Instance();
    if (application == nullptr || application->Terminated()) {
      throw EAbort(ImplAttenteRetourAsynchrone_RS_FermetureApplication);
    }
    application->HandleMessage();
  }

  void Reveiller() override {
    // An empty call queued to the loop ends its wait.
    TApplication::PosterAppel([] {});
  }

  void Interrompre() override {
    FInterrompu.store(true);
    Reveiller();
  }

  // The class is known to this file only: its objects are reached through Ref alone.
  ~TAttenteRetourAsynchrone() override = default;

 private:
  std::atomic<bool> FInterrompu{false};
  TFenetresDesactivees FFenetres;
};

}  // namespace

Ref<IAttenteRetourAsynchrone> CreerAttenteRetourAsynchrone() {
  return Ref<IAttenteRetourAsynchrone>(Creer<TAttenteRetourAsynchrone>());
}
