#pragma once
// TThreadRequeteHttp: one HTTP request run on a secondary thread. The response body and content
// type are kept whatever the status; a status other than 200 is raised (and so kept for the
// completion) as an error whose message is the status text.
#include <vector>

#include "application/services/ThreadTraitementLongBloquant.h"

using TBytes = std::vector<std::uint8_t>;

class TThreadRequeteHttp : public TThreadTraitementLongBloquant {
 public:
  // AEntetes: extra header lines separated by CR LF. Not started: call Demarrer.
  TThreadRequeteHttp(String AUrl, TBytes ARequete, String AEntetes, String AMethode);

  // Read once the work has ended.
  const TBytes& Reponse() const { return FReponse; }
  const String& TypeMimeReponse() const { return FTypeMimeReponse; }

 protected:
  void Executer() override;

 private:
  String FUrl;
  TBytes FRequete;
  String FEntetes;
  String FMethode;
  TBytes FReponse;
  String FTypeMimeReponse;
};
