#pragma once
// One entry of a file filter: its title and its extension with its dot (".txt"). Shared by the
// file dialogs and by the sources that name the files they read.
#include "foundation/support/Types.h"

struct TypeDefinitionFiltre {
  String Titre;
  String Extension;
  void Init(const String& ATitre, const String& AExtension) {
    Titre = ATitre;
    Extension = AExtension;
  }
  bool operator==(const TypeDefinitionFiltre&) const = default;
};
