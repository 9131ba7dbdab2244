/*
 * Checks framing, encryption and reception against the tests' own codec. On the way out, the send
 * methods reach EnvoyerAuxDestinataires, which makes one frame per destination for the codec to
 * decode. On the way in, codec frames are appended to a buffer, and TraiterBufferReception hands
 * each accepted message to TraiterOrdreReseau. Received messages and reports pile up in the
 * endpoint, so most checks compare those lists. The last test joins both directions, with random
 * formats and random cuts.
 */
#include "comm/trame/CommunicationIp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "foundation/support/String.h"
#include "tests/comm/CodecEssai.h"

namespace {

using essai::Octets;

// An endpoint that records what it sends per destination and what it receives.
class TCommEssai : public TCommunicationIp {
 public:
  // An inactive endpoint leaves its buffer unread, so the tests start from an active one.
  TCommEssai() { FActif = true; }

  std::vector<TypeFormatFluxDonnees> Destinations{TypeFormatFluxDonnees{}};
  std::vector<Octets> Envoyes;  // one per destination, in order
  std::vector<TMessageRecu> Recus;
  std::vector<String> Rapports;
  int ArreterApres = -1;  // the handler answers false after that many messages
  bool& ActifRef() { return FActif; }

 protected:
  // Stands in for the network: the same compressed frame is prepared once for each destination.
  // When ChiffrerTrame answers false nothing is recorded, so later frames move up and an index in
  // Envoyes may differ from the one in Destinations.
  void EnvoyerAuxDestinataires(const TypeInfosEchange&, const TBytes& ATrame) override {
    for (const auto& d : Destinations) {
      TBytes b;
      if (ChiffrerTrame(ATrame, d, b)) Envoyes.push_back(b);
    }
  }
  bool TraiterOrdreReseau(const sockaddr_in&, TMessageRecu& AMessage) override {
    Recus.push_back(AMessage);
    // The message is recorded before the answer is worked out. With ArreterApres at 2, the first
    // gives 1 < 2 and goes on, the second gives 2 < 2 and stops, yet both are in Recus.
    return ArreterApres < 0 || static_cast<int>(Recus.size()) < ArreterApres;
  }
  void SignalerMauvaisFormat(const sockaddr_in&, const String& AMachine, const String& ARaison) override {
    Rapports.push_back(ARaison);
  }
};

TypeFormatFluxDonnees FormatFlux(TypeGenreFormatDonnees AGenre, const String& ACle = {}) {
  TypeFormatFluxDonnees f;
  f.Genre = AGenre;
  f.Cle.Affecter(ACle);
  return f;
}

// The receiving side of a link. The buffer and the endpoint live across calls to Recevoir, so a
// frame may arrive in several pieces. Format and TailleMax are read at each call and must be set
// before it.
struct Reception {
  TCommEssai Comm;
  TBufferDynamique::Ptr Buffer = TBufferDynamique::Creer();
  TypeFormatFluxDonnees Format = FormatFlux(GFD_Zippees);
  Cardinal TailleMax = TailleMaxTrame;

  // Appends, then lets the endpoint read whatever the buffer holds. With no new bytes it simply
  // resumes on what an earlier call left there.
  void Recevoir(const Octets& AOctets) {
    Buffer->Put(AOctets.data(), static_cast<Integer>(AOctets.size()));
    Comm.TraiterBufferReception(*Buffer, sockaddr_in{}, Format, u"poste", TailleMax);
  }
  std::vector<Cardinal> Ordres() const {
    std::vector<Cardinal> r;
    for (const auto& m : Comm.Recus) r.push_back(m.OrdreID);
    return r;
  }
};

// The same size and seed give the same bytes on each call, so a test can rebuild the expected
// payload instead of keeping it.
Octets Payload(std::size_t N, int AGraine = 1) {
  Octets o(N);
  std::mt19937 g(AGraine);
  for (auto& b : o) b = static_cast<std::uint8_t>(g() % 7);  // compressible, not trivially
  return o;
}

TEST(CommunicationIp, HeartbeatFrameGoldenBytes) {
  TCommEssai c;
  c.EnvoyerOrdre(TypeInfosEchange{1, GE_Unique}, 0);
  ASSERT_EQ(c.Envoyes.size(), 1u);
  // The length 0x10 counts the 16 bytes of the zlib stream, which starts at 78 9C. Its last four
  // bytes, 00 31 00 05, are the Adler-32 of the 15-byte message: the message's bytes add up to 4,
  // and the sum starts at 1, hence 5.
  const Octets attendu{0x01, 0x01, 0x10, 0x00, 0x00, 0x00, 0x78, 0x9C, 0x63, 0x64, 0x00, 0x01,
                       0x46, 0x20, 0x66, 0x02, 0x31, 0x00, 0x00, 0x31, 0x00, 0x05};
  EXPECT_EQ(c.Envoyes[0], attendu);
}

TEST(CommunicationIp, PartsGoOnTheWireLastFirstUnderTheInnerHeader) {
  TCommEssai c;
  // The parts are given as "cd" then "ab" and must arrive as "abcd". The negative identifier
  // checks that the sign survives the 32-bit field, and the 9 is the version of the inner message.
  c.EnvoyerOrdre(TypeInfosEchange{-7, GE_TousLoguesSauf}, 0x123456, TPartiesMessage{{'c', 'd'}, {'a', 'b'}}, 9);
  // 70000 does not fit in 16 bits, so the upper half of the length field is exercised as well.
  const Octets p = Payload(70000);
  c.EnvoyerOrdreRecord(TypeInfosEchange{3, GE_Diffusion}, 0x0C0001, p.data(), static_cast<Integer>(p.size()));
  ASSERT_EQ(c.Envoyes.size(), 2u);
  auto m = essai::DecoderTrame(c.Envoyes[0]);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, 0x123456u);
  EXPECT_EQ(m->Ident, -7);
  EXPECT_EQ(m->Genre, GE_TousLoguesSauf);
  EXPECT_EQ(m->Parametre, (Octets{'a', 'b', 'c', 'd'}));
  // DecoderTrame does not hand back the version, so the body is inflated again to look at its
  // first byte.
  EXPECT_EQ(essai::Inflate(Octets(c.Envoyes[0].begin() + 6, c.Envoyes[0].end()))->at(0), 9);  // the version asked
  m = essai::DecoderTrame(c.Envoyes[1]);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Parametre, p);
  // The library's default level: the same bytes as zlib's own.
  EXPECT_EQ(Octets(c.Envoyes[1].begin() + 6, c.Envoyes[1].end()),
            essai::Deflate(essai::Message(0x0C0001, 3, GE_Diffusion, p)));
}

TEST(CommunicationIp, NetworkOrderHeads) {
  TCommEssai c;
  const Octets ordre = Payload(33);
  c.EnvoyerOrdreReseau(TypeInfosEchange{12, GE_Unique}, TypeChaineCourte128(u"TOrdreEssai"), 0x40, -3, ordre);
  c.RepondreOrdreReseau(TypeInfosEchange{12, GE_Unique}, TypeChaineCourte128(u"TOrdreEssai"), ordre.data(), 33);
  ASSERT_EQ(c.Envoyes.size(), 2u);
  const auto envoi = essai::DecoderTrame(c.Envoyes[0]);
  ASSERT_TRUE(envoi);
  EXPECT_EQ(envoi->Ordre, 0x70003u);
  const Octets& t = envoi->Parametre;
  // The head takes 277 bytes: 7 before the class name, 258 for the name field, then three 32-bit
  // values at 265, 269 and 273. The last one is the size of the 33-byte body that follows.
  ASSERT_EQ(t.size(), 277u + 33u);
  EXPECT_EQ(t[0], 1);
  EXPECT_EQ(t[1], 0);
  EXPECT_EQ(essai::LireU32(t, 2), 12u);
  EXPECT_EQ(t[6], GE_Unique);
  EXPECT_EQ(t[7], 11);  // length of the class name, then its UTF-16 units
  EXPECT_EQ(t[9], 'T');
  EXPECT_EQ(t[11], 'O');
  EXPECT_EQ(essai::LireU32(t, 265), 0x40u);
  // The value -3 as an unsigned 32-bit number.
  EXPECT_EQ(essai::LireU32(t, 269), 0xFFFFFFFDu);
  EXPECT_EQ(essai::LireU32(t, 273), 33u);
  EXPECT_EQ(Octets(t.begin() + 277, t.end()), ordre);

  const auto reponse = essai::DecoderTrame(c.Envoyes[1]);
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->Ordre, 0x70004u);
  // A reply starts directly with the 258-byte name field, followed by the body size alone, hence
  // 262.
  ASSERT_EQ(reponse->Parametre.size(), 262u + 33u);
  EXPECT_EQ(reponse->Parametre[0], 11);
  EXPECT_EQ(essai::LireU32(reponse->Parametre, 258), 33u);
}

// A reply framed apart (on a worker thread, piece by piece) carries the same message as the
// ordinary reply: from empty to several MiB, whose frame grows beyond its first allocation and
// whose reply is handed to deflate a few MiB at a time (its pages given back behind it).
TEST(CommunicationIp, AReplyFramedApartCarriesTheSameMessage) {
  for (const std::size_t taille : {std::size_t{0}, std::size_t{33}, std::size_t{5} << 20, (std::size_t{13} << 20) + 4097}) {
    SCOPED_TRACE(taille);
    TCommEssai c;
    const Octets reponse = Payload(taille, 3);
    const TypeInfosEchange infos{12, GE_Unique};
    const TypeChaineCourte128 nom(u"TOrdreEssai");
    c.RepondreOrdreReseau(infos, nom, reponse.data(), static_cast<Cardinal>(reponse.size()));
    TBytes apart;
    // The framing function is static and takes its own copy of the reply, so it needs no endpoint.
    // The ordinary send above provides the reference.
    ASSERT_TRUE(TCommunicationIp::TrameReponseOrdreReseau(infos, nom, TBytes(reponse.begin(), reponse.end()), apart));
    ASSERT_EQ(c.Envoyes.size(), 1u);
    EXPECT_EQ(apart[0], 1);
    EXPECT_EQ(apart[1], GFD_Zippees);
    EXPECT_EQ(essai::LireU32(Octets(apart.begin(), apart.end()), 2), apart.size() - 6);
    const auto message = essai::Inflate(Octets(apart.begin() + 6, apart.end()));
    ASSERT_TRUE(message);
    // The messages are compared once inflated: feeding deflate in pieces need not give the same
    // compressed bytes.
    EXPECT_EQ(message, essai::Inflate(Octets(c.Envoyes[0].begin() + 6, c.Envoyes[0].end())));
  }
}

// A reply framed apart whose abandon is asked (its connection went) stops at its next piece handed
// to deflate: no frame; the same reply not abandoned is framed.
TEST(CommunicationIp, AReplyFramedApartStopsOnceAbandoned) {
  const Octets reponse = Payload(std::size_t{13} << 20, 5);
  const TypeInfosEchange infos{12, GE_Unique};
  const TypeChaineCourte128 nom(u"TOrdreEssai");
  // The flag is set before the call, so the outcome does not depend on timing. The pass with false
  // shows that the same reply is otherwise framed.
  for (const bool abandonnee : {false, true}) {
    std::atomic<bool> abandon{abandonnee};
    TBytes trame;
    EXPECT_EQ(TCommunicationIp::TrameReponseOrdreReseau(infos, nom, TBytes(reponse.begin(), reponse.end()), trame, &abandon),
              !abandonnee);
    EXPECT_EQ(trame.empty(), abandonnee);
  }
}

// A short message framed through the small deflate state is the same bytes as the ordinary send
// makes: empty, the 16 bytes of an identifier (every value of each byte), and up to the largest
// short payload, plain, repeated or random; a longer payload is refused.
TEST(CommunicationIp, AShortFrameIsTheSameBytesAsTheOrdinarySend) {
  // One instance frames all the messages in turn, so anything left over from one would show up in
  // the bytes of the next.
  TCommunicationIp::TTrameCourte courte;
  std::vector<Octets> charges{{}, Payload(200), Octets(200, 0), Payload(17, 9)};
  for (Cardinal v = 0; v < 256; ++v) {
    Octets p;
    // For v = 2 the words are 02 00 00 00, 02 02 00 00, 02 02 02 02 and FD FF FF FF. Over the 256
    // turns each of the 16 positions that depends on v takes every value, with differing runs of
    // repeated bytes.
    for (Cardinal x : {v, v << 8 | v, v * 0x01010101u, 0xFFFFFFFFu - v}) essai::AjouterU32(p, x);
    charges.push_back(p);
  }
  for (const Octets& p : charges) {
    SCOPED_TRACE(p.size());
    // The identifier changes with the payload size, so the header varies too: 16 bytes give
    // 126704.
    const TypeInfosEchange infos{static_cast<Integer>(p.size() * 7919), GE_Unique};
    TCommEssai c;
    c.EnvoyerOrdreRecord(infos, 0x110002, p.data(), static_cast<Integer>(p.size()));
    TBytes trame;
    ASSERT_TRUE(courte.Faire(infos, 0x110002, p.data(), p.size(), trame));
    ASSERT_EQ(c.Envoyes.size(), 1u);
    EXPECT_EQ(Octets(trame.begin(), trame.end()), c.Envoyes[0]);
  }
  // One byte above the 200 that were accepted in the loop.
  const Octets longue = Payload(201);
  TBytes trame;
  EXPECT_FALSE(courte.Faire(TypeInfosEchange{1, GE_Unique}, 0x110002, longue.data(), longue.size(), trame));
}

TEST(CommunicationIp, EncryptedDestinationsGetTheirOwnEnvelope) {
  TCommEssai c;
  // The key cle-A appears twice to show that two destinations with the same key still get separate
  // envelopes. GFD_EnClair is the format that produces no frame, so the compressed one ends up at
  // index 3.
  c.Destinations = {FormatFlux(GFD_Cryptees, u"cle-A"), FormatFlux(GFD_Cryptees, u"cle-B"), FormatFlux(GFD_Cryptees, u"cle-A"),
                    FormatFlux(GFD_EnClair), FormatFlux(GFD_Zippees)};
  const Octets p = Payload(500);
  c.EnvoyerOrdreRecord(TypeInfosEchange{5, GE_TousLogues}, 0x110002, p.data(), 500);
  ASSERT_EQ(c.Envoyes.size(), 4u);  // nothing for a format that sends nothing
  const String cles[] = {u"cle-A", u"cle-B", u"cle-A"};
  for (int i = 0; i < 3; ++i) {
    const Octets& e = c.Envoyes[static_cast<std::size_t>(i)];
    EXPECT_EQ(e[1], GFD_Cryptees);
    // The whole compressed frame, header included, is the plaintext: the same for every destination.
    EXPECT_EQ(essai::OuvrirEnveloppe(cles[i], Octets(e.begin() + 6, e.end())), c.Envoyes[3]);
    const auto m = essai::DecoderTrame(e, cles[i]);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Parametre, p);
  }
  EXPECT_FALSE(essai::DecoderTrame(c.Envoyes[1], u"cle-A"));
  // Bytes 6 to 21 are the vector at the start of the envelope. It must differ even under the same
  // key, otherwise equal plaintexts would give equal ciphertexts.
  EXPECT_NE(Octets(c.Envoyes[0].begin() + 6, c.Envoyes[0].begin() + 22),
            Octets(c.Envoyes[2].begin() + 6, c.Envoyes[2].begin() + 22));
}

TEST(CommunicationIp, DecodingTable) {
  // This frame and the next follow the faulty ones in the table. Whether their orders come out
  // tells if the reading went on after the fault.
  const Octets bon = essai::TrameCompressee(essai::Message(0x42, 9, GE_Unique, {1, 2, 3}));
  const Octets suivant = essai::TrameChiffree(u"k", essai::Message(0x43, 9, GE_Unique));
  Octets longueur0 = essai::Trame(1, {});
  Octets tropLong = essai::Trame(1, {});
  tropLong[2] = 0x01;
  tropLong[3] = 0x00;
  tropLong[4] = 0x80;
  tropLong[5] = 0x0C;  // 0xC800001
  Octets limite = tropLong;
  limite[2] = 0x00;  // 0xC800000: waits for its bytes
  // A message that declares 16 bytes of payload and holds 3.
  Octets menteur = essai::Message(0x44, 0, 0, {1, 2, 3});
  // Offset 11 is the low byte of the declared payload length, so the 3 becomes 16 while the data
  // stays as it was.
  menteur[11] = 16;
  // 10 bytes declared, 4 MiB of zeros inflated.
  Octets bombe = essai::Message(0x45, 0, 0, Octets(10));
  // The length field was written before the resize and still says 10.
  bombe.resize(bombe.size() + 4 * 1024 * 1024);
  Octets enveloppeAlteree = essai::TrameChiffree(u"k", essai::Message(0x46, 0, 0));
  // The envelope starts after the 6-byte frame header, and its offset 36 is the low byte of the
  // plaintext size. Flipping 0x10 moves that size by 16, one AES block, so it no longer fits the
  // ciphertext.
  enveloppeAlteree[6 + 36] ^= 0x10;  // another block count

  struct Cas {
    const char* Nom;
    std::vector<Octets> Trames;
    TypeFormatFluxDonnees Reception;
    std::vector<Cardinal> Ordres;
    const char* Rapport;  // none: no report
    Integer Reste;        // bytes left in the buffer
  };
  const TypeFormatFluxDonnees zip = FormatFlux(GFD_Zippees), chiffre = FormatFlux(GFD_Cryptees, u"k");
  // There are two kinds of fault. An unsupported version or format, an excessive length or a
  // malformed envelope gives one report and empties the buffer, the following frame included. A
  // fault inside a well-delimited frame drops that frame silently and the next one is read. A
  // length that is allowed but not yet satisfied keeps its 6 header bytes waiting.
  const Cas cas[] = {
      {"version 2", {essai::Trame(1, {}, 2), bon}, zip, {}, "Version 2 non supportée", 0},
      {"format 3", {essai::Trame(3, {0x78}), bon}, zip, {}, "Format 3 inconnu", 0},
      {"length too large", {tropLong, bon}, zip, {}, "Exception (Taille erronée !) pendant le décodége de l'ordre", 0},
      {"largest length waits", {limite}, zip, {}, nullptr, 6},
      {"format 0", {essai::Trame(0, essai::Deflate(essai::Message(0x41, 0, 0))), bon}, zip, {0x41, 0x42}, nullptr, 0},
      {"length 0 dropped", {longueur0, bon}, zip, {0x42}, nullptr, 0},
      {"bad zlib dropped", {essai::Trame(1, {1, 2, 3, 4}), bon}, zip, {0x42}, nullptr, 0},
      {"short message dropped", {essai::Trame(1, essai::Deflate(menteur)), bon}, zip, {0x42}, nullptr, 0},
      {"inflation bomb dropped", {essai::Trame(1, essai::Deflate(bombe)), bon}, zip, {0x42}, nullptr, 0},
      {"envelope on a compressed link dropped", {essai::TrameChiffree(u"k", essai::Message(0x46, 0, 0)), bon}, zip,
       {0x42}, nullptr, 0},
      {"envelope under another key dropped", {essai::TrameChiffree(u"K", essai::Message(0x46, 0, 0)), suivant},
       chiffre, {0x43}, nullptr, 0},
      {"envelope opens", {essai::TrameChiffree(u"k", essai::Message(0x46, 0, 0)), suivant}, chiffre, {0x46, 0x43},
       nullptr, 0},
      {"malformed envelope", {enveloppeAlteree, bon}, chiffre, {},
       "Exception (Échec de l'opération de chiffrement) pendant le décodége de l'ordre", 0},
      {"clear frames after login: heartbeat, announcement, disconnection only",
       {essai::TrameCompressee(essai::Message(0, 0, 0)), essai::TrameCompressee(essai::Message(6, 0, 0)),
        essai::TrameCompressee(essai::Message(0x70003, 0, 0)), essai::TrameCompressee(essai::Message(0xA0001, 0, 0))},
       chiffre, {0, 6, 0xA0001}, nullptr, 0},
  };
  for (const Cas& c : cas) {
    Reception r;
    r.Format = c.Reception;
    Octets tout;
    // All frames of a case arrive in one piece, so a single call must go through them or stop by
    // itself.
    for (const Octets& t : c.Trames) tout = essai::Concat(tout, t);
    r.Recevoir(tout);
    EXPECT_EQ(r.Ordres(), c.Ordres) << c.Nom;
    if (c.Rapport == nullptr) {
      EXPECT_TRUE(r.Comm.Rapports.empty()) << c.Nom;
    } else {
      ASSERT_EQ(r.Comm.Rapports.size(), 1u) << c.Nom;
      EXPECT_EQ(r.Comm.Rapports[0], S(c.Rapport)) << c.Nom;
    }
    EXPECT_EQ(r.Buffer->GetSize(), c.Reste) << c.Nom;
  }
}

TEST(CommunicationIp, CapOnTheDeclaredPayload) {
  // Before login the caller's cap (1 MiB by default) applies to 15 + the declared payload.
  const Octets juste = essai::TrameCompressee(essai::Message(0x50, 0, 0, Octets(TailleMaxMessageAvantLogin - 15)));
  const Octets trop = essai::TrameCompressee(essai::Message(0x51, 0, 0, Octets(TailleMaxMessageAvantLogin - 14)));
  Reception r;
  r.TailleMax = TailleMaxMessageAvantLogin;
  r.Recevoir(essai::Concat(juste, trop));
  EXPECT_EQ(r.Ordres(), std::vector<Cardinal>{0x50});
  ASSERT_EQ(r.Comm.Rapports.size(), 1u);
  EXPECT_EQ(r.Comm.Rapports[0], S("Exception (Taille erronée !) pendant le décodége de l'ordre"));
  // A forged header declaring 200 MB with no data behind it is refused before any inflation.
  Octets faux = essai::Message(0x52, 0, 0);
  // Offsets 11 to 14 now declare 0x0FFFFFFF, that is 268435455 bytes, although the message ends at
  // its header.
  faux[11] = 0xFF;
  faux[12] = 0xFF;
  faux[13] = 0xFF;
  faux[14] = 0x0F;
  Reception s;
  s.Recevoir(essai::TrameCompressee(faux));
  EXPECT_EQ(s.Comm.Rapports.size(), 1u);
}

TEST(CommunicationIp, FrameSplitAtEveryOffsetIsDecodedOnce) {
  // An announcement may come in clear after login.
  const Octets a = essai::TrameCompressee(essai::Message(6, 4, GE_Unique, Payload(40)));
  const Octets b = essai::TrameChiffree(u"s", essai::Message(0x62, 4, GE_Unique, Payload(30)));
  const Octets tout = essai::Concat(a, b);
  // The cut runs from 1 to one byte before the end, so both pieces hold something. It falls in
  // turn inside each header, in the compressed body, between the frames and inside the envelope.
  for (std::size_t coupe = 1; coupe < tout.size(); ++coupe) {
    Reception r;
    r.Format = FormatFlux(GFD_Cryptees, u"s");
    r.Recevoir(Octets(tout.begin(), tout.begin() + static_cast<std::ptrdiff_t>(coupe)));
    const std::size_t avant = r.Comm.Recus.size();
    // The first frame is delivered as soon as its last byte is there and not before, and the
    // second piece must not deliver it again.
    EXPECT_EQ(avant, coupe >= a.size() ? 1u : 0u) << coupe;
    r.Recevoir(Octets(tout.begin() + static_cast<std::ptrdiff_t>(coupe), tout.end()));
    ASSERT_EQ(r.Ordres(), (std::vector<Cardinal>{6, 0x62})) << coupe;
    EXPECT_EQ(r.Comm.Recus[1].Parametre, Payload(30));
    EXPECT_TRUE(r.Buffer->EstVide());
    EXPECT_TRUE(r.Comm.Rapports.empty());
  }
}

TEST(CommunicationIp, HandlerFalseAndInactiveEndpointStopTheLoop) {
  const Octets trois = essai::Concat(essai::Concat(essai::TrameCompressee(essai::Message(1, 0, 0)),
                                                   essai::TrameCompressee(essai::Message(2, 0, 0))),
                                     essai::TrameCompressee(essai::Message(3, 0, 0)));
  Reception r;
  // The loop stops after the second message and the third frame stays in the buffer. Lifting the
  // limit and receiving nothing new is then enough to get it, without repeating the first two.
  r.Comm.ArreterApres = 2;
  r.Recevoir(trois);
  EXPECT_EQ(r.Ordres(), (std::vector<Cardinal>{1, 2}));
  r.Comm.ArreterApres = -1;
  r.Recevoir({});
  EXPECT_EQ(r.Ordres(), (std::vector<Cardinal>{1, 2, 3}));

  Reception inactif;
  inactif.Comm.ActifRef() = false;
  inactif.Recevoir(trois);
  EXPECT_TRUE(inactif.Comm.Recus.empty());
  // While the endpoint is inactive the bytes are neither read nor discarded.
  EXPECT_EQ(inactif.Buffer->GetSize(), static_cast<Integer>(trois.size()));
}

TEST(CommunicationIp, RandomStreamsOfFramesCutAnywhere) {
  // The fixed seed makes the orders, formats and cuts the same on each run, so a failure can be
  // reproduced.
  std::mt19937 g(27);
  for (int essaiN = 0; essaiN < 30; ++essaiN) {
    TCommEssai emetteur;
    emetteur.Destinations = {FormatFlux(GFD_Cryptees, u"cle")};
    std::vector<Cardinal> attendus;
    for (int i = 0; i < 8; ++i) {
      const Cardinal ordre = g() % 0x1000 + 1;
      const Octets p = Payload(g() % 3000, static_cast<int>(g()));
      // The format is drawn again for each message, so enveloped and merely compressed frames
      // alternate in one stream. The receiver must skip the latter without losing its place.
      emetteur.Destinations[0].Genre = (g() % 2) ? GFD_Cryptees : GFD_Zippees;
      emetteur.EnvoyerOrdreRecord(TypeInfosEchange{i, GE_Unique}, ordre, p.data(), static_cast<Integer>(p.size()));
      // Compressed frames reach a logged-in peer only for the few orders allowed in clear.
      if (emetteur.Destinations[0].Genre == GFD_Cryptees) attendus.push_back(ordre);
    }
    Octets flux;
    for (const Octets& t : emetteur.Envoyes) flux = essai::Concat(flux, t);
    Reception r;
    r.Format = FormatFlux(GFD_Cryptees, u"cle");
    std::size_t pos = 0;
    while (pos < flux.size()) {
      // Pieces of 1 to 700 bytes, the last one shortened to what is left. One piece may hold part
      // of a header or run across several frames.
      const std::size_t n = std::min<std::size_t>(flux.size() - pos, g() % 700 + 1);
      r.Recevoir(Octets(flux.begin() + static_cast<std::ptrdiff_t>(pos), flux.begin() + static_cast<std::ptrdiff_t>(pos + n)));
      pos += n;
    }
    // Enciphered orders arrive complete and in sending order, and the dropped compressed frames
    // leave neither a report nor bytes in the buffer.
    EXPECT_EQ(r.Ordres(), attendus);
    EXPECT_TRUE(r.Comm.Rapports.empty());
    EXPECT_TRUE(r.Buffer->EstVide());
  }
}

}  // namespace
