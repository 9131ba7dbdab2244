/*
 * Adapts an IAttenteRetourAsynchrone to the wait interface of the launcher, so that each step of
 * its wait runs a round of the main loop.
 */
#include "foundation/attente/ExecutionAttendue.h"

namespace {

class TAttenteExecution : public IAttenteExecution {
 public:
  explicit TAttenteExecution(Ref<IAttenteRetourAsynchrone> AAttente) : FAttente(std::move(AAttente)) {}

  void DesactiverFenetres(bool ADesactiver) override {
    try {
      FAttente->DesactiverFenetres(ADesactiver);
    } catch (...) {
      // The windows stay as they are; the wait goes on or ends as it would.
    }
  }
  // An EAbort raised by Attendre is deliberately let through here: it is what ends the wait.
  void Etape() override { FAttente->Attendre(); }
  void Reveiller() override { FAttente->Reveiller(); }

 private:
  Ref<IAttenteRetourAsynchrone> FAttente;
};

}  // namespace

std::unique_ptr<IAttenteExecution> AttenteExecution(Ref<IAttenteRetourAsynchrone> AAttente) {
  return std::make_unique<TAttenteExecution>(std::move(AAttente));
}

bool ExecuterEtAttendre(const TCommande& ACommande, int ADelaiMs, int& ACodeSortie,
                        const Ref<IAttenteRetourAsynchrone>& AAttente) {
  // The typed null selects the launcher's overload, which then waits without a wait object.
  if (!AAttente) return ExecuterEtAttendre(ACommande, ADelaiMs, ACodeSortie, static_cast<IAttenteExecution*>(nullptr));
  const std::unique_ptr<IAttenteExecution> attente = AttenteExecution(AAttente);
  // Only a raw pointer is passed, so attente must live until the call returns.
  return ExecuterEtAttendre(ACommande, ADelaiMs, ACodeSortie, attente.get());
}
