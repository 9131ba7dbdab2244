/*
 * Derives the version code of a file from its CRC-32 and compares a declared code with it. Both
 * operations hash through Empreinte, so they agree on the hashed text.
 */
#include "web/fichiers/ProtectionCRCFichierRessource.h"

#include "foundation/chiffrement/Hachage.h"
#include "foundation/support/MethodesMathematique.h"
#include "foundation/support/String.h"

namespace {

// CRC 255 hashes "255" directly followed by the salt; changing either form stops codes already
// declared from matching.
TEmpreinteSha256 Empreinte(Cardinal ACrc) {
  return CalculerSha256Chaine(UIntToStr(ACrc) + String(TProtectionCRCFichierRessource::KSel));
}

}  // namespace

String TProtectionCRCFichierRessource::CalculerCRC32Protege(Cardinal ACrc) { return EmpreinteSha256EnHexa(Empreinte(ACrc)); }

String TProtectionCRCFichierRessource::CalculerCodeVersion(std::string_view AOctets) {
  return CalculerCRC32Protege(TMethodesMathematique::Crc32(AOctets.data(), AOctets.size()));
}

bool TProtectionCRCFichierRessource::ComparerCRC32Protege(std::u16string_view AAttendu, Cardinal ACrc) {
  // The hexadecimal reader takes upper-case digits; the case of the expected code does not matter.
  return EmpreintesSha256Egales(HexaVersEmpreinteSha256(UpperCase(AAttendu)), Empreinte(ACrc));
}
