/*
 * Sends messages to the system event log under one source name. The EcrireMessage methods differ
 * only in the event type they hand to LogMessage, which opens the source when needed and keeps its
 * handle for later reports until the destructor gives it back.
 */
#include "web/journaux/EventLogger.h"

#include "foundation/support/String.h"
#include "platform/eventlog/EventLog.h"

TEventLogger::~TEventLogger() { DeregisterEventSource(FHandleMessage); }

bool TEventLogger::LogMessage(const String& AMessage, Word AEventType, Integer AEventID, Word ACategorie) {
  // While the handle is null each report tries the opening again, so one failure does not silence
  // the logger for good.
  if (FHandleMessage == nullptr) FHandleMessage = RegisterEventSource(Utf8Encode(FNomSource));
  if (FHandleMessage == nullptr) return false;
  // The category goes before the identifier here, unlike in LogMessage's own parameters.
  return ReportEvent(FHandleMessage, AEventType, ACategorie, static_cast<std::uint32_t>(AEventID), Utf8Encode(AMessage));
}

bool TEventLogger::EcrireMessageErreur(const String& AMessage, Integer AMessageID, Word ACategorie) {
  return LogMessage(AMessage, EVENTLOG_ERROR_TYPE, AMessageID, ACategorie);
}
bool TEventLogger::EcrireMessageAvertissement(const String& AMessage, Integer AMessageID, Word ACategorie) {
  return LogMessage(AMessage, EVENTLOG_WARNING_TYPE, AMessageID, ACategorie);
}
bool TEventLogger::EcrireMessageInformation(const String& AMessage, Integer AMessageID, Word ACategorie) {
  return LogMessage(AMessage, EVENTLOG_INFORMATION_TYPE, AMessageID, ACategorie);
}
bool TEventLogger::EcrireMessageSuccesSecurite(const String& AMessage, Integer AMessageID, Word ACategorie) {
  return LogMessage(AMessage, EVENTLOG_AUDIT_SUCCESS, AMessageID, ACategorie);
}
bool TEventLogger::EcrireMessageEchecSecurite(const String& AMessage, Integer AMessageID, Word ACategorie) {
  return LogMessage(AMessage, EVENTLOG_AUDIT_FAILURE, AMessageID, ACategorie);
}
