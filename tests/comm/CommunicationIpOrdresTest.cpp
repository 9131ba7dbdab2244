// The order table and dispatch of the endpoints' base: size checks with their reports, unknown
// orders, handler results and exceptions, activation hooks and the disconnection notice.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "comm/ip/CommunicationIpOrdres.h"
#include "foundation/support/String.h"
#include "foundation/support/TraceSimple.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class TCommEssai : public TCommunicationIpOrdres {
 public:
  TCommEssai() {
    FProtocole = TCP;
    SurMauvaisFormatEchangeDonnees = [this](const sockaddr_in&, const String&, const String& r) { Rapports.push_back(r); };
  }
  String PortServeur() const override { return PortLocal; }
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
  ASSERT_TRUE(c.DefinirOrdreReseau(0x30, u"ESSAI", 4, 20, [&](auto&, auto&, Cardinal, const Byte* p, Cardinal t) {
    ++appels;
    EXPECT_NE(p, nullptr);
    return t != 20;
  }));
  EXPECT_FALSE(c.DefinirOrdreReseau(0x30, u"AUTRE", 0, 0, nullptr));
  EXPECT_TRUE(c.Dispatcher(0x30, 4));
  EXPECT_FALSE(c.Dispatcher(0x30, 20));
  EXPECT_TRUE(c.Arret());
  EXPECT_EQ(appels, 2);
  EXPECT_TRUE(c.Rapports.empty());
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
  EXPECT_TRUE(c.Dispatcher(0x123456, 0));
  EXPECT_TRUE(c.Dispatcher(3, 5));
  EXPECT_TRUE(c.Dispatcher(0, 0));
  EXPECT_TRUE(c.Dispatcher(0, 2));
  EXPECT_EQ(c.Rapports, (std::vector<String>{u"Taille erronée (1 hors de [0,0])pour ordre CM_SIGNALER_PRESENCE (0x2)",
                                             u"Ordre réseau (0x123456) non trouvé",
                                             u"Heart bit avec paramètres (taille paramètres = 2)"}));
  // A row without handler and a handler that throws both stop the buffer.
  EXPECT_FALSE(c.Dispatcher(OrdreSignalerPresence, 0));
  c.DefinirOrdreReseau(0x40, u"LEVE", 0, 0, [](auto&, auto&, Cardinal, const Byte* p, Cardinal) -> bool {
    EXPECT_EQ(p, nullptr);
    throw std::runtime_error("non");
  });
  EXPECT_FALSE(c.Dispatcher(0x40, 0));
  EXPECT_EQ(c.StrOrdreReseau(OrdreDeconnexion), u"CM_DECONNEXION");
  EXPECT_EQ(c.StrOrdreReseau(0xABC), u"ABC");
}

TEST(CommunicationIpOrdres, SizesAreClampedToTheFrameCap) {
  TCommEssai c;
  c.DefinirOrdreReseau(0x70003, u"CM_ENVOYER_OrdreReseau", 277, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(c.TrouverOrdreReseau(0x70003)->TailleMax, TailleMaxOrdre);
}

TEST(CommunicationIpOrdres, ActivationHooksAndDisconnectionNotice) {
  TCommEssai c;
  int requetes = 0, activations = 0;
  c.SurRequeteActivation = [&](TCommunicationIpOrdres&) { return ++requetes > 1; };
  c.SurActivation = [&](TCommunicationIpOrdres&) { ++activations; };
  EXPECT_FALSE(c.Activer());
  EXPECT_EQ(activations, 0);
  EXPECT_TRUE(c.Activer());
  EXPECT_TRUE(c.Activer());
  EXPECT_EQ(requetes, 2);
  EXPECT_EQ(activations, 1);
  EXPECT_TRUE(c.Desactiver(MDA_Aucun));
  EXPECT_TRUE(c.Envois.empty());
  c.Activer(true);
  EXPECT_TRUE(c.Desactiver(MDA_ArretFonctionServeur));
  ASSERT_EQ(c.Envois.size(), 1u);
  EXPECT_EQ(c.Envois[0].first.Genre, GE_TousConnectes);
}

TEST(CommunicationIpOrdres, LinesGoToTheNetworkTraceWhenItIsOn) {
  const auto fichier = std::filesystem::temp_directory_path() / ("reseau-" + std::to_string(getpid()) + ".traces");
  TTraceSimple* trace = TTraceSimple::Create(u"Reseau", false, 1, false, Utf8Decode(fichier.string()));
  TCommEssai c;
  c.Activer();
  EXPECT_FALSE(std::filesystem::exists(fichier));
  trace->Activer(1);
  c.Desactiver(MDA_Aucun);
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
  c.ProduitsCompatibles = ProduitDansEnsemble(PKV_OUTIL);
  EXPECT_TRUE(c.ProduitAccepte(PKV_NONASSIGNE));
  EXPECT_TRUE(c.ProduitAccepte(PKV_SV));
  EXPECT_TRUE(c.ProduitAccepte(PKV_OUTIL));
  EXPECT_FALSE(c.ProduitAccepte(PKV_MERIDO));
  EXPECT_FALSE(c.ProduitAccepte(TypeProduitKelvane(200)));
}

}  // namespace
