#pragma once
// Shared by the sources of this folder only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/commun/Utf.h"
#include "platform/security/SecurityDescriptor.h"

// Puts the entries in their fixed order (by type, then id).
void TrierAcl(ACL& AAcl);
// A UTF-16 path as the file system's UTF-8 (an unpaired surrogate becomes U+FFFD).
std::string CheminUtf8(const char16_t* AChemin);

// Splits an SDDL text into its parts ("O:", "G:", "D:", "S:"), handing each letter and text to
// APartie until one answers false; false then, or for a malformed text.
bool DecouperSddl(std::string_view ASddl, const std::function<bool(char, std::string_view)>& APartie);
// A DACL part: its flags (ANulle for NO_ACCESS_CONTROL) and the texts of its ACEs, without their
// parentheses; false when malformed (a null DACL with ACEs included).
bool DecouperDaclSddl(std::string_view ATexte, bool& ANulle, std::vector<std::string_view>& AAces);
// The six fields of an ACE text (type, flags, rights, object, inherited object, SID); false
// unless there are six and the two object fields are empty.
bool ChampsAceSddl(std::string_view ATexte, std::string_view (&AChamps)[6]);
// A decimal number of at most 32 bits; the digits of a hexadecimal one (without "0x"), at most 8.
bool DecimalSddl(std::string_view ATexte, std::uint32_t& AValeur);
bool HexadecimalSddl(std::string_view ATexte, std::uint32_t& AValeur);
