/*
 * Encodes three bytes at a time into four characters, inserting line breaks on request.
 */
#include "platform/commun/Base64.h"

std::string EncoderBase64(std::string_view AOctets, bool ACouperLignes) {
  static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string texte;
  texte.reserve((AOctets.size() + 2) / 3 * 4 * 78 / 76 + 4);
  std::size_t ligne = 0;
  auto ajouter = [&](char AC) {
    // The break is written only when a 77th character arrives, so a text of exactly 76 gets none.
    if (ACouperLignes && ligne == 76) {
      texte += "\r\n";
      ligne = 0;
    }
    texte += AC;
    ++ligne;
  };
  for (std::size_t i = 0; i < AOctets.size(); i += 3) {
    const auto o = [&](std::size_t AI) { return AI < AOctets.size() ? static_cast<unsigned char>(AOctets[AI]) : 0u; };
    // Missing bytes count as 0: "M" alone gives 0x4D0000, indexes 19 and 16, then two pads,
    // "TQ==".
    const unsigned v = (o(i) << 16) | (o(i + 1) << 8) | o(i + 2);
    ajouter(Alphabet[(v >> 18) & 63]);
    ajouter(Alphabet[(v >> 12) & 63]);
    ajouter(i + 1 < AOctets.size() ? Alphabet[(v >> 6) & 63] : '=');
    ajouter(i + 2 < AOctets.size() ? Alphabet[v & 63] : '=');
  }
  return texte;
}
