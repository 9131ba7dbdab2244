#pragma once
// TClientHttp: the connection of the program to one server and port, on a shared session;
// TRequeteHttp: one request on it, executed once, synchronously or (with a wait object)
// asynchronously while the main loop keeps running. A caller creates the client, one request,
// sets its time-outs, certificate or cookies, calls Executer, reads the response, frees the
// request, then the client.
#include <memory>
#include <mutex>

#include "foundation/attente/AttenteRetourAsynchrone.h"
#include "foundation/support/Types.h"
#include "internet/http/SessionWinHttp.h"

class TRequeteCurl;
struct ICertificat;

class TClientHttp {
 public:
  // ASession null: the shared asynchronous session when AAttente is given, else the synchronous one.
  TClientHttp(Ref<IAttenteRetourAsynchrone> AAttente, const String& AServeur, Word APortTcp,
              HSessionWinHttp ASession = nullptr);

 private:
  friend class TRequeteHttp;
  HSessionWinHttp FSession;
  String FServeur;
  Word FPortTcp;
  Ref<IAttenteRetourAsynchrone> FAttente;
};

class TRequeteHttp {
 public:
  // AParamUrl: the path and its extra part; APragmaNoCache asks caches for a fresh answer.
  TRequeteHttp(TClientHttp& AClientHttp, const String& AMethode, const String& AParamUrl, bool AHttps,
               bool APragmaNoCache, const String& AVersionHttp);
  ~TRequeteHttp();
  TRequeteHttp(const TRequeteHttp&) = delete;
  TRequeteHttp& operator=(const TRequeteHttp&) = delete;

  // In milliseconds, 0: no limit.
  void AffecterTimeOuts(Integer AnResolveTimeout, Integer AnConnectTimeout, Integer AnSendTimeout, Integer AnReceiveTimeout);
  void AjouterCertificatClient(ICertificat* ACertificat);
  void DesactiverCookies();
  // The address the server's name already resolved to: a direct request connects there.
  void DefinirAdresseResolue(const String& AAdresse);
  // Sends the body and the extra header lines (CR LF between them) and reads the response. Raises
  // EExceptionWinhttp when no response came, EAbort when the wait was interrupted, and, with
  // AVerifierVersionHttp, the Windows-authentication messages of a proxy speaking HTTP/1.0.
  void Executer(const TBytes& ADonnees, const String& AEntetesSupplementaires, bool AVerifierVersionHttp);

  // A WINHTTP_QUERY_* value of the response, read whole; empty when absent.
  String GetEnteteReponse(Cardinal ANiveau) const;
  String VersionReponse() const;
  String StatutReponse() const;
  String StrStatutReponse() const;
  String TypeMimeReponse() const;
  String TousLesEntetesReponse() const;
  const TBytes& Reponse() const;

 private:
  void ExecuterAsynchrone(const std::string& AEntetes, const TBytes& ADonnees);
  void VerifierVersionHttp() const;

  std::unique_ptr<TRequeteCurl> FRequete;
  Ref<IAttenteRetourAsynchrone> FAttente;
  String FVersionHttpAttendue;
  std::mutex FSectionCritique;  // guards the three below, set by the worker thread
  bool FTraitee = false;
  bool FErreur = false;
  Cardinal FCodeErreur = 0;
};
