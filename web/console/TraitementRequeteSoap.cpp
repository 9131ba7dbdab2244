/*
 * Checks and answers SOAP requests. VerifierPost judges the headers alone; ComposerReponse then
 * finds the action, calls AvantDispatch, sets up the caller's context and passes the body to the
 * invoker. Whatever is thrown on that path is turned into a fault envelope, so a response body and
 * its type are set in either case.
 */
#include "web/console/TraitementRequeteSoap.h"

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "platform/soap/SoapInvoker.h"
#include "web/servicesadmin/ServicesAdministration.h"
#include "web/serveur/ConnexionHttp.h"

String TTraitementRequeteSoap::ActionDuTypeContenu(const String& ATypeContenu) {
  static constexpr std::u16string_view kMarque = u"action=\"";
  const std::size_t debut = ATypeContenu.find(kMarque);
  if (debut == String::npos) return String();
  const std::size_t valeur = debut + kMarque.size();
  // A value without its closing quote runs to the end of the text. For application/soap+xml;
  // action="urn:x" the result is urn:x.
  const std::size_t fin = ATypeContenu.find(u'"', valeur);
  return ATypeContenu.substr(valeur, fin == String::npos ? String::npos : fin - valeur);
}

String TTraitementRequeteSoap::TypeMedia(const String& ATypeContenu) {
  return LowerCase(Trim(std::u16string_view(ATypeContenu).substr(0, ATypeContenu.find(u';'))));
}

bool TTraitementRequeteSoap::VerifierPost(IConnexionHttp* AConnexion) {
  const String type = TypeMedia(AConnexion->GetEnteteConnu(HttpHeaderContentType));
  String action = Trim(AConnexion->GetEntete(u"SOAPAction"));
  // The quotes come off before the emptiness test, so a SOAPAction of two quotes counts as empty
  // and text/xml is refused with it. The size test keeps a lone quote from being taken for a pair.
  if (action.size() >= 2 && action.front() == u'"' && action.back() == u'"') action = Trim(action.substr(1, action.size() - 2));
  if ((type == u"text/xml" && !action.empty()) || type == u"application/soap+xml") return true;
  AConnexion->GetSuivi()->Erreur = Format(u"Requête SOAP refusée : type \"%s\", SOAPAction \"%s\"", {type, action});
  return false;
}

String TTraitementRequeteSoap::EnveloppeErreur(const String& AMessage) {
  return Format(
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      u"<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" >\r\n"
      u"  <soapenv:Body>\r\n"
      u"    <soapenv:Fault>\r\n"
      u"      <faultcode>soapenv:Server</faultcode>\r\n"
      u"      <faultstring>%s</faultstring>\r\n"
      u"    </soapenv:Fault>\r\n"
      u"  </soapenv:Body>\r\n"
      u"</soapenv:Envelope>",
      {EchapperXml(AMessage, false)});
}

void TTraitementRequeteSoap::ComposerReponse(IConnexionHttp* AConnexion) {
  String action = Trim(AConnexion->GetEntete(u"SOAPAction"));
  bool soap12 = false;
  // The SOAP version follows from the header alone: without a SOAPAction the action is looked for
  // in the Content-Type and the answer is typed as SOAP 1.2.
  if (action.empty()) {
    soap12 = true;
    action = ActionDuTypeContenu(Trim(AConnexion->GetEnteteConnu(HttpHeaderContentType)));
  }
  try {
    AvantDispatch(AConnexion, action);
    // The cast gives null when the exchange carries no account object; the services then run with
    // an empty account name and the remote address.
    const auto* compte = dynamic_cast<TCompteAppelantHttp*>(AConnexion->GetObjetAssocie(TCompteAppelantHttp::kCle));
    // A named local, so that the context lasts until Dispatch has returned; a temporary would end
    // before the call.
    const TContexteAppelantAdministration appelant({compte != nullptr ? compte->Compte : String(), AConnexion->GetIpDistante()});
    const TBytes corps = AConnexion->GetDonneesRecues();
    // The view points into corps without copying it, so corps must stay alive and unchanged during
    // the call.
    const soap::SoapResponse reponse = FInvocateurSoap->Dispatch(
        std::string_view(reinterpret_cast<const char*>(corps.data()), corps.size()), Trim(action));
    AConnexion->SetReponse(Utf8Decode(reponse.Body));
  } catch (const Exception& e) {
    AConnexion->SetReponse(EnveloppeErreur(e.Message()));
  } catch (const std::exception& e) {
    AConnexion->SetReponse(EnveloppeErreur(Utf8Decode(e.what())));
  }
  AConnexion->SetJeuCaracteres(u"UTF-8");
  AConnexion->SetTypeContenu(soap12 ? u"application/soap+xml" : u"text/xml");
}
