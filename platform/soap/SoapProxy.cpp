/*
 * Performs a remote call: finds the operation, prepares the transport, posts the written request
 * and reads the answer.
 */
#include <stdexcept>

#include "platform/soap/SoapClient.h"
#include "platform/soap/SoapTransport.h"

namespace soap {

SoapProxy::SoapProxy(const SoapService& AService, std::unique_ptr<SoapTransport> ATransport)
    : FService(AService), FTransport(std::move(ATransport)) {}

SoapCall SoapProxy::Call(std::u16string_view AOperation, const std::vector<SoapValue>& AArguments) {
  const SoapOperation* operation = FService.FindOperation(AOperation);
  // Checked before the transport is touched, so an unknown name sends nothing.
  if (operation == nullptr) throw std::invalid_argument("unknown SOAP operation");
  FTransport->BeforeExecute(SoapAction(FService, *operation), FService.Options);
  const std::string reponse = FTransport->Execute(WriteRequest(FService, *operation, AArguments));
  SoapCall appel;
  // Points into FService, which must outlive the returned call.
  appel.Operation = operation;
  ReadResponse(reponse, FService, appel);
  return appel;
}

}  // namespace soap
