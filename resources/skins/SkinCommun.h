#pragma once
// The common skin "SKIN_COMMUN": built from its text description (commun.skin beside this file)
// with the pictures drawn in the reference colour set "Olive", and written as the RCDATA resource
// of a resource module folder ("RCDATA/SKIN_COMMUN", the skin's zlib stream).
#include <string>

#include "platform/skinpack/SkinData.h"

// The name of the resource.
extern const char16_t* const NomSkinCommun;
// Builds the skin from the description text, in "Olive".
void ConstruireSkinCommun(TbsSkinData& ASkin, const std::string& ADescription);
// Reads the description file and writes ADossier/RCDATA/SKIN_COMMUN.
void GenererModuleSkin(const std::string& AFichierDescription, const std::string& ADossier);
