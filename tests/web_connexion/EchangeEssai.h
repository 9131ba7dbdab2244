/*
 * Fills a TRequeteHttpSys in memory and attaches it to a TEchangeConnexionHttp, so that code
 * working on a connection can run without a socket. The exchange is given the address of the
 * Requete member, so both live and end together in this object.
 */
#pragma once
// An exchange over a request made by hand, as the listener would hand it over.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/httpsys/HttpSys.h"
#include "web/serveur/EchangeConnexionHttp.h"

struct TEchangeEssai {
  TEchangeEssai(const std::string& AMethode, const std::string& AUrl, const std::string& AIpDistante = "127.0.0.1",
                std::vector<std::pair<std::string, std::string>> AEntetes = {}, String ARacine = u"/racine") {
    Requete.Methode = AMethode;
    Requete.Url = AUrl;
    Requete.Version = "HTTP/1.1";
    Requete.Entetes = {{"Host", "serveur:8080"}};
    for (auto& e : AEntetes) Requete.Entetes.push_back(std::move(e));
    // A colon marks an IPv6 address. The local address follows the same family: a remote "::2" is
    // paired with "::1".
    const bool v4 = AIpDistante.find(':') == std::string::npos;
    Requete.AdresseDistante = {AIpDistante, "5000", v4};
    Requete.AdresseLocale = {v4 ? "127.0.0.1" : "::1", "8080", v4};
    Echange.reset(Creer<TEchangeConnexionHttp>(std::move(ARacine)));
    Echange->AttacherRequete(&Requete);
    Echange->InitialiserAdresses();
  }
  // The exchange ends through its own Free, so it is released first to keep unique_ptr from
  // deleting it.
  ~TEchangeEssai() { Echange.release()->Free(); }
  TEchangeConnexionHttp* operator->() const { return Echange.get(); }
  IConnexionHttp* Connexion() const { return Echange.get(); }

  TRequeteHttpSys Requete;
  std::unique_ptr<TEchangeConnexionHttp> Echange;
};
