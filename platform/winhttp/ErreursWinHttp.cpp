/*
 * Two independent lookup tables, one from curl's results to WinHTTP codes and one from those codes
 * to French messages, so that callers see Windows' numbers and wording although curl does the
 * transfer. Neither keeps state, and an unlisted input falls to the default branch.
 */
#include "platform/winhttp/ErreursWinHttp.h"

#include <curl/curl.h>

std::uint32_t WinHttpCodeDeCurl(int ACodeCurl) {
  switch (static_cast<CURLcode>(ACodeCurl)) {
    case CURLE_OK:
      return 0;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_WINHTTP_MEMOIRE_INSUFFISANTE;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_WINHTTP_TIMEOUT;
    case CURLE_URL_MALFORMAT:
      return ERROR_WINHTTP_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_WINHTTP_UNRECOGNIZED_SCHEME;
    // Server and proxy share one code, so the caller cannot tell from it which name failed to
    // resolve.
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_WINHTTP_NAME_NOT_RESOLVED;
    case CURLE_ABORTED_BY_CALLBACK:
      return ERROR_WINHTTP_OPERATION_CANCELLED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_WINHTTP_CANNOT_CONNECT;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    // A body cut short counts as a broken connection, not as an invalid answer.
    case CURLE_PARTIAL_FILE:
      return ERROR_WINHTTP_CONNECTION_ERROR;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
      return ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
    // An unknown authority and a name mismatch both arrive as this curl result, which is why the
    // text of 12045 speaks of both.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return ERROR_WINHTTP_SECURE_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_CIPHER:
      return ERROR_WINHTTP_SECURE_FAILURE;
    case CURLE_SSL_CERTPROBLEM:
      return ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY;
    // Unlisted results, CURLE_TOO_MANY_REDIRECTS for instance, end here, so a failure is never
    // reported as 0.
    default:
      return ERROR_WINHTTP_INTERNAL_ERROR;
  }
}

std::string WinHttpTexteErreurSysteme(std::uint32_t ACode) {
  switch (ACode) {
    case ERROR_WINHTTP_MEMOIRE_INSUFFISANTE:
      return "Espace insuffisant pour traiter cette commande.";
    case ERROR_WINHTTP_TIMEOUT:
      return "Le délai d'attente de l'opération est dépassé.";
    case ERROR_WINHTTP_INTERNAL_ERROR:
      return "Une erreur interne s'est produite.";
    case ERROR_WINHTTP_INVALID_URL:
      return "L'URL n'est pas valide.";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return "Le protocole de l'URL n'est pas reconnu.";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "Le nom ou l'adresse du serveur n'a pas pu être résolu.";
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return "L'opération a été annulée.";
    case ERROR_WINHTTP_INCORRECT_HANDLE_STATE:
      return "L'état du handle n'est pas correct pour l'opération demandée.";
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "Impossible d'établir une connexion avec le serveur.";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "La connexion avec le serveur a été réinitialisée ou interrompue.";
    case ERROR_WINHTTP_SECURE_INVALID_CA:
      return "L'autorité de certification n'est pas valide ou le nom du certificat ne correspond pas au serveur.";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "La réponse du serveur n'est pas valide.";
    case ERROR_WINHTTP_SECURE_FAILURE:
      return "Une ou plusieurs erreurs ont été trouvées dans le certificat SSL envoyé par le serveur.";
    // Callers must be ready for an empty text: 12185, which WinHttpCodeDeCurl can return, has none
    // here.
    default:
      return {};
  }
}
