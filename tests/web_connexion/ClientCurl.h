#pragma once
// A libcurl client for the server tests: one request, its status, headers and raw body (no
// decoding of Content-Encoding).
#include <curl/curl.h>

#include <map>
#include <string>
#include <vector>

struct TReponseCurl {
  long Statut = 0;
  std::map<std::string, std::string> Entetes;  // names in lower case
  std::string Corps;
  bool Erreur = false;
  bool APourEntete(const std::string& ANom) const { return Entetes.count(ANom) != 0; }
  // ANom must be in lower case, as the map's keys are. An absent header and an empty one both give
  // an empty string; APourEntete tells them apart.
  std::string Entete(const std::string& ANom) const {
    const auto it = Entetes.find(ANom);
    return it == Entetes.end() ? std::string() : it->second;
  }
};

inline TReponseCurl RequeteCurl(int APort, const std::string& AMethode, const std::string& AChemin,
                                const std::vector<std::string>& AEntetes = {}, const std::string* ACorps = nullptr,
                                const char* AInterface = nullptr) {
  TReponseCurl reponse;
  CURL* curl = curl_easy_init();
  const std::string url = "http://127.0.0.1:" + std::to_string(APort) + AChemin;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 15L);
  // Keeps libcurl from using signals for its timeouts, which matters in a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Chooses the local address or interface the request leaves from, and so the remote address the
  // server sees.
  if (AInterface != nullptr) curl_easy_setopt(curl, CURLOPT_INTERFACE, AInterface);
  // HEAD needs NOBODY: with the method name alone, libcurl would wait for a body that never comes.
  if (AMethode == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (AMethode != "GET") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, AMethode.c_str());
  }
  if (ACorps != nullptr) {
    // libcurl does not copy this data, so ACorps must live until the transfer ends. The explicit
    // size lets the body hold NUL bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, ACorps->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ACorps->size()));
  }
  curl_slist* liste = nullptr;
  for (const std::string& e : AEntetes) liste = curl_slist_append(liste, e.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, liste);
  // The "+" turns the lambda into a plain function pointer, as a variadic function needs.
  // Returning a count other than t * n would abort the transfer.
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* p, size_t t, size_t n, void* u) -> size_t {
    static_cast<std::string*>(u)->append(p, t * n);
    return t * n;
  });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reponse.Corps);
  // Called once for each header line. The status line and the blank last line have no colon and
  // are skipped; when a name is repeated, the last value wins.
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, +[](char* p, size_t t, size_t n, void* u) -> size_t {
    std::string ligne(p, t * n);
    const std::size_t deuxPoints = ligne.find(':');
    if (deuxPoints != std::string::npos) {
      std::string nom = ligne.substr(0, deuxPoints);
      for (char& c : nom) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      std::string valeur = ligne.substr(deuxPoints + 1);
      while (!valeur.empty() && (valeur.front() == ' ')) valeur.erase(0, 1);
      while (!valeur.empty() && (valeur.back() == '\r' || valeur.back() == '\n')) valeur.pop_back();
      (*static_cast<std::map<std::string, std::string>*>(u))[nom] = valeur;
    }
    return t * n;
  });
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reponse.Entetes);
  reponse.Erreur = curl_easy_perform(curl) != CURLE_OK;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reponse.Statut);
  // The handle refers to this list without copying it, so it is freed only after the transfer.
  curl_slist_free_all(liste);
  curl_easy_cleanup(curl);
  return reponse;
}
