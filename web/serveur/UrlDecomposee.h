#pragma once
// TypeUrlDecomposee: an URL split into its parts (the parts keep their escapes).
#include "foundation/support/Exception.h"
#include "foundation/support/Types.h"

// "Échec de la requête http (0x%0:.8x) : %1:s"
class EExceptionWinhttp : public Exception {
  DECLARE_EXCEPTION_MEMBERS(EExceptionWinhttp, Exception)
 public:
  EExceptionWinhttp(Cardinal ACode, const String& ATexte);
  Cardinal Code = 0;
};

struct TypeUrlDecomposee {
  bool Https = false;
  String Protocole;
  String NomServeur;
  Word PortTcp = 0;
  String Identifiant;
  String MotDePasse;
  String ParamUrl;   // the path
  String ExtraInfo;  // the query with its leading "?"

  // Raise EExceptionWinhttp for an URL that is not an absolute http or https URL.
  static void SetUrlComplete(TypeUrlDecomposee& AUrl, const String& AUrlComplete);
  static String GetUrlComplete(const TypeUrlDecomposee& AUrl);
};
