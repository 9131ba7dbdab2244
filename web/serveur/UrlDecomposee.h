#pragma once
// TypeUrlDecomposee: an URL split into its parts (the parts keep their escapes), and
// EExceptionWinhttp, the failure of an HTTP client call.
#include "foundation/support/Exception.h"
#include "foundation/support/Types.h"

// "Échec de la requête http (0x%0:.8x) : %1:s"
class EExceptionWinhttp : public Exception {
  DECLARE_EXCEPTION_MEMBERS(EExceptionWinhttp, Exception)
 public:
  // The text of the code: the system's, else the client's own ("Erreur non précisée." for a code
  // it does not know); code 0 gives "Échec de la requête http".
  explicit EExceptionWinhttp(Cardinal ACode);
  EExceptionWinhttp(Cardinal ACode, const String& ATexte);
  Cardinal Code = 0;
};

struct TypeUrlDecomposee {
  bool Https = false;
  String Protocole;  // the scheme as written ("ftp" is kept); empty when the URL had none
  String NomServeur;
  Word PortTcp = 0;
  String Identifiant;
  String MotDePasse;
  String ParamUrl;   // the path
  String ExtraInfo;  // the query and fragment, from the first "?" or "#"

  // Any scheme is kept in Protocole, the rest read as http (https for "https"); false for a text
  // without a scheme or that cannot be split (the fields are then left as they were).
  bool TrySetUrlComplete(const String& AUrl);
  // http or https as Https says, the kept scheme put back in front.
  bool TryGetUrlComplete(String& AUrl) const;
  // "Authorization: Basic " and the credentials in base64 (ANSI bytes, a line break every 76
  // characters); empty without Identifiant.
  String AutentificationBasique() const;

  // The same, raising EExceptionWinhttp (invalid URL) on failure.
  static void SetUrlComplete(TypeUrlDecomposee& AUrl, const String& AUrlComplete);
  static String GetUrlComplete(const TypeUrlDecomposee& AUrl);
  // The URL of a request received by the HTTP server: only an absolute http or https URL is
  // taken; anything else raises EExceptionWinhttp with the reason.
  static void SetUrlRequeteHttp(TypeUrlDecomposee& AUrl, const String& AUrlComplete);
};
