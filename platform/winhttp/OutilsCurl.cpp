/*
 * Sets up libcurl's global state once, even when threads race.
 */
#include "platform/winhttp/OutilsCurl.h"

#include <curl/curl.h>

#include <mutex>

void outilscurl::InitialiserCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
