#pragma once
// TServiceRapportErreur: posts one error report on a secondary thread; once the thread has ended
// it leaves the application services and drops the answer and any error.
#include "foundation/serialisation/Version.h"
#include "application/http/ServiceRequeteHttpThreadSecondaire.h"

class TServiceRapportErreur : public TServiceRequeteHttpThreadSecondaire {
  DECLARE_CLASS(TServiceRapportErreur, TServiceRequeteHttpThreadSecondaire)

 public:
  // The header of a report's body.
  static String EnteteContenu();

  // Starts the POST of ADocument to AUrl at once; Demarrer registers the service.
  TServiceRapportErreur(const String& AUrl, TBytes ADocument, String ANomProduit, String ANomComposant,
                        String APaysDistrib, TypeVersion AVersion, String AAdresseErreur);

  const String& NomProduit() const { return FNomProduit; }
  const String& NomComposant() const { return FNomComposant; }
  const String& PaysDistrib() const { return FPaysDistrib; }
  const TypeVersion& Version() const { return FVersion; }
  const String& AdresseErreur() const { return FAdresseErreur; }

 protected:
  void TraiterReponse(const TBytes& AReponse, const String& ATypeMime, Exception* AException) override;

 private:
  String FNomProduit;
  String FNomComposant;
  String FPaysDistrib;
  TypeVersion FVersion;
  String FAdresseErreur;
};
