#pragma once
// TServiceRequeteHttpThreadSecondaire: sends one HTTP request on a secondary thread and hands the
// answer to TraiterReponse on the main thread, at idle.
#include "application/http/ThreadRequeteHttp.h"
#include "application/services/ServiceTraitementLongBloquantThreadSecondaire.h"

class TServiceRequeteHttpThreadSecondaire : public TServiceTraitementLongBloquantThreadSecondaire {
  DECLARE_CLASS(TServiceRequeteHttpThreadSecondaire, TServiceTraitementLongBloquantThreadSecondaire)

 public:
  // Starts the request at once; Demarrer registers the service that waits for its answer.
  TServiceRequeteHttpThreadSecondaire(String AUrl, TBytes ARequete, String AEntetes, String AMethode);

 protected:
  void Terminer() override;
  // The body and content type received (empty when nothing was), and the error of the request:
  // its status text when the status is not 200; none on success. AException lives for the call.
  virtual void TraiterReponse(const TBytes& AReponse, const String& ATypeMime, Exception* AException) = 0;

 private:
  static std::shared_ptr<TThreadRequeteHttp> Lancer(String AUrl, TBytes ARequete, String AEntetes, String AMethode);
};
