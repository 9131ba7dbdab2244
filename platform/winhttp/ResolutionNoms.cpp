/*
 * Turns a host name into one address as text, through the installed resolver if there is one and
 * otherwise through getaddrinfo. The installed function is shared by all threads and read or
 * replaced only under gVerrou.
 */
#include "platform/winhttp/ResolutionNoms.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <mutex>

namespace {

std::mutex gVerrou;
TResolveurNoms& Resolveur() {
  static TResolveurNoms resolveur;
  return resolveur;
}

TResolutionNom ResoudreParLeSysteme(const std::string& AHote) {
  TResolutionNom resultat;
  addrinfo indications{};
  indications.ai_family = AF_UNSPEC;
  indications.ai_socktype = SOCK_STREAM;
  addrinfo* liste = nullptr;
  const int code = ::getaddrinfo(AHote.c_str(), nullptr, &indications, &liste);
  if (code != 0 || liste == nullptr) {
    resultat.CodeErreur = code;
    resultat.Message = ::gai_strerror(code);
    return resultat;
  }
  char texte[INET6_ADDRSTRLEN] = {};
  // The family decides which structure ai_addr points to, and so where the raw address lies. Only
  // the head of the list is used, whatever follows it.
  const void* adresse = liste->ai_family == AF_INET6
                            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(liste->ai_addr)->sin6_addr)
                            : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(liste->ai_addr)->sin_addr);
  if (::inet_ntop(liste->ai_family, adresse, texte, sizeof texte) != nullptr) {
    resultat.Resolu = true;
    resultat.Adresse = texte;
  }
  ::freeaddrinfo(liste);
  return resultat;
}

}  // namespace

void WinHttpDefinirResolveur(TResolveurNoms AResolveur) {
  const std::lock_guard<std::mutex> verrou(gVerrou);
  Resolveur() = std::move(AResolveur);
}

TResolutionNom WinHttpResoudreNom(const std::string& AHote) {
  TResolveurNoms resolveur;
  {
    const std::lock_guard<std::mutex> verrou(gVerrou);
    // Copied under the lock, called outside it: a slow lookup holds up no other thread, and the
    // resolver may itself install another.
    resolveur = Resolveur();
  }
  return resolveur ? resolveur(AHote) : ResoudreParLeSysteme(AHote);
}
