#pragma once
// TEventLogger: reports events to the system log under a source name (platform/eventlog). The
// source is opened on the first report and closed when the logger is freed; a report the log
// cannot take is dropped.
#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"

struct EventSourceState;

class TEventLogger : public TObject {
  DECLARE_CLASS(TEventLogger, TObject)

 public:
  explicit TEventLogger(const String& ANomSource) : FNomSource(ANomSource) {}
  ~TEventLogger() override;
  TEventLogger(const TEventLogger&) = delete;
  TEventLogger& operator=(const TEventLogger&) = delete;

  // False when the event did not reach the log.
  bool LogMessage(const String& AMessage, Word AEventType, Integer AEventID, Word ACategorie);
  bool EcrireMessageErreur(const String& AMessage, Integer AMessageID, Word ACategorie);
  bool EcrireMessageAvertissement(const String& AMessage, Integer AMessageID, Word ACategorie);
  bool EcrireMessageInformation(const String& AMessage, Integer AMessageID, Word ACategorie);
  bool EcrireMessageSuccesSecurite(const String& AMessage, Integer AMessageID, Word ACategorie);
  bool EcrireMessageEchecSecurite(const String& AMessage, Integer AMessageID, Word ACategorie);

  const String& NomSource() const { return FNomSource; }

 private:
  EventSourceState* FHandleMessage = nullptr;
  String FNomSource;
};
