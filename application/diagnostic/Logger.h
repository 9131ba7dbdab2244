#pragma once
// Loggers write through a text storage they own. TNilLogger is one shared instance for the whole
// process: every TNilLogger::Creer gives it, and releasing it (TLiberateurLogger, the deleter of
// PLogger) never frees it; the program's end does. A process-wide table names loggers, owned or
// not. Main thread.
#include <memory>
#include <vector>

#include "application/diagnostic/StockageTexte.h"
#include "foundation/support/Format.h"

class TLogger {
 public:
  explicit TLogger(std::unique_ptr<TTextStorage> AStorage);
  virtual ~TLogger() = default;
  TLogger(const TLogger&) = delete;
  TLogger& operator=(const TLogger&) = delete;

  // Clears the storage; the next text starts with the prefixes again.
  void Clear();
  // The prefixes (once a line), then the text.
  void ad(const String& ATexte);
  void ad_();
  void adln();
  // The formatted text, then a line break.
  void adfln(std::u16string_view AFormat, TArgs AArgs);
  // Prefixes written at the start of every line, in the order pushed.
  void PushPrefixe(const String& APrefixe);
  void PopPrefixe();

  TTextStorage* Storage() const { return FStorage.get(); }
  bool PrefixWritten() const { return FPrefixWritten; }
  // True for a shared instance that releasing must not free.
  virtual bool EstPartage() const { return false; }

 protected:
  std::unique_ptr<TTextStorage> FStorage;
  bool FPrefixWritten = false;
  std::vector<String> FPrefixes;
};

struct TLiberateurLogger {
  void operator()(TLogger* ALogger) const;
};
using PLogger = std::unique_ptr<TLogger, TLiberateurLogger>;

class TNilLogger : public TLogger {
 public:
  // The shared instance, over a TNilStorage.
  static PLogger Creer();
  static TNilLogger* Instance();
  bool EstPartage() const override { return true; }

 private:
  friend struct TDetenteurNilLogger;
  TNilLogger();
};

// The process-wide table of loggers by name (names compare exactly). An owned logger is freed
// when it is replaced or removed, and at the program's end.
void EnregistrerLogger(const String& ANom, TLogger* ALogger, bool APossede);
void RetirerLogger(const String& ANom);
// Null when no logger has that name.
TLogger* LoggerNomme(const String& ANom);
