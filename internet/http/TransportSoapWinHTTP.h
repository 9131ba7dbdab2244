#pragma once
// The SOAP transport of the program: envelopes posted with TClientHttp and TRequeteHttp, so that
// the proxy settings, the asynchronous wait, the client certificate and the time-outs of the
// program apply. A non-200 answer carrying a SOAP fault goes back to the runtime, which raises the
// fault; any other non-200 answer raises EExceptionSoapWinhttp with the HTTP code.
#include <memory>

#include "foundation/attente/AttenteRetourAsynchrone.h"
#include "foundation/support/Exception.h"
#include "platform/soap/SoapTransport.h"
#include "web/serveur/UrlDecomposee.h"

#include "foundation/securite/Certificat.h"

class EExceptionSoapWinhttp : public Exception {
  DECLARE_EXCEPTION_MEMBERS(EExceptionSoapWinhttp, Exception)
 public:
  EExceptionSoapWinhttp(const String& AMessage, Integer ACodeHttp) : Exception(AMessage), FCodeHttp(ACodeHttp) {}
  Integer CodeHttp() const { return FCodeHttp; }

 private:
  Integer FCodeHttp = 0;
};

class TTransportSoapWinHTTP : public soap::SoapTransport {
 public:
  // Raises EExceptionWinhttp for an URL that cannot be split.
  TTransportSoapWinHTTP(const String& AUrl, Ref<IAttenteRetourAsynchrone> AAttente, const String& AEntetes,
                        Ref<ICertificat> ACertificat);
  ~TTransportSoapWinHTTP() override;

  void BeforeExecute(const std::u16string& AAction, unsigned AOptions) override;
  std::string Execute(const std::string& ARequest) override;

  // The header text of a post: Content-Type, SOAPAction in SOAP 1.1, the extra headers.
  String EntetesRequete() const;
  // Whether an answer is a SOAP fault of the envelope version in use.
  bool EstUneFauteSoap(const TBytes& AReponse, const String& ATypeMime) const;

 private:
  TBytes PosterRequeteSoap(const TBytes& ARequete);

  Ref<IAttenteRetourAsynchrone> FAttente;
  String FAction;
  std::string FFrontiereMime;  // kept for the runtime
  unsigned FOptions = 0;
  TypeUrlDecomposee FAdresse;
  String FEntetes;
  Ref<ICertificat> FCertificat;
};

class TFabriqueInvocateursSoapWinHttp {
 public:
  // A ready proxy of AService (its invoke options choose the SOAP version) on this transport.
  static std::unique_ptr<soap::SoapProxy> CreerInvocateur(const soap::SoapService& AService, const String& AUrl,
                                                          Ref<IAttenteRetourAsynchrone> AAttente, const String& AEntetes,
                                                          Ref<ICertificat> ACertificat);
};
