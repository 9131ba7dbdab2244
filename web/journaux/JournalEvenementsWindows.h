#pragma once
// TJournalEvenementsWindows: the event journal kept in the system log. Each event is one report:
// "category CR LF infos CR LF detail CR LF", the category's message identifier, its type chosen
// by the priority (information, warning, audit success, audit failure, anything else an error).
// The source is the executable's name with its extension replaced by one space.
#include <memory>

#include "web/journaux/EventLogger.h"
#include "web/journaux/JournalEvenements.h"

class TJournalEvenementsWindows : public TCustomJournalEvenements {
  DECLARE_CLASS(TJournalEvenementsWindows, TCustomJournalEvenements)

 public:
  TJournalEvenementsWindows();

  void Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos, const String& ADetail,
              Cardinal ANiveau) override;
  // There is no event viewer here: raises ENotSupportedException saying where the events are.
  void Afficher() override;

  TEventLogger& Logger() { return *FEventLogger; }

 public:
  ~TJournalEvenementsWindows() override = default;

 private:
  std::unique_ptr<TEventLogger> FEventLogger;
};
