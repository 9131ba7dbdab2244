/*
 * Writes text line by line into the storage a logger owns, and keeps the process-wide objects
 * behind the loggers: the shared nil instance and the table of names. Text goes through ad, which
 * puts the prefixes first on a new line, and adln ends the line so that the next ad writes them
 * again. Loggers are released through TLiberateurLogger, by PLogger as well as by the table, so
 * the shared instance survives both.
 */
#include "application/diagnostic/Logger.h"

#include <map>
#include <mutex>

TLogger::TLogger(std::unique_ptr<TTextStorage> AStorage) : FStorage(std::move(AStorage)) {}

void TLogger::Clear() {
  FStorage->clear();
  FPrefixWritten = false;
}

// With prefixes "A" and "B", ad("x"), ad("y") and adln give the line "ABxy". An empty text still
// brings the prefixes out, whereas ad_ and adln alone do not, so a line ended without any ad has
// none.
void TLogger::ad(const String& ATexte) {
  if (!FPrefixWritten) {
    FPrefixWritten = true;
    for (const String& prefixe : FPrefixes) FStorage->ad(prefixe);
  }
  FStorage->ad(ATexte);
}

void TLogger::ad_() { FStorage->ad_(); }

void TLogger::adln() {
  FStorage->adln();
  FPrefixWritten = false;
}

void TLogger::adfln(std::u16string_view AFormat, TArgs AArgs) {
  ad(Format(AFormat, AArgs));
  adln();
}

void TLogger::PushPrefixe(const String& APrefixe) { FPrefixes.push_back(APrefixe); }

void TLogger::PopPrefixe() {
  if (!FPrefixes.empty()) FPrefixes.pop_back();
}

// The table calls this directly and may hold a null logger, hence the null test.
void TLiberateurLogger::operator()(TLogger* ALogger) const {
  if (ALogger != nullptr && !ALogger->EstPartage()) delete ALogger;
}

TNilLogger::TNilLogger() : TLogger(std::make_unique<TNilStorage>()) {}

// Made when the module starts, freed at its end with its storage.
struct TDetenteurNilLogger {
  // Built with new because the constructor is private and open to this friend only, not to
  // make_unique. The default deleter frees the instance without asking EstPartage.
  std::unique_ptr<TNilLogger> Instance{new TNilLogger()};
};

namespace {
TDetenteurNilLogger GNilLogger;

struct TTableLoggers {
  std::mutex Verrou;
  std::map<String, std::pair<TLogger*, bool>> Loggers;
  ~TTableLoggers() {
    for (auto& [nom, entree] : Loggers)
      if (entree.second) TLiberateurLogger()(entree.first);
  }
};
// Must stay defined after GNilLogger: statics are destroyed in reverse order, so the table can
// still ask the nil logger EstPartage while it empties.
TTableLoggers GTableLoggers;
}  // namespace

PLogger TNilLogger::Creer() { return PLogger(GNilLogger.Instance.get()); }

TNilLogger* TNilLogger::Instance() { return GNilLogger.Instance.get(); }

void EnregistrerLogger(const String& ANom, TLogger* ALogger, bool APossede) {
  std::pair<TLogger*, bool> ancien{nullptr, false};
  {
    std::lock_guard<std::mutex> verrou(GTableLoggers.Verrou);
    // A new name gets a null, not owned entry here, so nothing is freed for it below.
    auto& entree = GTableLoggers.Loggers[ANom];
    ancien = entree;
    entree = {ALogger, APossede};
  }
  // Freed after the lock is released: a logger whose destructor uses the table would otherwise
  // lock the mutex twice. Registering the same pointer again under its name only changes the
  // ownership flag.
  if (ancien.second && ancien.first != ALogger) TLiberateurLogger()(ancien.first);
}

void RetirerLogger(const String& ANom) {
  std::pair<TLogger*, bool> ancien{nullptr, false};
  {
    std::lock_guard<std::mutex> verrou(GTableLoggers.Verrou);
    auto it = GTableLoggers.Loggers.find(ANom);
    if (it == GTableLoggers.Loggers.end()) return;
    ancien = it->second;
    GTableLoggers.Loggers.erase(it);
  }
  if (ancien.second) TLiberateurLogger()(ancien.first);
}

// The pointer stays the table's: an owned logger is gone once its name is replaced or removed.
TLogger* LoggerNomme(const String& ANom) {
  std::lock_guard<std::mutex> verrou(GTableLoggers.Verrou);
  auto it = GTableLoggers.Loggers.find(ANom);
  return it == GTableLoggers.Loggers.end() ? nullptr : it->second.first;
}
