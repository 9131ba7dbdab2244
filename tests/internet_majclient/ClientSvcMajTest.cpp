// The update client: its options through a real settings file, and its attachment to a real pipe
// end standing for the update service (attach, detach, reconnection paced by a moved clock).
#include <gtest/gtest.h>

#include "application/services/JournalApplication.h"
#include "foundation/parametres/JournalParametres.h"
#include "tests/commun/Leve.h"
#include "tests/internet_majclient/ClientSvcMajEssai.h"

namespace {
using ClientSvcMaj = essai::ClientSvcMajEssai;
}  // namespace

TEST_F(ClientSvcMaj, SansServiceLeClientResteDetacheEtLesDemandesAbandonnentSansMessage) {
  const int avant = TServicesApplication::Nombre(dsiIdle);
  Ref<TClientBasNiveauSvcMaj> basNiveau = CreerClient();
  // The channel service, the reconnection and the patience watchdog of the calls are idle services.
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), avant + 3);
  EXPECT_FALSE(basNiveau->EstConnecte());
  EXPECT_FALSE(basNiveau->Interlocuteur()->GetActif());
  Ref<TClientSvcMajGraphiquePrincipal> client(Creer<TClientSvcMajGraphiquePrincipal>(basNiveau, false, true, false));
  const std::string abandon = "EAbort: La connexion avec le service de mise à jour n'est pas établie.";
  EXPECT_EQ(LeveAvecClasse([&] { client->ServiceTelechargementAccessible(); }), abandon);
  EXPECT_EQ(LeveAvecClasse([&] { client->GetPage({u"HIST"}, 0); }), abandon);
  // Nothing to install without a service: start-up goes on.
  EXPECT_FALSE(client->VerifierMiseAJourAuDemarrage(true));
  EXPECT_FALSE(client->VerifierMiseAJourAuDemarrage(false));
  client = nullptr;
  basNiveau = nullptr;
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), avant);
}

TEST_F(ClientSvcMaj, SAttacheAuServiceSeDetacheALaFermetureEtSeReattacheApresLeDelai) {
  Stand.Demarrer();
  Ref<TClientBasNiveauSvcMaj> basNiveau = CreerClient();
  // The start waits until the service says it is ready.
  EXPECT_TRUE(basNiveau->EstConnecte());
  EXPECT_EQ(Stand.Clients->Connectes.size(), 1u);
  EXPECT_TRUE(basNiveau->ServiceTelechargementAccessible());

  // The service goes: the client learns it.
  Stand.Arreter();
  ASSERT_TRUE(Pomper([&] { return !basNiveau->EstConnecte() && !basNiveau->Interlocuteur()->GetActif(); }));
  Stand.Demarrer();
  // No new attempt within 30000 ms of the start, tick wrap included.
  Maintenant += TClientBasNiveauSvcMaj::DELAI_RECONNEXION_MS;
  TourDInactivite();
  EXPECT_FALSE(basNiveau->Interlocuteur()->GetActif());
  Maintenant += 1;
  TourDInactivite();
  EXPECT_TRUE(basNiveau->Interlocuteur()->GetActif());
  ASSERT_TRUE(Pomper([&] { return basNiveau->EstConnecte(); }));
  EXPECT_EQ(Stand.Clients->Connectes.size(), 1u);

  // The next period counts from that attempt.
  Stand.Arreter();
  ASSERT_TRUE(Pomper([&] { return !basNiveau->EstConnecte() && !basNiveau->Interlocuteur()->GetActif(); }));
  Maintenant += TClientBasNiveauSvcMaj::DELAI_RECONNEXION_MS;
  TourDInactivite();
  EXPECT_FALSE(basNiveau->Interlocuteur()->GetActif());
  // A connection asked for explicitly does not wait for the period.
  Stand.Demarrer();
  basNiveau->Connecter();
  EXPECT_TRUE(basNiveau->EstConnecte());
}

TEST_F(ClientSvcMaj, UneReconnexionSansServiceLaisseLeClientDetache) {
  Ref<TClientBasNiveauSvcMaj> basNiveau = CreerClient();
  Maintenant += TClientBasNiveauSvcMaj::DELAI_RECONNEXION_MS + 1;
  TourDInactivite();
  ASSERT_TRUE(Pomper([&] { return !basNiveau->Interlocuteur()->GetActif(); }));
  EXPECT_FALSE(basNiveau->EstConnecte());
}

TEST_F(ClientSvcMaj, LesOptionsSontEcritesALaPremiereLectureEtChaqueChangementEstEnregistre) {
  Ref<TClientBasNiveauSvcMaj> basNiveau = CreerClient();
  // No element in the file: the controller's defaults, stored at once.
  EXPECT_NE(Fichier().find("<TypeParamClientSvcMajV1 MajAutomatique=\"-1\" MajHeureFixe=\"-1\" "
                           "MajDerniereVersion=\"-1\" HeureMaj=\"0\" MajDemarrage=\"-1\"/>"),
            std::string::npos)
      << Fichier();
  Ref<IClientSvcMaj> client(static_cast<IClientSvcMaj*>(Creer<TClientSvcMajGraphique>(basNiveau, false, false, false)));
  TypeParamClientSvcMajV1 p;
  p.OptionsMaj = {osmMajAutomatique, osmDerniereVersion};
  p.HeureMaj = 90;
  p.MajDemarrage = false;
  client->SetParametres(p);
  const std::string fichier = Fichier();
  EXPECT_NE(fichier.find("<TypeParamClientSvcMajV1 MajAutomatique=\"-1\" MajHeureFixe=\"0\" "
                         "MajDerniereVersion=\"-1\" HeureMaj=\"90\" MajDemarrage=\"0\"/>"),
            std::string::npos)
      << fichier;
  // One element, reused.
  EXPECT_EQ(fichier.find("TypeParamClientSvcMajV1"), fichier.rfind("TypeParamClientSvcMajV1"));
  // Another client of the same file reads them back, and does not overwrite them with defaults.
  client = nullptr;
  basNiveau = nullptr;
  Ref<TClientBasNiveauSvcMaj> relu = CreerClient();
  EXPECT_TRUE(relu->GetParametres().OptionsMaj == p.OptionsMaj);
  EXPECT_EQ(relu->GetParametres().HeureMaj, 90);
  EXPECT_FALSE(relu->GetParametres().MajDemarrage);
  EXPECT_EQ(Fichier(), fichier);
}

TEST_F(ClientSvcMaj, UnEnregistrementImpossibleEstSignale) {
  // The settings file's folder is a plain file: nothing can be saved, even by root.
  std::ofstream(Dossier / "pas-un-dossier") << "x";
  Ref<TClientBasNiveauSvcMaj> basNiveau = CreerClient(
      TPersistanceParametresApplicatif::Creer(Utf8Decode((Dossier / "pas-un-dossier/config.xcfg").string()), nullptr));
  Ref<IClientSvcMaj> client(static_cast<IClientSvcMaj*>(Creer<TClientSvcMajGraphique>(basNiveau, false, false, false)));
  TypeParamClientSvcMajV1 p;
  p.HeureMaj = 60;
  // The reason reaches the caller, and the options stay those of the file.
  EXPECT_EQ(LeveAvecClasse([&] { client->SetParametres(p); }).rfind("EWriteError: Échec de la sauvegarde du fichier de paramètres", 0), 0u);
  EXPECT_EQ(client->GetParametres().HeureMaj, 0);
}

TEST(ParamClientSvcMaj, LectureDesAttributs) {
  const struct {
    const char16_t* Element;
    const char* Attendu;  // the options read, or the error
  } cas[] = {
      {u"<TypeParamClientSvcMajV1 MajAutomatique=\"True\" MajHeureFixe=\"0\" MajDerniereVersion=\"2\" HeureMaj=\"-5\" "
       u"MajDemarrage=\"false\"/>",
       "A-D -5 0"},
      {u"<TypeParamClientSvcMajV1 MajAutomatique=\"0\" MajHeureFixe=\"-1\" MajDerniereVersion=\"FALSE\" HeureMaj=\"1439\" "
       u"MajDemarrage=\"-1\"/>",
       "-H- 1439 1"},
      {u"<TypeParamClientSvcMajV1 MajAutomatique=\"yes\" MajHeureFixe=\"0\" MajDerniereVersion=\"0\" HeureMaj=\"0\" "
       u"MajDemarrage=\"0\"/>",
       "EConvertError: 'yes' n'est pas une valeur booléenne"},
      {u"<TypeParamClientSvcMajV1 MajAutomatique=\"0\" MajHeureFixe=\"0\" MajDerniereVersion=\"0\" HeureMaj=\"0\"/>",
       "EConvertError: '' n'est pas une valeur booléenne"},
      {u"<TypeParamClientSvcMajV1 MajAutomatique=\"0\" MajHeureFixe=\"0\" MajDerniereVersion=\"0\" HeureMaj=\"9h\" "
       u"MajDemarrage=\"0\"/>",
       "EConvertError: '9h' n'est pas une valeur entière correcte"},
      {u"<Autre/>", "absent"},
  };
  for (const auto& c : cas) {
    DomDocument document = DomDocument::Create();
    ASSERT_TRUE(document.loadXML(String(u"<ROOT>") + c.Element + u"</ROOT>"));
    TypeParamClientSvcMajV1 p = ParamClientSvcMajControleur();
    const TypeParamClientSvcMajV1 avant = p;
    std::string lu;
    try {
      if (!LireParamClientSvcMaj(p, document.documentElement())) {
        lu = "absent";
      } else {
        lu += p.OptionsMaj.Contient(osmMajAutomatique) ? "A" : "-";
        lu += p.OptionsMaj.Contient(osmMajHeureFixe) ? "H" : "-";
        lu += p.OptionsMaj.Contient(osmDerniereVersion) ? "D" : "-";
        lu += " " + std::to_string(p.HeureMaj) + " " + (p.MajDemarrage ? "1" : "0");
      }
    } catch (const Exception& e) {
      lu = Utf8Encode(e.ClassName() + u": " + e.Message());
    }
    EXPECT_EQ(lu, c.Attendu) << Utf8Encode(c.Element);
    // Nothing is taken from an element that was refused, or absent.
    if (lu != "absent" && lu.rfind("EConvertError", 0) != 0) continue;
    EXPECT_TRUE(p.OptionsMaj == avant.OptionsMaj && p.HeureMaj == avant.HeureMaj && p.MajDemarrage == avant.MajDemarrage);
  }
}

TEST_F(ClientSvcMaj, UnElementIllisibleEstJournaliseEtLesOptionsParDefautSAppliquentSansToucherAuFichier) {
  std::ofstream(Dossier / "config.xcfg")
      << "<ROOT><TypeParamClientSvcMajV1 MajAutomatique=\"oui\" MajHeureFixe=\"0\" MajDerniereVersion=\"0\" "
         "HeureMaj=\"0\" MajDemarrage=\"0\"/></ROOT>";
  const std::string avant = Fichier();
  std::vector<std::string> lignes;
  DefinirJournalParametres([&](const String& l) { lignes.push_back(Utf8Encode(l)); });
  Ref<TClientBasNiveauSvcMaj> basNiveau;
  EXPECT_EQ(Leve([&] { basNiveau = CreerClient(); }), "rien");
  DefinirJournalParametres(nullptr);
  ASSERT_TRUE(basNiveau);
  const TypeParamClientSvcMajV1 defauts = ParamClientSvcMajControleur();
  EXPECT_TRUE(basNiveau->GetParametres().OptionsMaj == defauts.OptionsMaj);
  EXPECT_TRUE(basNiveau->GetParametres().MajDemarrage);
  ASSERT_EQ(lignes.size(), 1u);
  EXPECT_NE(lignes[0].find("'oui' n'est pas une valeur booléenne"), std::string::npos) << lignes[0];
  EXPECT_EQ(Fichier(), avant);
  // The next change of the options writes the five attributes again.
  TypeParamClientSvcMajV1 p = defauts;
  p.HeureMaj = 90;
  basNiveau->SetParametres(p);
  EXPECT_NE(Fichier().find("<TypeParamClientSvcMajV1 MajAutomatique=\"-1\" MajHeureFixe=\"-1\" "
                           "MajDerniereVersion=\"-1\" HeureMaj=\"90\" MajDemarrage=\"-1\"/>"),
            std::string::npos)
      << Fichier();
}

TEST_F(ClientSvcMaj, UneRechercheSansOptionDerniereVersionNiVersionConnueDitQueLaVersionEstLaDerniere) {
  Ref<TClientBasNiveauSvcMaj> basNiveau = CreerClient();
  TypeParamClientSvcMajV1 p = basNiveau->GetParametres();
  p.OptionsMaj.Exclure(osmDerniereVersion);
  basNiveau->SetParametres(p);
  std::vector<std::string> messages;
  const TSortieJournal ancienne = DefinirSortieJournal([&](const String& l) { messages.push_back(Utf8Encode(l)); });
  Ref<IClientSvcMaj> client(static_cast<IClientSvcMaj*>(Creer<TClientSvcMajGraphique>(basNiveau, false, false, false)));
  client->RechercherMiseAJour();
  // With the option, the service is asked: detached, the search ends without a message.
  p.OptionsMaj.Inclure(osmDerniereVersion);
  client->SetParametres(p);
  client->RechercherMiseAJour();
  DefinirSortieJournal(ancienne);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Vous disposez déjà de la dernière version."), std::string::npos) << messages[0];
}
