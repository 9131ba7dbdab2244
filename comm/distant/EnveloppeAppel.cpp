/*
 * Turns calls and replies into length-checked byte messages and back. A request or reply is first
 * laid out as a body, then TCodecEnveloppe encrypts it under the fixed or the session key and
 * wraps it in an envelope; receiving goes the other way. The codec holds both ciphers, so the key
 * a message needs must be set before it is packed or unpacked. Decoders check sizes before reading
 * the fields and throw on a mismatch.
 */
#include "comm/distant/EnveloppeAppel.h"

#include <cstring>

#include "foundation/chiffrement/ChiffreurAES128.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "platform/crypto/CryptoApi.h"

RESOURCESTRING(InterlocuteurDistant_RS_DonneesIncorrectes, u"Les données reçues ont un format incorrect");
RESOURCESTRING(InterlocuteurDistant_RS_RequeteIncorrecte,
               u"La requête provenant du processus distant a un format incorrect");
RESOURCESTRING(InterlocuteurDistant_RS_ReponseIncorrecte, u"La réponse du processus distant a un format incorrect");
RESOURCESTRING(InterlocuteurDistant_RS_CleNonDefinie, u"Clé de chiffrement non définie.");

namespace {
// Bit of the call flags that selects the fixed key; when it is clear the session key is used.
constexpr Integer FLAG_CLE_FIXE = 0x100;
constexpr std::size_t TAILLE_BLOC = 16;

// Low byte first: 0x01020304 is stored as 04 03 02 01. The caller must already have sized the
// array to hold APosition + 4 bytes.
void EcrireU32(TBytes& AOctets, std::size_t APosition, std::uint32_t AValeur) {
  for (int i = 0; i < 4; ++i) AOctets[APosition + i] = static_cast<Byte>(AValeur >> (8 * i));
}
std::uint32_t LireU32(const Byte* AOctets) {
  std::uint32_t v = 0;
  // The cast comes before the shift, since a byte of 0x80 or more shifted by 24 would overflow a
  // signed int.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(AOctets[i]) << (8 * i);
  return v;
}
Integer LireI32(const Byte* AOctets) { return static_cast<Integer>(LireU32(AOctets)); }
// Takes 16 bytes: D1, D2 and D3 low byte first, D4 copied in its own order. LireGuid must mirror
// this layout.
void EcrireGuid(TBytes& AOctets, std::size_t APosition, const TGUID& AGuid) {
  EcrireU32(AOctets, APosition, AGuid.D1);
  AOctets[APosition + 4] = static_cast<Byte>(AGuid.D2);
  AOctets[APosition + 5] = static_cast<Byte>(AGuid.D2 >> 8);
  AOctets[APosition + 6] = static_cast<Byte>(AGuid.D3);
  AOctets[APosition + 7] = static_cast<Byte>(AGuid.D3 >> 8);
  std::memcpy(&AOctets[APosition + 8], AGuid.D4, 8);
}
TGUID LireGuid(const Byte* AOctets) {
  TGUID g{};
  g.D1 = LireU32(AOctets);
  g.D2 = static_cast<std::uint16_t>(AOctets[4] | (AOctets[5] << 8));
  g.D3 = static_cast<std::uint16_t>(AOctets[6] | (AOctets[7] << 8));
  std::memcpy(g.D4, AOctets + 8, 8);
  return g;
}
}  // namespace

TBytes EncoderEnteteFlux(Integer ALongueur) {
  // The bound is tested before multiplying, so the product cannot overflow.
  if (ALongueur < 0 || ALongueur > INT64_MAX / FACTEUR_ENTETE_FLUX) throw Exception(InterlocuteurDistant_RS_DonneesIncorrectes);
  const Int64 valeur = static_cast<Int64>(ALongueur) * FACTEUR_ENTETE_FLUX;
  TBytes entete(TAILLE_ENTETE_FLUX);
  for (int i = 0; i < TAILLE_ENTETE_FLUX; ++i) entete[i] = static_cast<Byte>(static_cast<std::uint64_t>(valeur) >> (8 * i));
  return entete;
}

Integer DecoderEnteteFlux(const Byte* AEntete) {
  std::uint64_t brut = 0;
  for (int i = 0; i < TAILLE_ENTETE_FLUX; ++i) brut |= static_cast<std::uint64_t>(AEntete[i]) << (8 * i);
  const Int64 valeur = static_cast<Int64>(brut);
  // EncoderEnteteFlux writes only non-negative multiples of the factor, so a negative value or a
  // remainder means the bytes are not a stream header.
  if (valeur < 0 || valeur % FACTEUR_ENTETE_FLUX != 0 || valeur / FACTEUR_ENTETE_FLUX > INT64_MAX / FACTEUR_ENTETE_FLUX)
    throw Exception(InterlocuteurDistant_RS_DonneesIncorrectes);
  return static_cast<Integer>(valeur / FACTEUR_ENTETE_FLUX);
}

TBytes EncoderEnveloppe(const TEnveloppeAppel& AEnveloppe) {
  // Layout: kind at 0, flags at 4, call number at 8, body size at 12, reply byte at 16, channel
  // GUID at 17 to 32, then the body from TAILLE_ENVELOPPE.
  TBytes message(TAILLE_ENVELOPPE + AEnveloppe.Corps.size(), 0);
  EcrireU32(message, 0, GENRE_ENVELOPPE);
  EcrireU32(message, 4, static_cast<std::uint32_t>(AEnveloppe.Flags));
  EcrireU32(message, 8, static_cast<std::uint32_t>(AEnveloppe.NumeroAppel));
  EcrireU32(message, 12, static_cast<std::uint32_t>(AEnveloppe.Corps.size()));
  message[16] = AEnveloppe.Reponse ? 1 : 0;
  EcrireGuid(message, 17, AEnveloppe.TypeCanal);
  if (!AEnveloppe.Corps.empty()) std::memcpy(&message[TAILLE_ENVELOPPE], AEnveloppe.Corps.data(), AEnveloppe.Corps.size());
  return message;
}

TEnveloppeAppel DecoderEnveloppe(const TBytes& AMessage) {
  // The size test comes first because the others read inside the header. The sum is made in 64
  // bits, so a huge announced body size cannot wrap round and match. The message must end exactly
  // where its body does.
  if (AMessage.size() < TAILLE_ENVELOPPE || LireU32(&AMessage[0]) != GENRE_ENVELOPPE ||
      static_cast<std::uint64_t>(LireU32(&AMessage[12])) + TAILLE_ENVELOPPE != AMessage.size() || AMessage[16] > 1)
    throw Exception(InterlocuteurDistant_RS_DonneesIncorrectes);
  TEnveloppeAppel e;
  e.Flags = LireI32(&AMessage[4]);
  e.NumeroAppel = LireI32(&AMessage[8]);
  e.Reponse = AMessage[16] == 1;
  e.TypeCanal = LireGuid(&AMessage[17]);
  e.Corps.assign(AMessage.begin() + TAILLE_ENVELOPPE, AMessage.end());
  return e;
}

TBytes EncoderRequete(const TRequeteAppel& ARequete) {
  // The two variable parts follow the header with no separator; only the sizes at 36 and 40 tell
  // where the parameters stop and the annex data starts.
  TBytes octets(TAILLE_ENTETE_REQUETE + ARequete.Parametres.size() + ARequete.DonneesAnnexes.size(), 0);
  EcrireGuid(octets, 0, ARequete.GuidListe);
  EcrireGuid(octets, 16, ARequete.GuidService);
  EcrireU32(octets, 32, static_cast<std::uint32_t>(ARequete.IndiceMethode));
  EcrireU32(octets, 36, static_cast<std::uint32_t>(ARequete.Parametres.size()));
  EcrireU32(octets, 40, static_cast<std::uint32_t>(ARequete.DonneesAnnexes.size()));
  std::copy(ARequete.Parametres.begin(), ARequete.Parametres.end(), octets.begin() + TAILLE_ENTETE_REQUETE);
  std::copy(ARequete.DonneesAnnexes.begin(), ARequete.DonneesAnnexes.end(),
            octets.begin() + TAILLE_ENTETE_REQUETE + static_cast<std::ptrdiff_t>(ARequete.Parametres.size()));
  return octets;
}

// Works on a copy, because the overload that takes a temporary consumes its argument.
TRequeteAppel DecoderRequete(const TBytes& ARequete) { return DecoderRequete(TBytes(ARequete)); }

TRequeteAppel DecoderRequete(TBytes&& ARequete) {
  if (ARequete.size() < TAILLE_ENTETE_REQUETE) throw Exception(InterlocuteurDistant_RS_RequeteIncorrecte);
  const std::uint64_t n1 = LireU32(&ARequete[36]);
  const std::uint64_t n2 = LireU32(&ARequete[40]);
  // Both sizes are 64-bit, so their sum cannot wrap. A format error is thrown before anything is
  // moved, leaving the caller's bytes untouched.
  if (TAILLE_ENTETE_REQUETE + n1 + n2 != ARequete.size()) throw Exception(InterlocuteurDistant_RS_RequeteIncorrecte);
  TRequeteAppel r;
  r.GuidListe = LireGuid(&ARequete[0]);
  r.GuidService = LireGuid(&ARequete[16]);
  r.IndiceMethode = LireI32(&ARequete[32]);
  const auto debut = ARequete.begin() + TAILLE_ENTETE_REQUETE;
  // The annex data must be copied out before the resize below cuts it off. With n1 = 5 and n2 = 3,
  // bytes 5 to 7 after the header go here, then the resize and erase leave the 5 parameter bytes.
  r.DonneesAnnexes.assign(debut + static_cast<std::ptrdiff_t>(n1), ARequete.end());
  // The parameters slide to the front of the request's own memory, which becomes theirs.
  ARequete.resize(TAILLE_ENTETE_REQUETE + n1);
  ARequete.erase(ARequete.begin(), ARequete.begin() + TAILLE_ENTETE_REQUETE);
  r.Parametres = std::move(ARequete);
  // Leaves the caller's array definitely empty, which a move alone does not promise in general.
  ARequete.clear();
  return r;
}

TBytes EncoderReponse(const TReponseAppel& AReponse) {
  TBytes octets(TAILLE_ENTETE_REPONSE + AReponse.Contenu.size(), 0);
  EcrireU32(octets, 0, static_cast<std::uint32_t>(AReponse.Contenu.size()));
  octets[4] = AReponse.Exception ? 1 : 0;
  std::copy(AReponse.Contenu.begin(), AReponse.Contenu.end(), octets.begin() + TAILLE_ENTETE_REPONSE);
  return octets;
}

TReponseAppel DecoderReponse(const TBytes& AReponse) {
  // The content size at 0 must account for every byte after the header, and the exception byte at
  // 4 may only be 0 or 1.
  if (AReponse.size() < TAILLE_ENTETE_REPONSE || AReponse[4] > 1 ||
      TAILLE_ENTETE_REPONSE + static_cast<std::uint64_t>(LireU32(&AReponse[0])) != AReponse.size())
    throw Exception(InterlocuteurDistant_RS_ReponseIncorrecte);
  TReponseAppel r;
  r.Exception = AReponse[4] == 1;
  r.Contenu.assign(AReponse.begin() + TAILLE_ENTETE_REPONSE, AReponse.end());
  return r;
}

TCodecEnveloppe::TCodecEnveloppe() = default;
TCodecEnveloppe::~TCodecEnveloppe() = default;

void TCodecEnveloppe::SetCleFixe(const TGUID& ACle) { FCleFixe = std::make_unique<TChiffreurAES128>(ACle, CRYPT_MODE_CBC); }
void TCodecEnveloppe::SetCleSession(const TGUID& ACle) { FCleSession = std::make_unique<TChiffreurAES128>(ACle, CRYPT_MODE_CBC); }

// The fixed key stays; messages without its flag then throw until SetCleSession is called again.
void TCodecEnveloppe::OublierCleSession() { FCleSession.reset(); }

TChiffreurAES128& TCodecEnveloppe::Chiffreur(Integer AFlags) {
  // Only the 0x100 bit counts: flags 0x101 take the fixed key, 0x001 the session key. A key that
  // was never set throws instead of falling back to the other.
  std::unique_ptr<TChiffreurAES128>& cle = (AFlags & FLAG_CLE_FIXE) != 0 ? FCleFixe : FCleSession;
  if (!cle) throw Exception(InterlocuteurDistant_RS_CleNonDefinie);
  return *cle;
}

// Every body is one whole CBC message under the zero vector, padding included: n bytes travel as
// (n OR 15) + 1, which the other local programs of the suite read.
TBytes TCodecEnveloppe::Chiffrer(const TBytes& AClair, Integer AFlags) {
  TChiffreurAES128& chiffreur = Chiffreur(AFlags);
  // The cipher object is reused between messages, so the vector is set again each time and both
  // ends start from the same state. A 20-byte body gives 32 bytes, and a 16-byte one also gives
  // 32.
  chiffreur.SetVecteurInitialisation(TGUID{});
  return chiffreur.Chiffrer(AClair);
}

TBytes TCodecEnveloppe::Dechiffrer(const TBytes& AChiffre, Integer AFlags) {
  TChiffreurAES128& chiffreur = Chiffreur(AFlags);
  // Padding makes even an empty body 16 bytes long, so an empty or unaligned text cannot come from
  // Chiffrer.
  if (AChiffre.empty() || AChiffre.size() % TAILLE_BLOC != 0) throw Exception(InterlocuteurDistant_RS_DonneesIncorrectes);
  chiffreur.SetVecteurInitialisation(TGUID{});
  return chiffreur.Dechiffrer(AChiffre.data(), static_cast<Integer>(AChiffre.size()));
}

TBytes TCodecEnveloppe::Emballer(const TBytes& ACorps, Integer AFlags, Integer ANumeroAppel, bool AReponse) {
  TEnveloppeAppel e;
  // A reply travels with flags 0 although it is encrypted with the key AFlags selects, so its
  // reader has to remember the flags of the request.
  e.Flags = AReponse ? 0 : AFlags;
  e.NumeroAppel = ANumeroAppel;
  e.Reponse = AReponse;
  e.Corps = Chiffrer(ACorps, AFlags);
  return EncoderEnveloppe(e);
}

TEnveloppeAppel TCodecEnveloppe::Deballer(const TBytes& AMessage, std::optional<Integer> AFlagsRequete) {
  TEnveloppeAppel e = DecoderEnveloppe(AMessage);
  // For a reply the caller passes the flags of its request; without them the 0 in the envelope
  // would select the session key, even for a call made under the fixed one. A request is read by
  // its own flags.
  e.Corps = Dechiffrer(e.Corps, AFlagsRequete.value_or(e.Flags));
  return e;
}
