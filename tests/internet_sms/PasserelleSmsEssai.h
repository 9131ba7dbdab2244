#pragma once
// The stand-in SMS gateway (python3) on a free loopback port, each request it receives written
// into a folder of the test; while it lives the SMS client runs in test mode aimed at it, and the
// SMS options found at its start are put back when it goes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/parametres/OptionsCommunProduits.h"
#include "tests/commun/ProgrammeExterne.h"

namespace essai {

class TPasserelleSmsEssai {
 public:
  // The requests go to ADossier/recus, numbered from 1.
  explicit TPasserelleSmsEssai(const std::filesystem::path& ADossier)
      : FRecus(ADossier / "recus"), FAvant(OptionsCommunProduits().SMS) {
    std::filesystem::create_directories(FRecus);
    FProgramme = std::make_unique<TProgrammeEnFond>(std::vector<std::string>{
        "/usr/bin/python3", SOLVARA_RACINE_SOURCES "/tests/internet_sms/passerelle_sms_essai.py", FRecus.string()});
    FPort = std::atoi(FProgramme->LireLigne(std::chrono::seconds(60)).c_str());
    TypeOptionsCommunProduits::TypeSMS& options = OptionsCommunProduits().SMS;
    options.ModeTest = true;
    options.NomServeurTest = u"127.0.0.1";
    options.PortServeurTest = FPort;
  }
  ~TPasserelleSmsEssai() {
    Arreter();
    OptionsCommunProduits().SMS = FAvant;
  }
  TPasserelleSmsEssai(const TPasserelleSmsEssai&) = delete;
  TPasserelleSmsEssai& operator=(const TPasserelleSmsEssai&) = delete;

  // Whether it started and told its port.
  bool Demarree() const { return FPort > 0; }
  // Stops it: the client's options still aim at its port, where nothing answers any more.
  void Arreter() { FProgramme.reset(); }
  // The request numbered ANumero as the gateway received it; empty when none came.
  std::string Recu(int ANumero) const {
    std::ifstream f(FRecus / (std::to_string(ANumero) + ".xml"), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path FRecus;
  TypeOptionsCommunProduits::TypeSMS FAvant;
  std::unique_ptr<TProgrammeEnFond> FProgramme;
  int FPort = 0;
};

}  // namespace essai
