#pragma once
// TRegistre reads string and 32-bit values below the key Racine of the machine hive or of the
// current user's hive, with a default for absent values and a rule that lets one hive override
// the other. Keys are opened for reading only, so any account reads what it may read. No read
// raises: it gives its default and records why in EnErreur and MessageErreur, which every read
// first clears. Main thread.
#include <string_view>

#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"

class TRegistre : public TObject {
  DECLARE_CLASS(TRegistre, TObject)

 public:
  // Registry views: 0 the default, 1 the 32-bit view, 2 the 64-bit view (the same store here).
  static constexpr Integer VueDefaut = 0;
  static constexpr Integer Vue32 = 1;
  static constexpr Integer Vue64 = 2;

  String Racine;

  bool EnErreur() const { return FEnErreur; }
  const String& MessageErreur() const { return FMessageErreur; }

  // AValeur receives ADefaut, then the value ANom of Racine when it can be read. A value is read
  // into 255 bytes: a longer one is not read.
  void LireChaineMachine(std::u16string_view ANom, std::u16string_view ADefaut, String& AValeur,
                         Integer AVue = VueDefaut);
  void LireChaineUtilisateur(std::u16string_view ANom, std::u16string_view ADefaut, String& AValeur,
                             Integer AVue = VueDefaut);
  Integer LireEntierMachine(std::u16string_view ANom, Integer ADefaut, Integer AVue = VueDefaut);
  Integer LireEntierUtilisateur(std::u16string_view ANom, Integer ADefaut, Integer AVue = VueDefaut);

  // APriorite 0: the user's value overrides the machine's; 1: the machine's overrides the user's;
  // any other: ADefaut without reading.
  void LireChaineSelonPriorite(std::u16string_view ANom, std::u16string_view ADefaut, String& AValeur,
                               Integer APriorite);
  Integer LireEntierSelonPriorite(std::u16string_view ANom, Integer ADefaut, Integer APriorite);

  // The date-times (day/month/year hours:minutes:seconds) stored under ANom in both hives, each
  // "5/2/2007 00:00:00" when absent: true when the machine's is not earlier than the user's.
  // Raises EConvertError for a stored text that is no such date-time.
  bool MachinePlusRecente(std::u16string_view ANom);

 private:
  void LireChaine(bool AMachine, std::u16string_view ANom, std::u16string_view ADefaut, String& AValeur, Integer AVue);
  Integer LireEntier(bool AMachine, std::u16string_view ANom, Integer ADefaut, Integer AVue);

  bool FEnErreur = false;
  String FMessageErreur;
};
