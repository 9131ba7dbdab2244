#pragma once
// Whether the program runs from a remote file system, or as the local copy of an executable kept
// on one (switches "CopieLocale" and "ExeOriginal"), the command line to give the original, and
// the window title that says so. One instance, created on first use; main thread.
#include <memory>

#include "application/information/InformationApplication.h"

class TLancementADistance {
 public:
  TLancementADistance();

  // The library option LancementADistance.Simuler, else the executable's folder is not local.
  bool EstLanceSurDisqueDistant() const { return FEstLanceSurDisqueDistant; }
  // The switch "CopieLocale" is present.
  bool EstInitialementLanceSurDisqueDistant() const { return FEstInitialementLanceSurDisqueDistant; }
  // The value of the switch "ExeOriginal".
  const String& ExeOriginalDistant() const { return FExeOriginalDistant; }
  // The original executable, a blank, then every argument (those after "--" too) followed by a
  // blank, without "CopieLocale" and without "ExeOriginal" and "Contexte" with their values.
  String LigneDeCommandeOriginale() const;

 private:
  bool FEstLanceSurDisqueDistant = false;
  bool FEstInitialementLanceSurDisqueDistant = false;
  String FExeOriginalDistant;
};

class TSingletonLancementADistance {
 public:
  TSingletonLancementADistance() = delete;
  // Created on first use.
  static TLancementADistance& LancementADistance();
  // For tests: the next use reads the command line and the options again.
  static void Reinitialiser();
};

// The window title: the application title with its year and version numbers, then " - Lancé à
// distance" for a local copy of a remote executable and " - Lancé à distance *" when it runs from a
// remote file system.
String StrTitreApplicationSV(Ref<IInformationApplication> AInformation);
