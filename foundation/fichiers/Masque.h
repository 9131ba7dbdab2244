#pragma once
// Masks of file names: "*" and "?" wildcards, "*" and "*.*" taking every name, a final ".*" also
// taking names without an extension.
#include <string>

bool CorrespondAuMasque(const std::string& AMasque, const char* ANom);
// True when the name holds a wildcard.
bool EstUnMasque(const std::string& ANom);
// The first entry of the folder ADossier (not "." or "..") matching AMasque, in the order the
// system lists them; empty when none or when the folder cannot be read.
std::string PremiereEntree(const std::string& ADossier, const std::string& AMasque);
