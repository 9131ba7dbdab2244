#pragma once
// TTraitementRequeteSoap: the console's POST treatment, which hands the request body to the SOAP
// invoker and answers its envelope. The action comes from the "SOAPAction" header (SOAP 1.1,
// answered "text/xml"), else from the action parameter of the Content-Type (SOAP 1.2, answered
// "application/soap+xml"). Faults go with status 200; an exception of the treatment itself becomes
// a server fault carrying its message escaped. Main thread only.
#include "web/routage/TraitementRequeteHttp.h"

namespace soap {
class SoapInvoker;
}

// The account the console found for the connection of a request, kept on its exchange under kCle.
class TCompteAppelantHttp : public TObject {
  DECLARE_CLASS(TCompteAppelantHttp, TObject)

 public:
  static constexpr const char16_t* kCle = u"CompteAppelant";
  explicit TCompteAppelantHttp(String ACompte = String()) : Compte(std::move(ACompte)) {}
  String Compte;
};

// The services run with the caller's account (TCompteAppelantHttp of the exchange) and address as
// the administration journal's caller (TContexteAppelantAdministration).
class TTraitementRequeteSoap : public TTraitementRequeteHttp {
  DECLARE_CLASS(TTraitementRequeteSoap, TTraitementRequeteHttp)

 public:
  // The invoker is not owned and must outlive the treatment.
  explicit TTraitementRequeteSoap(const soap::SoapInvoker* AInvocateur) : FInvocateurSoap(AInvocateur) {}
  void ComposerReponse(IConnexionHttp* AConnexion) override;
  // Only what a browser cannot send from another site without asking first: "text/xml" with a
  // non-empty SOAPAction (SOAP 1.1) or "application/soap+xml" (SOAP 1.2). Anything else is
  // refused before its body is read, the reason in the tracking record.
  bool VerifierPost(IConnexionHttp* AConnexion) override;

  // The action of a Content-Type: the text between `action="` and the next double quote; empty
  // when there is none.
  static String ActionDuTypeContenu(const String& ATypeContenu);
  // The media type of a Content-Type, lowered, without its parameters.
  static String TypeMedia(const String& ATypeContenu);
  // The fault envelope of an exception of the treatment, the message escaped for XML.
  static String EnveloppeErreur(const String& AMessage);

 protected:
  // Called before the dispatch with the action found; nothing here.
  virtual void AvantDispatch(IConnexionHttp* AConnexion, const String& AAction) {}

 private:
  const soap::SoapInvoker* FInvocateurSoap;
};
