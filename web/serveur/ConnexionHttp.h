#pragma once
// IConnexionHttp: what request treatments see of one HTTP exchange (main thread only), and the
// numbers of verbs and headers it speaks in.
#include "foundation/objets/Interface.h"
#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"

class TStream;
class TFluxSerialisable;

// Verb numbers.
enum TypeVerbeHttp : Integer {
  HttpVerbUnparsed = 0,
  HttpVerbUnknown = 1,
  HttpVerbInvalid = 2,
  HttpVerbOPTIONS = 3,
  HttpVerbGET = 4,
  HttpVerbHEAD = 5,
  HttpVerbPOST = 6,
  HttpVerbPUT = 7,
  HttpVerbDELETE = 8,
  HttpVerbTRACE = 9,
  HttpVerbCONNECT = 10,
  HttpVerbTRACK = 11,
  HttpVerbMOVE = 12,
  HttpVerbCOPY = 13,
  HttpVerbPROPFIND = 14,
  HttpVerbPROPPATCH = 15,
  HttpVerbMKCOL = 16,
  HttpVerbLOCK = 17,
  HttpVerbUNLOCK = 18,
  HttpVerbSEARCH = 19,
  HttpVerbMaximum = 20,
};

// Header numbers: the first 20 are shared by requests and responses; requests go on to 40
// (User-Agent), responses to 29 (WWW-Authenticate).
enum TypeEnteteHttp : Integer {
  HttpHeaderCacheControl = 0,
  HttpHeaderConnection = 1,
  HttpHeaderDate = 2,
  HttpHeaderKeepAlive = 3,
  HttpHeaderPragma = 4,
  HttpHeaderTrailer = 5,
  HttpHeaderTransferEncoding = 6,
  HttpHeaderUpgrade = 7,
  HttpHeaderVia = 8,
  HttpHeaderWarning = 9,
  HttpHeaderAllow = 10,
  HttpHeaderContentLength = 11,
  HttpHeaderContentType = 12,
  HttpHeaderContentEncoding = 13,
  HttpHeaderContentLanguage = 14,
  HttpHeaderContentLocation = 15,
  HttpHeaderContentMd5 = 16,
  HttpHeaderContentRange = 17,
  HttpHeaderExpires = 18,
  HttpHeaderLastModified = 19,
  // Requests.
  HttpHeaderAccept = 20,
  HttpHeaderAcceptCharset = 21,
  HttpHeaderAcceptEncoding = 22,
  HttpHeaderAcceptLanguage = 23,
  HttpHeaderAuthorization = 24,
  HttpHeaderCookie = 25,
  HttpHeaderExpect = 26,
  HttpHeaderFrom = 27,
  HttpHeaderHost = 28,
  HttpHeaderIfMatch = 29,
  HttpHeaderIfModifiedSince = 30,
  HttpHeaderIfNoneMatch = 31,
  HttpHeaderIfRange = 32,
  HttpHeaderIfUnmodifiedSince = 33,
  HttpHeaderMaxForwards = 34,
  HttpHeaderProxyAuthorization = 35,
  HttpHeaderReferer = 36,
  HttpHeaderRange = 37,
  HttpHeaderTe = 38,
  HttpHeaderTranslate = 39,
  HttpHeaderUserAgent = 40,
  HttpHeaderRequestMaximum = 41,
  // Responses.
  HttpHeaderAcceptRanges = 20,
  HttpHeaderAge = 21,
  HttpHeaderEtag = 22,
  HttpHeaderLocation = 23,
  HttpHeaderProxyAuthenticate = 24,
  HttpHeaderRetryAfter = 25,
  HttpHeaderServer = 26,
  HttpHeaderSetCookie = 27,
  HttpHeaderVary = 28,
  HttpHeaderWwwAuthenticate = 29,
  HttpHeaderResponseMaximum = 30,
};

// The numbers of the tables above and back; -1 and empty texts for what they do not hold.
Integer NumeroVerbeHttp(std::string_view AMethode);
String NomVerbeHttp(Integer AVerbe);  // "HttpVerbPUT"...
const char* NomEnteteRequeteHttp(Integer AEntete);
const char* NomEnteteReponseHttp(Integer AEntete);
Integer NumeroEnteteRequeteHttp(std::string_view ANom);  // ignoring case

// Response headers sent by name.
enum TypeAutreEnteteReponseHttp : Byte { erhProxyConnection = 0, erhContentDisposition = 1 };

struct TypeAdresseIP {
  String IP;
  String Port;
  bool IPV4 = false;
};

// What the journals know of an exchange.
class TSuiviConnexionHttp {
 public:
  Cardinal NumeroSession = 0;
  Cardinal NumeroOrdre = 0;
  String NomAppel;
  String Erreur;
  String MessageException;
  void Init() { *this = TSuiviConnexionHttp(); }
};

struct IConnexionHttp : IInterface {
  DECLARE_IID(IConnexionHttp, "{A36D9540-AC86-48D1-8AD0-89C98F6908E6}")
  virtual String GetIpDistante() = 0;
  virtual bool EstIpV6Distante() = 0;
  virtual String GetIpLocale() = 0;
  virtual String GetPortLocal() = 0;
  virtual Integer GetVerbe() = 0;
  virtual String GetStrVerbe() = 0;
  virtual String GetUrl() = 0;
  virtual String GetUrlRelative() = 0;
  virtual String GetUrlAiguillage() = 0;
  virtual void SetUrlAiguillage(const String& AUrl) = 0;
  virtual String GetParametresUrl() = 0;
  virtual String GetTexteEntetes() = 0;
  virtual String GetEnteteConnu(Integer AEntete) = 0;
  virtual String GetEntete(const String& ANom) = 0;
  virtual String GetXForwardedFor() = 0;
  virtual String GetUserAgent() = 0;
  virtual String GetAccept() = 0;
  virtual TBytes GetDonneesRecues() = 0;
  virtual String GetParametre(const String& ANom) = 0;
  // A new stream the caller frees.
  virtual TFluxSerialisable* GetFichierPoste(const String& ANom, String& ANomFichier) = 0;
  virtual String GetContenuRecu() = 0;
  virtual TSuiviConnexionHttp* GetSuivi() = 0;
  virtual String GetChaineProxy() = 0;
  virtual Cardinal GetNumero() = 0;
  virtual String GetVersionHttp() = 0;
  virtual bool EstHttps() = 0;
  virtual bool GetEnAttente() = 0;
  virtual void SetEnAttente(bool AEnAttente) = 0;
  virtual Word GetStatut() = 0;
  virtual void SetStatut(Word AStatut) = 0;
  virtual String GetTypeContenu() = 0;
  virtual void SetTypeContenu(const String& AType) = 0;
  virtual String GetJeuCaracteres() = 0;
  virtual void SetJeuCaracteres(const String& AJeu) = 0;
  virtual void SetDerniereModification(TDateTime ADate) = 0;
  virtual String GetVary() = 0;
  virtual void SetVary(const String& AValeur) = 0;
  virtual String GetETag() = 0;
  virtual void SetETag(const String& AValeur) = 0;
  virtual String GetLocation() = 0;
  virtual void SetLocation(const String& AValeur) = 0;
  virtual TStream* GetFluxReponse() = 0;
  // The exchange owns the stream from then on.
  virtual void SetFluxReponse(TStream* AFlux) = 0;
  virtual String GetReponse() = 0;
  virtual void SetReponse(const String& AReponse) = 0;
  virtual String GetConnection() = 0;
  virtual void SetConnection(const String& AValeur) = 0;
  virtual String GetProxyConnection() = 0;
  virtual void SetProxyConnection(const String& AValeur) = 0;
  virtual String GetContentDisposition() = 0;
  virtual void SetContentDisposition(const String& AValeur) = 0;
  virtual String GetCacheControl() = 0;
  virtual void SetCacheControl(const String& AValeur) = 0;
  virtual String GetPragma() = 0;
  virtual void SetPragma(const String& AValeur) = 0;
  virtual void RepondreNonModifie() = 0;
  virtual void RepondreNonAutorise(const String& AAuthentification) = 0;
  virtual void RepondreInterdit() = 0;
  virtual void RepondreNonTrouve() = 0;
  virtual void RepondreNonAcceptable() = 0;
  virtual void RedirigerDefinitivement(const String& AUrl) = 0;
  virtual void Rediriger(const String& AUrl) = 0;
  virtual void SetStatutEtRaison(Word AStatut, const String& ARaison) = 0;
  virtual void InterdireCache() = 0;
  virtual void InterdireCacheEtStockage() = 0;
  virtual void AutoriserCache() = 0;
  virtual void AutoriserCacheJusquA(TDateTime ADate) = 0;
  virtual TObject* GetObjetAssocie(const String& ACle) = 0;
  virtual void AssocierObjet(const String& ACle, TObject* AObjet, bool APossede) = 0;
  virtual void DissocierObjet(const String& ACle, TObject* AObjet) = 0;
  // The exchange of a caller the server does not admit (or does not know), or one refused at its
  // header check: the journals give such exchanges a bounded share of their files, so that they
  // never crowd out the admitted callers' requests.
  virtual bool GetPartBornee() = 0;
};
