#pragma once
// Several values of one key written together (our own call, beside the Windows ones of
// Registry.h): the key's value file is replaced once, so a reader, and a failure, sees every old
// value or every new one. Any thread.
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

struct TValeurRegistre {
  std::u16string Nom;
  DWORD Type = REG_NONE;
  std::string Octets;
};

// Each value replaces one of the same name. Needs KEY_SET_VALUE.
LONG RegSetValuesEnsemble(HKEY ACle, const std::vector<TValeurRegistre>& AValeurs);
