#pragma once
// The application's own values in the registry (platform/registry): string values written under
// the current user's hive, read from either hive, and the "Session" values below the application
// registry root "Software\Kelvane\<product>\<major>.<minor>\". No call raises: the last call's
// failure is kept in WasError / ErrorMessage. The process keeps one instance, created with the
// root at start-up (DefinirRacineRegistre) and freed at program end. Main thread.
#include <memory>

#include "application/information/InformationApplication.h"

class TRegistreApplication {
 public:
  // Creates or opens APath in the user's hive, writes AValue as the string value AKey.
  void EcrireUserClef(const String& APath, const String& AKey, const String& AValue);
  // The string value AKey of APath in the machine or the user's hive, opened read-only; the
  // empty text when it cannot be read (longer than 16383 bytes included).
  String LireClef(const String& APath, const String& AKey);
  String LireUserClef(const String& APath, const String& AKey);

  bool WasError() const { return fWasError; }
  const String& ErrorMessage() const { return fErrorMessage; }

 private:
  String Lire(std::uintptr_t AHive, const String& APath, const String& AKey);

  bool fWasError = false;
  String fErrorMessage;
};

// Creates the process's instance and sets the root from the product and the first two numbers.
void DefinirRacineRegistre(Ref<IInformationApplication> AInformationApplication);
// The root ("" until DefinirRacineRegistre) and the instance (none until then).
const String& RacineRegistreApplication();
TRegistreApplication* RegistreApplication();
// Frees the instance and forgets the root.
void LibererRegistreApplication();

// A value below root + "Session" in the user's hive; nothing happens (or the empty text is read)
// before the root is set or when the registry fails.
void EcrireValeurSession(const String& AKey, const String& AValue);
String LireValeurSession(const String& AKey);
