#pragma once
// Shared by the sources of this folder only.
#include <string>
#include <string_view>

#include "platform/commun/Utf.h"
#include "platform/security/SecurityDescriptor.h"

// Puts the entries in their fixed order (by type, then id).
void TrierAcl(ACL& AAcl);
// A UTF-16 path as the file system's UTF-8 (an unpaired surrogate becomes U+FFFD).
std::string CheminUtf8(const char16_t* AChemin);
