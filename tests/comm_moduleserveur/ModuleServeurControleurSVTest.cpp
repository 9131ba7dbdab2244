// The controller's server module: its ports and announcements, the settings read at construction,
// the silent stop when another controller answers on the port, and the servers marked stopped when
// their connection goes away.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <tuple>
#include <vector>

#include "tests/comm/BaseUtilisateursEssai.h"
#include "application/messages/GestionMessageJournal.h"
#include "application/messages/PileGestionMessageSimple.h"
#include "comm/moduleserveur/ModuleServeurControleurSV.h"
#include "comm/securite/ParametreSecuriteClientServeur.h"
#include "application/messages/MessagesSimples.h"

namespace {

// The connection settings: records the server it was given and may set its TCP port.
class TStockageEssai : public TObjetInterfacable, public IStockageParametresConnexionServeur {
  INTERFACES(TStockageEssai, TObjetInterfacable, IStockageParametresConnexionServeur)

 public:
  TStockageEssai() : TObjetInterfacable(true) {}
  // The port is noted before it is overridden, so PortLu shows what the module had set by the time
  // it read its settings.
  void Lire(IParametresConnexionServeur& AServeur) override {
    ++Lectures;
    PortLu = AServeur.GetPortLocalTcp();
    // An empty PortTcp leaves the server's port alone. u"0" is not empty, so it is applied like a
    // real port.
    if (!PortTcp.empty()) AServeur.SetPortLocalTcp(PortTcp);
  }
  void Ecrire(IParametresConnexionServeur&) override {}
  int Lectures = 0;
  String PortLu, PortTcp;
};

// Stands in for the message display: it keeps the text of each message and answers mrOk at once,
// so code that waits for an answer goes on and the test can compare the wording.
class TMessagesEssai : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES(TMessagesEssai, TObjetInterfacable, IGestionMessageSimple)

 public:
  TMessagesEssai() : TObjetInterfacable(true) {}
  Integer AfficherMessage(bool, const String& AMessage, const String&, Byte, TBoutonsMessage, TObject*, bool, bool,
                          Byte) override {
    Messages.push_back(AMessage);
    return mrOk;
  }
  Integer AfficherMessageAvecDelai(const String& AMessage, const String&, Cardinal, Byte, TBoutonsMessage, bool,
                                   bool) override {
    Messages.push_back(AMessage);
    return mrOk;
  }
  bool EstAffiche() override { return false; }
  std::vector<String> Messages;
};

// Registers the test doubles as global extensions, then lets each test build the module itself
// through Creer_, because the settings are read during construction and must be prepared before
// it.
class ModuleServeurControleurSV : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module's own folder (its connection journals), a fresh one for each test.
    std::string modele = (std::filesystem::temp_directory_path() / "moduleserveurXXXXXX").string();
    // mkdtemp writes the final name over the XXXXXX in place, hence the mutable data(). A fatal
    // failure here makes gtest skip the test body.
    ASSERT_NE(::mkdtemp(modele.data()), nullptr);
    FDossier = modele;
    // The cast picks the interface part of the object, matching the iid it is registered under.
    // The fixture's own Ref keeps the object alive while it is registered.
    TSingletonDictionnaireExtensions::AjouterExtension(IStockageParametresConnexionServeur::iid,
                                                       static_cast<IStockageParametresConnexionServeur*>(Stockage.get()));
    TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::iid, Pile.get());
    // Pushed on top of the journal handler the pile was built with, so that messages shown by the
    // module land in Messages.
    Pile->Empiler(static_cast<IGestionMessageSimple*>(Messages.get()));
  }
  void TearDown() override {
    // The module goes first, while the extensions it was built with are still registered and its
    // folder still exists.
    Module.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IStockageParametresConnexionServeur::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::iid);
    // With an error code, remove_all reports a failed deletion without throwing out of TearDown.
    std::error_code erreur;
    std::filesystem::remove_all(FDossier, erreur);
  }
  // Builds the module on the test's folder and keeps it in Module. The reference returned is valid
  // only until Module is reset or Creer_ is called again. When the constructor throws, nothing is
  // assigned.
  TModuleServeurControleurSV& Creer_() {
    Module = CreerPossede<TModuleServeurControleurSV>(nullptr, &Evenements, Utf8Decode(FDossier.string() + "/"));
    return *Module;
  }
  // Raises the server's own event for changed client connections, with the deletion kind, so a
  // test can report lost connections without opening a socket. The module must already exist.
  void Supprimer(const TypeTableauInfosConnexions& AInfos) {
    Module->Serveur()->GestionnaireEvenements().GetInvocateur<TEvenementChangementsClientsConnectes>()->Instance()(
        nullptr, GCTC_Suppression, AInfos);
  }

  std::filesystem::path FDossier;
  Ref<TStockageEssai> Stockage{Creer<TStockageEssai>()};
  Ref<IPileGestionMessageSimple> Pile{Creer<TPileGestionMessageSimple>(Creer<TGestionMessageJournal>())};
  Ref<TMessagesEssai> Messages{Creer<TMessagesEssai>()};
  TGestionnaireInvocateursMultiples Evenements;
  // Declared last, so it is destroyed before the event manager, whose address it was given, and
  // before the other members.
  TPossede<TModuleServeurControleurSV> Module;
};

TEST_F(ModuleServeurControleurSV, ConstructionSetsTheControllersIdentityPortsAndReadsTheSettingsOnce) {
  TModuleServeurControleurSV& m = Creer_();
  TKvServeurControleur& s = *m.Serveur();
  EXPECT_EQ(s.GenreApplication(), GP_Controleur);
  EXPECT_EQ(s.GenreProduit(), PKV_SV);
  EXPECT_EQ(s.GetPortUdp(), u"49300");
  EXPECT_EQ(s.GetPortTcp(), u"49300");
  EXPECT_FALSE(s.CommunicationTcp()->KeepAlive);
  // The settings saw the server with its ports already set.
  EXPECT_EQ(Stockage->Lectures, 1);
  EXPECT_EQ(Stockage->PortLu, u"49300");
  // Both ports are moved away from 49300 first; otherwise the checks after PortsParDefaut would
  // pass even if it did nothing.
  s.SetPortLocalTcp(u"1234");
  s.SetPortLocalUdp(u"1235");
  s.PortsParDefaut();
  EXPECT_EQ(s.GetPortUdp(), u"49300");
  EXPECT_EQ(s.GetPortTcp(), u"49300");
  // The security parameters are published while the module lives.
  Ref<IAdminParametresSecuriteClientServeur> securite;
  EXPECT_TRUE(EssayerObtenirIAdminParametresSecuriteClientServeur(securite));
  // The test lets go of its own reference before the module is destroyed, so the lookup that
  // follows depends on the module alone.
  securite = nullptr;
  Module.reset();
  EXPECT_FALSE(EssayerObtenirIAdminParametresSecuriteClientServeur(securite));
}

TEST_F(ModuleServeurControleurSV, APortFromTheSettingsWins) {
  // Must be set before Creer_, which is when Lire applies it over the 49300 already in place.
  Stockage->PortTcp = u"0";
  EXPECT_EQ(Creer_().Serveur()->GetPortLocalTcp(), u"0");
}

TEST_F(ModuleServeurControleurSV, WithoutConnectionSettingsConstructionFails) {
  TSingletonDictionnaireExtensions::SupprimerExtension(IStockageParametresConnexionServeur::iid);
  EXPECT_ANY_THROW(Creer_());
  Ref<IAdminParametresSecuriteClientServeur> securite;
  // A constructor that throws must leave no security parameters published behind it.
  EXPECT_FALSE(EssayerObtenirIAdminParametresSecuriteClientServeur(securite));
}

TEST_F(ModuleServeurControleurSV, EveryHostAnnouncementHasAnEmptyFileName) {
  TModuleServeurControleurSV& m = Creer_();
  TEnvoiHostServeur annonce;
  // Starts with a name, so that finding it empty afterwards proves the handler cleared it.
  annonce.FNomFichier = u"base.kvb";
  ASSERT_TRUE(m.Serveur()->SurCompletionHostServeur);
  m.Serveur()->SurCompletionHostServeur(*m.Serveur()->CommunicationUdp(), 1, annonce);
  EXPECT_TRUE(annonce.FNomFichier.empty());
}

TEST_F(ModuleServeurControleurSV, AnotherControllerOnThePortDeactivatesThisOneAndSaysWhere) {
  // Port 0 lets the system choose a free port, so the activation cannot collide with a program
  // already using 49300 on the machine.
  Stockage->PortTcp = u"0";
  TModuleServeurControleurSV& m = Creer_();
  m.Serveur()->SetPortLocalUdp(u"0");
  TypeContexteActivation contexte = TypeContexteActivation::Creer({TCP}, true, true);
  ASSERT_TRUE(m.Serveur()->Activer(contexte));
  ASSERT_TRUE(m.Serveur()->EstActif());
  ASSERT_TRUE(m.Serveur()->CommunicationUdp()->SurDetectionServeurPresent);
  m.Serveur()->CommunicationUdp()->SurDetectionServeurPresent(AdresseIPv4("192.168.1.20", 49300), TypeClientIP{});
  EXPECT_FALSE(m.Serveur()->EstActif());
  ASSERT_EQ(Messages->Messages.size(), 1u);
  EXPECT_EQ(Messages->Messages[0],
            u"Impossible d'activer ce contrôleur : détection d'un autre Contrôleur SOLVARA à l'adresse 192.168.1.20 "
            u"avec le même port d'écoute (0) !");
}

TEST_F(ModuleServeurControleurSV, SecuritySettingsThatAllowNoAddressStopTheActivation) {
  Stockage->PortTcp = u"0";
  TModuleServeurControleurSV& m = Creer_();
  m.Serveur()->SetPortLocalUdp(u"0");
  Ref<IAdminParametresSecuriteClientServeur> securite;
  ASSERT_TRUE(EssayerObtenirIAdminParametresSecuriteClientServeur(securite));
  // Only controlled or privileged addresses, and none listed.
  securite->SetParametres(u"version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:0;");
  TypeContexteActivation contexte = TypeContexteActivation::Creer({TCP}, true, true);
  // The refusal comes as an exception, not as a false result, and the server must be left
  // inactive.
  EXPECT_THROW(m.Serveur()->Activer(contexte), EErreurMiseEnServiceParametresSecuriteIncorrects);
  EXPECT_FALSE(m.Serveur()->EstActif());
  // Only GererParInterdiction changes, from 0 to 1, with the same level. The second activation
  // also shows that a refused one does not prevent a later success.
  securite->SetParametres(u"version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;");
  EXPECT_TRUE(m.Serveur()->Activer(contexte));
}

TEST_F(ModuleServeurControleurSV, ALostLaunchedServerIsMarkedStoppedForTheController) {
  Ref<essai::TBaseUtilisateursEssai> base(Creer<essai::TBaseUtilisateursEssai>());
  const Cardinal lance = base->Serveur(u"LANCE");
  const Cardinal arrete = base->Serveur(u"ARRETE");
  const Cardinal enService = base->Serveur(u"ENSERVICE");
  // One server for each state that matters: launched and in service are expected to be reported as
  // stopped, while the one already stopped is not.
  for (auto [n, etat] : {std::pair{lance, ES_Lance}, {arrete, ES_Arrete}, {enService, ES_EnService}}) {
    TypeServeurDonnees s = base->Serveurs->LireArticle(n);
    s.Etat = etat;
    base->Serveurs->ModifierArticle(n, s);
  }
  TModuleServeurControleurSV& m = Creer_();
  m.SetBaseUtilisateurs(Ref<IAccesBaseUtilisateurs>(base.get()));
  std::vector<std::pair<Cardinal, Integer>> arrets, secondaires;
  m.ServeurDonneesArrete = [&](Cardinal ANumero, Integer AConnexion) { arrets.emplace_back(ANumero, AConnexion); };
  m.ServeurSecondaireArrete = [&](Cardinal ANumero, Integer AConnexion) { secondaires.emplace_back(ANumero, AConnexion); };
  // Describes connection 3 with a data server's identifier in the third field. The fourth, used
  // for secondary servers further down, stays 0.
  auto infos = [&](TypeGenreProcess AGenre, Cardinal ANumero) {
    return TypeInfosConnexion{3, AGenre, base->Ident(base->Serveurs, ANumero), 0};
  };
  // A relay (for a data server), a stopped server and an unknown one change nothing; only deletions count.
  Supprimer({infos(GP_Relais, lance), infos(GP_Serveur, arrete), TypeInfosConnexion{4, GP_Serveur, 999, 0}});
  // The same server and process kind as in the next deletion, but sent as a modification: only the
  // kind of event differs, so it alone explains the lack of a report.
  Module->Serveur()->GestionnaireEvenements().GetInvocateur<TEvenementChangementsClientsConnectes>()->Instance()(
      nullptr, GCTC_Modification, TypeTableauInfosConnexions{infos(GP_Serveur, lance)});
  EXPECT_TRUE(arrets.empty());
  // The third entry carries a secondary identifier, 77, that matches no record, so secondaires
  // must stay empty.
  Supprimer({infos(GP_Serveur, lance), infos(GP_Serveur, enService), TypeInfosConnexion{5, GP_ServeurHttp, 0, 77}});
  // The callbacks receive the server's record number and 2147483647, the largest 32-bit signed
  // integer, not the number 3 of the lost connection.
  EXPECT_EQ(arrets, (std::vector<std::pair<Cardinal, Integer>>{{lance, 2147483647}, {enService, 2147483647}}));
  EXPECT_TRUE(secondaires.empty());
  // The secondary server an HTTP server or a web service launched is stopped when its connection
  // goes; a stopped one, and those a relay or a client name, are left: a relay names no server.
  TypeServeurSecondaire modele = base->Secondaires->NouvelArticle();
  // Creates a secondary server attached to LANCE and returns two values: its record number, which
  // the callback reports, and its identifier, which a connection carries.
  const auto secondaire = [&](const String& ANom, TypeEtatServeur AEtat) {
    TypeServeurSecondaire s = modele;
    s.GUID = u"{" + ANom + u"}";
    s.NomPublie = ANom;
    s.NumeroServeurDonnees = lance;
    s.Etat = AEtat;
    const Cardinal n = base->Secondaires->CreerArticle(s);
    return std::pair{n, base->Ident(base->Secondaires, n)};
  };
  const auto [relais, identRelais] = secondaire(u"RELAIS", ES_Lance);
  const auto [http, identHttp] = secondaire(u"HTTP", ES_EnService);
  const auto [arreteS, identArrete] = secondaire(u"ARRETE", ES_Arrete);
  const auto [client, identClient] = secondaire(u"CLIENT", ES_Lance);
  // RELAIS and CLIENT are in the launched state, so it is the process kind of their connections
  // that keeps them out of the result. Only HTTP, in service and named by an HTTP server, is
  // reported.
  Supprimer({TypeInfosConnexion{6, GP_Relais, 0, identRelais}, TypeInfosConnexion{7, GP_ServeurHttp, 0, identHttp},
             TypeInfosConnexion{8, GP_Relais, 0, identArrete}, TypeInfosConnexion{9, GP_Client, 0, identClient}});
  EXPECT_EQ(secondaires, (std::vector<std::pair<Cardinal, Integer>>{{http, 2147483647}}));
}

TEST_F(ModuleServeurControleurSV, ANewModuleStartsWithTheStopsSetForEveryModule) {
  std::vector<std::pair<Cardinal, Integer>> arrets;
  // These defaults belong to the class, not to one module, so they must be set before construction
  // and cleared again, or they would reach the modules of later tests.
  TModuleServeurControleurSV::DefinirArretsParDefaut(
      [&](Cardinal ANumero, Integer AConnexion) { arrets.emplace_back(ANumero, AConnexion); }, nullptr);
  TModuleServeurControleurSV& m = Creer_();
  // Cleared while m is alive: the checks below show that m keeps the handler it received at
  // construction.
  TModuleServeurControleurSV::DefinirArretsParDefaut(nullptr, nullptr);
  ASSERT_TRUE(m.ServeurDonneesArrete);
  EXPECT_FALSE(m.ServeurSecondaireArrete);
  m.ServeurDonneesArrete(4, 2147483647);
  EXPECT_EQ(arrets, (std::vector<std::pair<Cardinal, Integer>>{{4, 2147483647}}));
  Module.reset();
  // A module built after the clearing has no handler, which shows that the defaults are taken anew
  // at each construction.
  EXPECT_FALSE(Creer_().ServeurDonneesArrete);
}

}  // namespace
