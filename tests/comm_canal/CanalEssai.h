#pragma once
// What the channel tests share: a temporary pipes folder, the main loop with the application
// services, a loop pump bounded by a guard timer (only a failing test waits for it), and a
// subscriber that records every event of a channel service.
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/boucle/BouclePrincipale.h"
#include "comm/canal/ServiceCommunication.h"
#include "foundation/support/String.h"
#include "platform/pipes/Tubes.h"
#include "platform/vcl/Application.h"
#include "tests/commun/PompeBoucle.h"

namespace essai {

struct CanalEssai : ::testing::Test {
  std::filesystem::path Dossier;
  std::unique_ptr<TApplication> Application;
  std::unique_ptr<TBouclePrincipale> Boucle;

  void SetUp() override {
    char modele[] = "/tmp/canal-essai-XXXXXX";
    ASSERT_NE(mkdtemp(modele), nullptr);
    Dossier = modele;
    DefinirDossierTubes(Dossier.string());
    Application = std::make_unique<TApplication>();
    Boucle = std::make_unique<TBouclePrincipale>(*Application);
  }
  void TearDown() override {
    Boucle.reset();
    Application.reset();
    DefinirDossierTubes(std::string());
    std::error_code e;
    std::filesystem::remove_all(Dossier, e);
  }

  // Runs the loop until ACondition holds; false when the guard (10 s) fired first.
  bool Pomper(const std::function<bool()>& ACondition) { return PomperBoucle(*Application, ACondition); }
};

// Every event of a channel service, as text, and the data received.
class TJournalService : public TAbonneServiceCommunication {
 public:
  std::vector<std::string> Evenements;
  std::vector<TBytes> Recus;
  std::vector<TCanal> Ouverts;

  void SurDemarrage() override { Evenements.push_back("demarrage"); }
  void SurOuvertureCanal(TCanal ACanal) override {
    Ouverts.push_back(ACanal);
    Evenements.push_back("ouverture");
  }
  void SurFermetureCanal(TCanal) override { Evenements.push_back("fermeture"); }
  void SurEnvoiDonnees(TCanal, Integer ANumeroAppel) override { Evenements.push_back("envoi " + std::to_string(ANumeroAppel)); }
  void SurReceptionDonnees(TCanal, TBytes& ADonnees) override {
    Recus.push_back(ADonnees);
    Evenements.push_back("reception " + std::to_string(ADonnees.size()));
  }
  void SurDiffusionParametre(TCanal, IInterface*) override { Evenements.push_back("diffusion"); }
  void SurErreur(TCanal ACanal, const String& AMessage) override {
    Evenements.push_back(std::string(ACanal == CANAL_AUCUN ? "erreur service: " : "erreur: ") + Utf8Encode(AMessage));
  }
  void SurArret() override { Evenements.push_back("arret"); }

  int Compte(const std::string& APrefixe) const {
    int n = 0;
    for (const std::string& e : Evenements) n += e.rfind(APrefixe, 0) == 0 ? 1 : 0;
    return n;
  }
};

}  // namespace essai
