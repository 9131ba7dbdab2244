/*
 * Pins the byte layouts of a remote call and checks that damaged bytes raise the message of the
 * layer that refused them. The layers come from the outside in: the 8-byte stream header, the
 * envelope, the request and the reply, then the encryption of bodies under a session key. The
 * layout tests encode a value, compare it with literal bytes, decode it back, then break the bytes
 * and compare the raised text through MessageLeve. TBoutEssai and TBoutReponseFixe carry the same
 * refusals through a remote end.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BoutsDistantsEssai.h"
#include "CodecEssai.h"
#include "tests/commun/Leve.h"

namespace {

// The text tells which layer refused: kDonnees for the stream header, the envelope and a
// ciphertext, kRequete for a request, kReponse for a reply.
const String kDonnees = u"Les données reçues ont un format incorrect";
const String kRequete = u"La requête provenant du processus distant a un format incorrect";
const String kReponse = u"La réponse du processus distant a un format incorrect";

TEST(EnteteFlux, LengthTimesTheFactor) {
  // The header is the length times FACTEUR_ENTETE_FLUX in eight little-endian bytes. For length 1
  // that is the factor itself, 0x23F9A74B8, so these bytes pin the constant too.
  EXPECT_EQ(EncoderEnteteFlux(1), (TBytes{0xB8, 0x74, 0x9A, 0x3F, 0x02, 0x00, 0x00, 0x00}));
  for (Integer n : {0, 1, 36, 65536, 900000000}) EXPECT_EQ(DecoderEnteteFlux(EncoderEnteteFlux(n).data()), n) << n;
  TBytes entete = EncoderEnteteFlux(1);
  // B8 becomes B9, so the value is the factor plus 1 and dividing it leaves a remainder.
  entete[0] ^= 1;
  EXPECT_EQ(MessageLeve([&] { DecoderEnteteFlux(entete.data()); }), kDonnees) << "not a multiple";
  const TBytes negatif{0x48, 0x8B, 0x65, 0xC0, 0xFD, 0xFF, 0xFF, 0xFF};  // -1 times the factor
  EXPECT_EQ(MessageLeve([&] { DecoderEnteteFlux(negatif.data()); }), kDonnees);
  // The largest length whose header fits the signed 64-bit value.
  const Integer plusGrand = static_cast<Integer>(INT64_MAX / FACTEUR_ENTETE_FLUX);
  // The factor is about 9.66 billion, which puts the limit near 955 million, well inside Integer.
  // One more would overflow the signed 64-bit product.
  EXPECT_EQ(DecoderEnteteFlux(EncoderEnteteFlux(plusGrand).data()), plusGrand);
  EXPECT_EQ(MessageLeve([&] { EncoderEnteteFlux(plusGrand + 1); }), kDonnees);
  EXPECT_EQ(MessageLeve([&] { EncoderEnteteFlux(-1); }), kDonnees);
}

TEST(Enveloppe, LayoutAndRefusals) {
  TEnveloppeAppel e;
  e.Flags = 0x100;
  e.NumeroAppel = 7;
  e.Reponse = true;
  e.Corps = {1, 2, 3};
  const TBytes message = EncoderEnveloppe(e);
  // Four 32-bit fields (kind, flags, call number, body length L), one direction byte, a 16-byte
  // GUID, three zero bytes and the body: 16 + 1 + 16 + 3 + 3 = 39.
  ASSERT_EQ(message.size(), 39u);
  EXPECT_EQ(TBytes(message.begin(), message.begin() + 17),
            (TBytes{3, 0, 0, 0, 0, 1, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0, 1}));
  EXPECT_EQ(TBytes(message.begin() + 17, message.begin() + 21), (TBytes{0x09, 0x2E, 0xDC, 0x7A}));
  EXPECT_EQ(TBytes(message.begin() + 33, message.begin() + 36), (TBytes{0, 0, 0}));
  const TEnveloppeAppel lu = DecoderEnveloppe(message);
  EXPECT_EQ(lu.Flags, 0x100);
  EXPECT_EQ(lu.NumeroAppel, 7);
  EXPECT_TRUE(lu.Reponse);
  // The test leaves TypeCanal unset, so this is the value an envelope carries by default.
  EXPECT_EQ(lu.TypeCanal, GUID_TYPE_CANAL_LOCAL);
  EXPECT_EQ(lu.Corps, e.Corps);

  // Each entry damages a valid message in one way only, so the refusal can be traced to it. The
  // huge L is 0x7F0000FF, still positive as a signed 32-bit number, so a check for negative
  // lengths would not catch it.
  const std::function<void(TBytes&)> alterations[] = {
      [](TBytes& m) { m[0] = 2; },               // kind other than 3
      [](TBytes& m) { m[16] = 2; },              // direction other than 0 or 1
      [](TBytes& m) { m.pop_back(); },           // body shorter than L
      [](TBytes& m) { m.push_back(0); },         // body longer than L
      [](TBytes& m) { m[12] = 0xFF; m[15] = 0x7F; },  // huge L
      [](TBytes& m) { m.resize(35); },           // under 36 bytes
  };
  for (const auto& alterer : alterations) {
    TBytes m = message;
    alterer(m);
    EXPECT_EQ(MessageLeve([&] { DecoderEnveloppe(m); }), kDonnees);
  }
}

TEST(Requete, LayoutAndRefusals) {
  TRequeteAppel r{GUID_LISTE_PROXIES_NOTIFICATIONS, GUID_TYPE_CANAL_LOCAL, 5, {1, 2}, {3}};
  const TBytes octets = EncoderRequete(r);
  // Two GUIDs (32), the method index (4), two lengths (8), then 2 parameter bytes and 1 annex
  // byte. Both lengths come before both contents, so the annexes start at 44 plus the parameter
  // length.
  ASSERT_EQ(octets.size(), 47u);
  EXPECT_EQ(TBytes(octets.begin(), octets.begin() + 4), (TBytes{0x5D, 0x99, 0xEF, 0xA6}));
  EXPECT_EQ(TBytes(octets.begin() + 32, octets.end()),
            (TBytes{5, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3}));
  const TRequeteAppel lu = DecoderRequete(octets);
  EXPECT_EQ(lu.GuidListe, r.GuidListe);
  EXPECT_EQ(lu.GuidService, r.GuidService);
  EXPECT_EQ(lu.IndiceMethode, 5);
  EXPECT_EQ(lu.Parametres, r.Parametres);
  EXPECT_EQ(lu.DonneesAnnexes, r.DonneesAnnexes);

  EXPECT_EQ(MessageLeve([&] { DecoderRequete(TBytes(octets.begin(), octets.begin() + 43)); }), kRequete);
  TBytes incoherente = octets;
  // The length at offset 40 becomes 0xFF0000FF: negative if read as signed, far past the end if
  // read as unsigned.
  incoherente[40] = 0xFF;  // annex length beyond the bytes present
  incoherente[43] = 0xFF;
  EXPECT_EQ(MessageLeve([&] { DecoderRequete(incoherente); }), kRequete);

  // A remote end refuses a short request before running anything.
  Ref<TBoutEssai> bout(Creer<TBoutEssai>(1));
  // One byte short of the 44 fixed ones. The exception leaves TraiterRequete itself and is not
  // packed into reponse, so the caller has to handle it.
  TBytes courte(43), reponse;
  EXPECT_EQ(MessageLeve([&] { bout->TraiterRequete(courte, reponse); }), kRequete);
}

TEST(Reponse, LayoutAndRefusals) {
  const TBytes octets = EncoderReponse({true, {9, 9}});
  // The content length comes first, then 1 to mark an exception, then the content.
  EXPECT_EQ(octets, (TBytes{2, 0, 0, 0, 1, 0, 0, 0, 9, 9}));
  const TReponseAppel lu = DecoderReponse(octets);
  EXPECT_TRUE(lu.Exception);
  EXPECT_EQ(lu.Contenu, (TBytes{9, 9}));
  const TBytes mauvaises[] = {
      {2, 0, 0, 0, 0, 0, 0},           // under 8 bytes
      {2, 0, 0, 0, 2, 0, 0, 0, 9, 9},  // kind other than 0 or 1
      {3, 0, 0, 0, 0, 0, 0, 0, 9, 9},  // N beyond the content
      {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
  };
  for (const TBytes& m : mauvaises) EXPECT_EQ(MessageLeve([&] { DecoderReponse(m); }), kReponse);
}

// An end whose far side answers with fixed reply bytes.
class TBoutReponseFixe : public TInterlocuteurDistant {
 public:
  using TInterlocuteurDistant::TInterlocuteurDistant;
  // Replaces the transport: the request is ignored and the prepared bytes are copied out, so
  // InvoquerDistant has to decode whatever the test put in Reponse.
  void EnvoyerRequete(TBytes&, Integer, TBytes& AReponse, bool) override { AReponse = Reponse; }
  TBytes Reponse;
};

TEST(Reponse, AnExceptionReplyThatIsNotAnExceptionObjectIsRefused) {
  Ref<TBoutReponseFixe> bout(Creer<TBoutReponseFixe>(1));
  TBytes requete, annexes, reponse;
  // This reply is well framed (length 3, kind 1), so the refusal concerns its content, which is no
  // exception object.
  bout->Reponse = EncoderReponse({true, {1, 2, 3}});
  EXPECT_EQ(MessageLeve([&] {
              bout->InvoquerDistant(GUID_LISTE_PROXIES_SERVICES, GUID_TYPE_CANAL_LOCAL, 3, requete, annexes, 0, false, reponse);
            }),
            kReponse);
  // Three bytes cannot hold the 8-byte reply head, so here the framing fails; the caller sees the
  // same text as before.
  bout->Reponse = {0, 0, 0};
  EXPECT_EQ(MessageLeve([&] {
              bout->InvoquerDistant(GUID_LISTE_PROXIES_SERVICES, GUID_TYPE_CANAL_LOCAL, 3, requete, annexes, 0, false, reponse);
            }),
            kReponse);
}

TEST(Chiffrement, NoKeyNoCallAndAWrongKeyFails) {
  TCodecEnveloppe codec;
  // Without a key, encrypting raises instead of letting the body through in clear.
  EXPECT_EQ(MessageLeve([&] { codec.Chiffrer({1}, 0); }), u"Clé de chiffrement non définie.");
  const TGUID cle = TGUID::Parse("{11111111-1111-1111-1111-111111111111}");
  codec.SetCleSession(cle);
  // One CBC message under the zero vector: n bytes travel as (n OR 15) + 1, byte for byte what
  // OpenSSL gives for the key's memory image.
  const essai::Octets octetsCle(reinterpret_cast<const Byte*>(&cle), reinterpret_cast<const Byte*>(&cle) + 16);
  // Sizes around the 16-byte block: 0, 3 and 15 give 16 bytes, 16 gives 32 and 33 gives 48. A
  // multiple of 16 still gains a whole block.
  for (std::size_t n : {0u, 3u, 15u, 16u, 33u}) {
    const TBytes clair(n, Byte(n));
    const TBytes corps = codec.Chiffrer(clair, 0);
    EXPECT_EQ(corps.size(), (n | 15) + 1) << n;
    EXPECT_EQ(corps, *essai::Aes(true, octetsCle, essai::Octets(16, 0), clair)) << n;
    EXPECT_EQ(codec.Dechiffrer(corps, 0), clair) << n;
  }
  const TBytes corps = codec.Chiffrer({1, 2, 3}, 0);
  // The ciphertext is one 16-byte block, so 8 bytes are half a block. An empty one is refused as
  // well, since even an empty text encrypts to 16 bytes.
  EXPECT_EQ(MessageLeve([&] { codec.Dechiffrer(TBytes(corps.begin(), corps.begin() + 8), 0); }), kDonnees);
  EXPECT_EQ(MessageLeve([&] { codec.Dechiffrer(TBytes(), 0); }), kDonnees);
  TCodecEnveloppe autre;
  autre.SetCleSession(TGUID::Parse("{22222222-2222-2222-2222-222222222222}"));
  // The kind of error is left open. Keys, text and vector are fixed, so the outcome does not vary
  // from run to run.
  EXPECT_ANY_THROW(autre.Dechiffrer(corps, 0));
}

}  // namespace
