/*
 * Builds and reads the wire format in layers. A message is deflated and framed as format 1; for a
 * keyed link that whole frame is then enciphered into an envelope and framed again as format 2.
 * DecoderTrame walks the same layers backwards and checks each declared length against the bytes
 * present. The decoders answer nullopt on malformed input, and integers are little-endian
 * throughout. No state is kept between calls.
 */
#pragma once
// The tests' own small codec of frames, messages and envelopes, written from the wire tables with
// zlib and OpenSSL called directly: what the program writes is checked against it, and what it
// writes is fed to the program. The seed of a loopback test client.
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/support/String.h"
#include "foundation/support/Types.h"

namespace essai {

using Octets = std::vector<std::uint8_t>;

inline void AjouterU32(Octets& A, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) A.push_back(static_cast<std::uint8_t>(V >> (8 * i)));
}
// There is no bounds check, so the caller must know that P + 4 bytes exist. The decoders below
// test the size first for that reason.
inline std::uint32_t LireU32(const Octets& A, std::size_t P) {
  return std::uint32_t(A[P]) | std::uint32_t(A[P + 1]) << 8 | std::uint32_t(A[P + 2]) << 16 |
         std::uint32_t(A[P + 3]) << 24;
}
inline Octets Concat(Octets A, const Octets& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

inline Octets Md5(const Octets& A) {
  Octets r(16);
  unsigned int n = 0;
  EVP_Digest(A.data(), A.size(), r.data(), &n, EVP_md5(), nullptr);
  return r;
}

// AES-128-CBC with PKCS#7 padding; none when deciphering fails.
inline std::optional<Octets> Aes(bool AChiffrer, const Octets& ACle, const Octets& AVecteur, const Octets& AEntree) {
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  // The padding adds 1 to 16 bytes, so 16 bytes of plaintext give 32 of ciphertext. The 32 spare
  // bytes cover that, and the two counts trim the result afterwards.
  Octets sortie(AEntree.size() + 32);
  int n1 = 0, n2 = 0;
  // The chain stops at the first failure. The final step writes after the n1 bytes already
  // produced, and when deciphering it fails on bad padding, which is how a wrong key usually
  // shows.
  bool ok = EVP_CipherInit_ex(c, EVP_aes_128_cbc(), nullptr, ACle.data(), AVecteur.data(), AChiffrer ? 1 : 0) == 1 &&
            EVP_CipherUpdate(c, sortie.data(), &n1, AEntree.data(), static_cast<int>(AEntree.size())) == 1 &&
            EVP_CipherFinal_ex(c, sortie.data() + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(c);
  if (!ok) return std::nullopt;
  sortie.resize(static_cast<std::size_t>(n1 + n2));
  return sortie;
}

// MD5 turns a text of any length into the 16 bytes that an AES-128 key needs.
inline Octets CleDeTexte(const String& ATexte) {
  const std::string u = Utf8Encode(ATexte);
  return Md5(Octets(u.begin(), u.end()));
}

// An envelope: vector, digest, total size, plaintext size, ciphertext.
inline Octets Enveloppe(const String& ACle, const Octets& AClair) {
  Octets vecteur(16);
  RAND_bytes(vecteur.data(), 16);
  const Octets chiffre = *Aes(true, CleDeTexte(ACle), vecteur, AClair);
  Octets e = Concat(vecteur, Md5(AClair));
  // The total counts the 40-byte head (16 + 16 + 4 + 4) as well. An empty plaintext gives one
  // 16-byte padding block, hence 56.
  AjouterU32(e, static_cast<std::uint32_t>(40 + chiffre.size()));
  AjouterU32(e, static_cast<std::uint32_t>(AClair.size()));
  return Concat(e, chiffre);
}

inline std::optional<Octets> OuvrirEnveloppe(const String& ACle, const Octets& AEnveloppe) {
  // The size test comes first because it makes the reads at offsets 32 and 36 valid.
  if (AEnveloppe.size() < 40 || LireU32(AEnveloppe, 32) != AEnveloppe.size()) return std::nullopt;
  const Octets vecteur(AEnveloppe.begin(), AEnveloppe.begin() + 16);
  auto clair = Aes(false, CleDeTexte(ACle), vecteur, Octets(AEnveloppe.begin() + 40, AEnveloppe.end()));
  // A wrong key can by chance leave valid padding, so the plaintext size and the digest must agree
  // too.
  if (!clair || clair->size() != LireU32(AEnveloppe, 36) ||
      Md5(*clair) != Octets(AEnveloppe.begin() + 16, AEnveloppe.begin() + 32)) {
    return std::nullopt;
  }
  return clair;
}

inline Octets Deflate(const Octets& A, int ANiveau = Z_DEFAULT_COMPRESSION) {
  uLongf n = compressBound(A.size());
  Octets r(n);
  compress2(r.data(), &n, A.data(), A.size(), ANiveau);
  r.resize(n);
  return r;
}

inline std::optional<Octets> Inflate(const Octets& A) {
  z_stream z{};
  inflateInit(&z);
  Octets r;
  z.next_in = const_cast<Bytef*>(A.data());
  z.avail_in = static_cast<uInt>(A.size());
  int etat = Z_OK;
  // Each turn yields at most 4096 bytes. A truncated or empty input ends in Z_BUF_ERROR instead of
  // looping, and then counts as a failure because the stream end was not reached.
  while (etat == Z_OK) {
    std::uint8_t t[4096];
    z.next_out = t;
    z.avail_out = sizeof t;
    etat = inflate(&z, Z_NO_FLUSH);
    r.insert(r.end(), t, t + (sizeof t - z.avail_out));
    if (etat == Z_BUF_ERROR) break;
  }
  inflateEnd(&z);
  if (etat != Z_STREAM_END) return std::nullopt;
  return r;
}

// The inner message: version, 0, order, connection identifier, kind, payload length, payload.
inline Octets Message(std::uint32_t AOrdre, std::int32_t AIdent, std::uint8_t AGenre, const Octets& AParametre = {},
                      std::uint8_t AVersion = 1) {
  // Offsets: version 0, zero 1, order 2, identifier 6, kind 10, payload length 11, payload 15.
  // DecoderTrame reads by these numbers, so both must change together.
  Octets m{AVersion, 0};
  AjouterU32(m, AOrdre);
  AjouterU32(m, static_cast<std::uint32_t>(AIdent));
  m.push_back(AGenre);
  AjouterU32(m, static_cast<std::uint32_t>(AParametre.size()));
  return Concat(m, AParametre);
}

// An outer frame: version, format, length, body.
inline Octets Trame(std::uint8_t AFormat, const Octets& ACorps, std::uint8_t AVersion = 1) {
  Octets t{AVersion, AFormat};
  AjouterU32(t, static_cast<std::uint32_t>(ACorps.size()));
  return Concat(t, ACorps);
}

inline Octets TrameCompressee(const Octets& AMessage) { return Trame(1, Deflate(AMessage)); }
inline Octets TrameChiffree(const String& ACle, const Octets& AMessage) {
  return Trame(2, Enveloppe(ACle, TrameCompressee(AMessage)));
}

struct MessageLu {
  std::uint32_t Ordre;
  std::int32_t Ident;
  std::uint8_t Genre;
  Octets Parametre;
};

// Decodes one frame written by the program (format 1, or 2 under the key).
inline std::optional<MessageLu> DecoderTrame(const Octets& ATrame, const String& ACle = {}) {
  if (ATrame.size() < 6 || ATrame[0] != 1 || LireU32(ATrame, 2) != ATrame.size() - 6) return std::nullopt;
  Octets corps(ATrame.begin() + 6, ATrame.end());
  // The plaintext of an envelope is a complete frame with its own header, so it is decoded by the
  // same function, this time without the key.
  if (ATrame[1] == 2) {
    auto interieure = OuvrirEnveloppe(ACle, corps);
    if (!interieure) return std::nullopt;
    return DecoderTrame(*interieure);
  }
  auto m = Inflate(corps);
  if (!m || m->size() < 15 || LireU32(*m, 11) != m->size() - 15) return std::nullopt;
  return MessageLu{LireU32(*m, 2), static_cast<std::int32_t>(LireU32(*m, 6)), (*m)[10], Octets(m->begin() + 15, m->end())};
}

}  // namespace essai
