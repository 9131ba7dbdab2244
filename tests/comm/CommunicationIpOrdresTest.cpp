// The order table and dispatch of the endpoints' base: size checks with their reports, unknown
// orders, handler results and exceptions, activation hooks and the disconnection notice, and the
// bound each order puts on the messages read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "comm/ip/CommunicationIpOrdres.h"
#include "foundation/support/String.h"
#include "foundation/support/TraceSimple.h"
#include "tests/comm/CodecEssai.h"
#include "tests/comm/OrdresEssai.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// An endpoint that sends nothing: outgoing frames and format reports are collected for the tests
// to inspect. The anonymous namespace keeps it apart from the class of the same name in
// CommunicationIpTest.cpp.
class TCommEssai : public TCommunicationIpOrdres {
 public:
  TCommEssai() {
    FProtocole = TCP;
    // Just the reason is kept, the address and the other string being dropped. The lambda captures
    // this, so an instance must stay where it was built.
    SurMauvaisFormatEchangeDonnees = [this](const sockaddr_in&, const String&, const String& r) { Rapports.push_back(r); };
  }
  String PortServeur() const override { return PortLocal; }
  // Enters the dispatch directly, without frame or buffer, with a payload of ATaille zero bytes.
  // The result is the one the receiving loop would get: false stops the reading.
  bool Dispatcher(Cardinal AOrdre, std::size_t ATaille) {
    TMessageRecu m;
    m.OrdreID = AOrdre;
    m.Parametre.assign(ATaille, 0);
    return TraiterOrdreReseau(AdresseIPv4("127.0.0.1", 1), m);
  }
  bool Arret() const { return FArretParTraitement; }
  std::vector<String> Rapports;
  std::vector<std::pair<TypeInfosEchange, TBytes>> Envois;

 protected:
  void EnvoyerAuxDestinataires(const TypeInfosEchange& AInfos, const TBytes& ATrame) override { Envois.emplace_back(AInfos, ATrame); }
};

TEST(CommunicationIpOrdres, SizesAtTheBoundsPassAndOthersAreReported) {
  TCommEssai c;
  int appels = 0;
  // Both bounds are inclusive. The handler refuses the size 20, so that one call shows a false
  // result and the other a true one.
  ASSERT_TRUE(c.DefinirOrdreReseau(0x30, u"ESSAI", 4, 20, [&](auto&, auto&, Cardinal, const Byte* p, Cardinal t) {
    ++appels;
    EXPECT_NE(p, nullptr);
    return t != 20;
  }));
  // A second definition of the same identifier is refused and the first row stands: the reports
  // below still say ESSAI and [4,20].
  EXPECT_FALSE(c.DefinirOrdreReseau(0x30, u"AUTRE", 0, 0, nullptr));
  EXPECT_TRUE(c.Dispatcher(0x30, 4));
  EXPECT_FALSE(c.Dispatcher(0x30, 20));
  // The handler's false is returned by the dispatch and also remembered in the endpoint's stop
  // flag.
  EXPECT_TRUE(c.Arret());
  EXPECT_EQ(appels, 2);
  EXPECT_TRUE(c.Rapports.empty());
  // A wrong size does not stop the reading: the dispatch answers true and adds a report. The count
  // of calls stays at 2, so the handler never saw these messages.
  EXPECT_TRUE(c.Dispatcher(0x30, 3));
  EXPECT_TRUE(c.Dispatcher(0x30, 21));
  EXPECT_EQ(appels, 2);
  ASSERT_EQ(c.Rapports.size(), 2u);
  EXPECT_EQ(c.Rapports[0], u"Taille erronée (3 hors de [4,20])pour ordre ESSAI (0x30)");
  EXPECT_EQ(c.Rapports[1], u"Taille erronée (21 hors de [4,20])pour ordre ESSAI (0x30)");
}

TEST(CommunicationIpOrdres, UnknownOrdersAndHeartbeat) {
  TCommEssai c;
  c.DefinirOrdreReseau(OrdreSignalerPresence, u"CM_SIGNALER_PRESENCE", 0, 0, nullptr);
  EXPECT_TRUE(c.Dispatcher(OrdreSignalerPresence, 1));
  // Five dispatches leave three reports. Order 3 with 5 bytes and order 0 without payload pass
  // silently, while order 0 with 2 bytes is reported under its own wording.
  EXPECT_TRUE(c.Dispatcher(0x123456, 0));
  EXPECT_TRUE(c.Dispatcher(3, 5));
  EXPECT_TRUE(c.Dispatcher(0, 0));
  EXPECT_TRUE(c.Dispatcher(0, 2));
  EXPECT_EQ(c.Rapports, (std::vector<String>{u"Taille erronée (1 hors de [0,0])pour ordre CM_SIGNALER_PRESENCE (0x2)",
                                             u"Ordre réseau (0x123456) non trouvé",
                                             u"Heart bit avec paramètres (taille paramètres = 2)"}));
  // A row without handler and a handler that throws both stop the buffer.
  EXPECT_FALSE(c.Dispatcher(OrdreSignalerPresence, 0));
  // The return type is spelled out because a body that just throws would be deduced as void. With
  // an empty payload the handler receives a null pointer, so it must not read through it without
  // looking at the size.
  c.DefinirOrdreReseau(0x40, u"LEVE", 0, 0, [](auto&, auto&, Cardinal, const Byte* p, Cardinal) -> bool {
    EXPECT_EQ(p, nullptr);
    throw std::runtime_error("non");
  });
  // The exception does not leave the dispatch; it becomes the answer false.
  EXPECT_FALSE(c.Dispatcher(0x40, 0));
  // This name was not defined in the test, so it comes from the endpoint's own rows. An order
  // without a row is written as bare hexadecimal, without the 0x that the reports put in front.
  EXPECT_EQ(c.StrOrdreReseau(OrdreDeconnexion), u"CM_DECONNEXION");
  EXPECT_EQ(c.StrOrdreReseau(0xABC), u"ABC");
}

TEST(CommunicationIpOrdres, SizesAreClampedToTheFrameCap) {
  TCommEssai c;
  // The requested maximum is the largest 32-bit value, yet the row keeps TailleMaxOrdre. A caller
  // can therefore ask for no limit without lifting the cap.
  c.DefinirOrdreReseau(0x70003, u"CM_ENVOYER_OrdreReseau", 277, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(c.TrouverOrdreReseau(0x70003)->TailleMax, TailleMaxOrdre);
}

TEST(CommunicationIpOrdres, ActivationHooksAndDisconnectionNotice) {
  TCommEssai c;
  int requetes = 0, activations = 0;
  // Refuses the first request and accepts the second, so one endpoint goes through both outcomes.
  // A refusal makes Activer answer false and the activation hook does not run.
  c.SurRequeteActivation = [&](TCommunicationIpOrdres&) { return ++requetes > 1; };
  c.SurActivation = [&](TCommunicationIpOrdres&) { ++activations; };
  EXPECT_FALSE(c.Activer());
  EXPECT_EQ(activations, 0);
  EXPECT_TRUE(c.Activer());
  // The endpoint is already active here: the answer is true, but neither hook runs again, as the
  // counts of 2 and 1 confirm.
  EXPECT_TRUE(c.Activer());
  EXPECT_EQ(requetes, 2);
  EXPECT_EQ(activations, 1);
  // The mode of stopping decides on the notice. MDA_Aucun sends nothing, while stopping the server
  // function sends one frame addressed to everyone connected.
  EXPECT_TRUE(c.Desactiver(MDA_Aucun));
  EXPECT_TRUE(c.Envois.empty());
  c.Activer(true);
  EXPECT_TRUE(c.Desactiver(MDA_ArretFonctionServeur));
  ASSERT_EQ(c.Envois.size(), 1u);
  EXPECT_EQ(c.Envois[0].first.Genre, GE_TousConnectes);
}

TEST(CommunicationIpOrdres, LinesGoToTheNetworkTraceWhenItIsOn) {
  // The process number in the name keeps test processes running at the same time from sharing a
  // file.
  const auto fichier = std::filesystem::temp_directory_path() / ("reseau-" + std::to_string(getpid()) + ".traces");
  TTraceSimple* trace = TTraceSimple::Create(u"Reseau", false, 1, false, Utf8Decode(fichier.string()));
  TCommEssai c;
  c.Activer();
  // Activating the endpoint while the trace is off must not even create the file.
  EXPECT_FALSE(std::filesystem::exists(fichier));
  trace->Activer(1);
  c.Desactiver(MDA_Aucun);
  // The trace is destroyed before its file is read, so that nothing is still being written to it.
  TTraceSimple::Detruire(trace);
  std::ifstream f(fichier);
  std::stringstream contenu;
  contenu << f.rdbuf();
  EXPECT_NE(contenu.str().find("TCP).Desactiver () --->"), std::string::npos) << contenu.str();
  std::filesystem::remove(fichier);
}

TEST(CommunicationIpOrdres, ProductFilter) {
  TCommEssai c;
  c.GenreProduit = PKV_SV;
  // The set names one other product. The endpoint's own product and the unassigned one pass
  // without being in it; the remaining two values are refused.
  c.ProduitsCompatibles = ProduitDansEnsemble(PKV_OUTIL);
  EXPECT_TRUE(c.ProduitAccepte(PKV_NONASSIGNE));
  EXPECT_TRUE(c.ProduitAccepte(PKV_SV));
  EXPECT_TRUE(c.ProduitAccepte(PKV_OUTIL));
  EXPECT_FALSE(c.ProduitAccepte(PKV_MERIDO));
  EXPECT_FALSE(c.ProduitAccepte(TypeProduitKelvane(200)));
}

}  // namespace

// Each order has its own bound on the message it carries, a network order or a reply the bound
// of the class its head names: a message above it is refused once the head is inflated, before
// the rest (the truncated streams below have nothing after the head), and reported.
TEST(CommunicationIpOrdres, EachOrderBoundsItsMessageBeforeTheRestIsInflated) {
  TCommEssai c;
  // The handlers are null because nothing is dispatched here: ExtraireTrame is called directly and
  // these rows serve for their size bounds.
  c.DefinirOrdreReseau(OrdreEnvoyerOrdreReseau, u"CM_ENVOYER_OrdreReseau", TailleTeteOrdreReseau, TailleMaxOrdre, nullptr);
  c.DefinirOrdreReseau(OrdreRepondreOrdreReseau, u"CM_REPONDRE_OrdreReseau", TailleTeteReponseOrdreReseau, TailleMaxOrdre,
                       nullptr);
  const auto ordre = [](const String& AClasse, std::size_t ATaille) {
    return essai::ChargeOrdre(1, GE_Unique, AClasse, 0, 8, TBytes(ATaille, 0));
  };
  // Copies the short string's bytes as they lie in memory, so its layout must be the one on the
  // wire. The body size and the zero-filled body follow.
  const auto reponse = [](const String& AClasse, std::size_t ATaille) {
    TypeChaineCourte128 nom(AClasse);
    essai::Octets r(reinterpret_cast<const Byte*>(&nom), reinterpret_cast<const Byte*>(&nom) + sizeof nom);
    essai::AjouterU32(r, static_cast<std::uint32_t>(ATaille));
    r.resize(r.size() + ATaille, 0);
    return r;
  };
  const String courant = u"TOrdreModificationUtilisateur";
  struct Cas {
    const char* Nom;
    Cardinal Ordre;
    essai::Octets Parametre;
    bool Tronque;  // the stream stops after the order's head
    TResultatExtraction Attendu;
  };
  // The size given to the two lambdas is that of the body alone, without the head. A body exactly
  // at the bound passes and one byte more is refused.
  const Cas cas[] = {
      {"ordinary order at its bound", OrdreEnvoyerOrdreReseau, ordre(courant, TailleMaxOrdreCourant), false,
       TResultatExtraction::Message},
      {"ordinary order one byte over", OrdreEnvoyerOrdreReseau, ordre(courant, TailleMaxOrdreCourant + 1), true,
       TResultatExtraction::Rejetee},
      {"unknown class, the ordinary bound", OrdreEnvoyerOrdreReseau, ordre(u"TInconnue", TailleMaxOrdreCourant + 1), true,
       TResultatExtraction::Rejetee},
      {"service call above the ordinary bound", OrdreEnvoyerOrdreReseau,
       ordre(u"TOrdreInvocationService", 2 * TailleMaxOrdreCourant), false, TResultatExtraction::Message},
      {"service call above the user-base bound", OrdreEnvoyerOrdreReseau,
       ordre(u"TOrdreInvocationService", TailleMaxOrdreBaseUtilisateurs + 1), true, TResultatExtraction::Rejetee},
      {"reply above its class's bound", OrdreRepondreOrdreReseau, reponse(courant, TailleMaxOrdreCourant + 1), true,
       TResultatExtraction::Rejetee},
      {"announcement above its row", OrdreEnvoyerHost, essai::Octets(102401, 0), true, TResultatExtraction::Rejetee},
      {"heartbeat with a long payload", OrdreBattementCoeur, essai::Octets(TailleMaxOrdreInconnu + 1, 0), true,
       TResultatExtraction::Rejetee},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.Nom);
    const essai::Octets message = essai::Message(k.Ordre, 1, GE_Unique, k.Parametre);
    essai::Octets zlib;
    if (k.Tronque) {
      // The inner header and the head only, flushed: the stream goes no further.
      const std::size_t debut = 15 + std::min<std::size_t>(k.Parametre.size(), TailleDebutParametreBorne);
      z_stream z{};
      ASSERT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
      // deflateBound is computed for a stream finished in one call. The 64 extra bytes leave room
      // for the marker that a sync flush adds.
      zlib.resize(deflateBound(&z, debut) + 64);
      z.next_in = const_cast<Bytef*>(message.data());
      z.avail_in = static_cast<uInt>(debut);
      z.next_out = zlib.data();
      z.avail_out = static_cast<uInt>(zlib.size());
      // The sync flush brings out everything given so far without ending the stream. The receiver
      // can thus inflate the head in full, but would find nothing more if it went on.
      ASSERT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
      zlib.resize(zlib.size() - z.avail_out);
      deflateEnd(&z);
    } else {
      zlib = essai::Deflate(message);
    }
    // The outer length matches the truncated stream, so the frame itself is complete and a refusal
    // cannot come from waiting for more bytes.
    const essai::Octets trame = essai::Trame(GFD_Zippees, zlib);
    TBufferDynamique::Ptr buffer = TBufferDynamique::Creer();
    buffer->Put(trame.data(), static_cast<Integer>(trame.size()));
    // The endpoint is shared by the cases, so the reports of the previous one must go before
    // counting.
    c.Rapports.clear();
    TMessageRecu recu;
    // Under the wire's cap: the order's bound alone refuses.
    EXPECT_EQ(c.ExtraireTrame(*buffer, AdresseIPv4("127.0.0.1", 1), TypeFormatFluxDonnees{}, u"", TailleMaxTrame, recu),
              k.Attendu);
    if (k.Attendu == TResultatExtraction::Message) {
      EXPECT_EQ(recu.Parametre.size(), k.Parametre.size());
      EXPECT_TRUE(c.Rapports.empty());
    } else {
      ASSERT_EQ(c.Rapports.size(), 1u);
      EXPECT_NE(c.Rapports[0].find(u"Taille erronée ("), String::npos) << Utf8Encode(c.Rapports[0]);
      // A refused message leaves nothing behind: its whole frame is gone from the buffer.
      EXPECT_TRUE(buffer->EstVide());
    }
  }
}
