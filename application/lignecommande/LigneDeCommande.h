#pragma once
// The command line as the program reads it: arguments before the first "--" only, switches
// written "-name" or "/name" (exact, case-sensitive). Arguments come from /proc/self/cmdline
// (UTF-8) unless a test set them. Main thread.
#include <string_view>
#include <vector>

#include "foundation/support/Types.h"

class TLigneDeCommande {
 public:
  TLigneDeCommande() = delete;

  // The number of arguments before the first one equal to "--"; cached once at least 1.
  static Integer ParamCount();
  // Argument ANumero (0 the executable) up to ParamCount, else the empty text.
  static String ParamStr(Integer ANumero);
  // Argument ANumero is "-" or "/" followed by ACommutateur.
  static bool IemeParametreEst(Integer ANumero, std::u16string_view ACommutateur);
  // Some argument from 0 to ParamCount is the switch.
  static bool ParametrePresent(std::u16string_view ACommutateur);
  // The argument after the first such switch (empty beyond ParamCount) and true; false without it.
  static bool ValeurParam(std::u16string_view ACommutateur, String& AValeur);
};

// Every argument of the process, "--" and what follows included (0 the executable).
std::vector<String> ArgumentsProcessus();
// The switch anywhere among all the arguments, "--" and beyond included (any letter case).
bool CommutateurPresentPartout(std::u16string_view ACommutateur);
// For tests: replaces the process's arguments (an empty list goes back to /proc/self) and forgets
// the cached count.
void DefinirArgumentsProcessus(std::vector<String> AArguments);
