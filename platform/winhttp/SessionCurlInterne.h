#pragma once
// The inside of a session shared with its requests (this folder only): the curl share and the
// worker thread of an asynchronous session.
#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/winhttp/SessionCurl.h"

struct TSessionCurl::TImpl {
  CURLSH* Partage = nullptr;
  std::mutex VerrousPartage[CURL_LOCK_DATA_LAST];
  mutable std::mutex VerrouProxy;
  TProxyWinHttp Proxy;

  // The worker, started with the first asynchronous request.
  std::mutex Verrou;
  std::condition_variable Acquitte;
  CURLM* Multi = nullptr;
  std::thread Travailleur;
  bool Arret = false;
  std::vector<TRequeteCurl*> AAjouter;
  std::vector<TRequeteCurl*> ARetirer;
  std::set<TRequeteCurl*> EnCours;  // the worker's own

  void Demarrer(TRequeteCurl* ARequete);
  // Takes a request off the worker; when this returns, its end function no longer runs.
  void Retirer(TRequeteCurl* ARequete);
  void Boucle();
};

// What a request keeps of curl (this folder only).
struct TRequeteCurl::TImpl {
  CURL* Easy = nullptr;
  curl_slist* Entetes = nullptr;
  curl_slist* Resolution = nullptr;  // the address given for a direct request
  char Erreur[CURL_ERROR_SIZE] = {};
  bool Lancee = false;
  std::atomic<bool> Finie{false};
};
