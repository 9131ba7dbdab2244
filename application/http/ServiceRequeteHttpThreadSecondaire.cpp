/*
 * Ties an HTTP request thread to the service that waits for it. Construction creates and starts
 * the thread, then gives it to the base class; when the base calls Terminer, the stored answer and
 * error go to TraiterReponse.
 */
#include "application/http/ServiceRequeteHttpThreadSecondaire.h"

TServiceRequeteHttpThreadSecondaire::TServiceRequeteHttpThreadSecondaire(String AUrl, TBytes ARequete, String AEntetes,
                                                                         String AMethode)
    : TServiceTraitementLongBloquantThreadSecondaire(
          Lancer(std::move(AUrl), std::move(ARequete), std::move(AEntetes), std::move(AMethode))) {}

// Static because it runs to compute the base class's argument, before this object exists.
std::shared_ptr<TThreadRequeteHttp> TServiceRequeteHttpThreadSecondaire::Lancer(String AUrl, TBytes ARequete,
                                                                                String AEntetes, String AMethode) {
  auto thread = std::make_shared<TThreadRequeteHttp>(std::move(AUrl), std::move(ARequete), std::move(AEntetes),
                                                     std::move(AMethode));
  thread->Demarrer();
  return thread;
}

void TServiceRequeteHttpThreadSecondaire::Terminer() {
  // The cast holds because Lancer is what supplied the base with its thread, always of this type.
  auto* thread = static_cast<TThreadRequeteHttp*>(Thread());
  TraiterReponse(thread->Reponse(), thread->TypeMimeReponse(), thread->ExceptionARedeclencher());
}
