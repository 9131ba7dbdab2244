#pragma once
#include <string>

// What the tests of the look share: the program's resource module replaced by an empty one (no
// common skin, no picture, no logo), or by a complete one made once in the binary's own folder.
void InstallerModuleVide();
void InstallerModuleComplet();
// The complete module without the picture of that name (in any of its folders).
void InstallerModuleCompletSans(const std::u16string& ANom);
