// The built controller writes its short dates in the form of the locale it was started under: a
// flood of presence requests on its UDP port saturates it, and the console's monitoring report
// dates that saturation "m/d/yy" under en_US and "dd/mm/yyyy" under C.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <ctime>

#include "comm/ip/CommunicationIpOrdres.h"
#include "tests/comm/CodecEssai.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

struct TCasLocale {
  const char* Nom;
  const char* LcAll;
  // Today's date as the locale writes it in short.
  std::string (*Aujourdhui)(const std::tm&);
};

void PrintTo(const TCasLocale& ACas, std::ostream* AFlux) { *AFlux << "LC_ALL=" << ACas.LcAll; }

std::string Ecrire(const char* AFormat, int A, int B, int C) {
  char texte[32];
  std::snprintf(texte, sizeof texte, AFormat, A, B, C);
  return texte;
}

const TCasLocale kCas[] = {
    {"EnUS", "en_US.UTF-8",
     [](const std::tm& t) { return Ecrire("%d/%d/%02d", t.tm_mon + 1, t.tm_mday, (t.tm_year + 1900) % 100); }},
    {"C", "C.UTF-8", [](const std::tm& t) { return Ecrire("%02d/%02d/%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900); }},
};

std::tm MaintenantLocal() {
  const std::time_t maintenant = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&maintenant, &t);
  return t;
}

class DateCourteLocale : public ControleurSV, public ::testing::WithParamInterface<TCasLocale> {};

TEST_P(DateCourteLocale, LaSaturationEstDateeDansLaFormeCourteDeLaLocale) {
  // The controller's day is the test's: the same time zone when the test runs under one.
  if (const char* fuseau = ::getenv("TZ")) FEnvironnement.push_back(std::string("TZ=") + fuseau);
  FEnvironnement.push_back(std::string("LC_ALL=") + GetParam().LcAll);
  const int portUdp = PortLibre(SOCK_DGRAM);
  const int portConsole = PortLibre();
  PoserParametres(false, SectionConsole(portConsole), portUdp);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(AttendreConsole(portConsole)) << Lire(FRacine + "/erreurs");

  // The days the saturation may fall on: the test may run across midnight.
  const std::string avant = GetParam().Aujourdhui(MaintenantLocal());
  const SocketUdpBouclage udp(portUdp);
  const essai::Octets demande =
      essai::TrameCompressee(essai::Message(OrdreDemanderPresence, 0, GE_TousConnectes, essai::Octets(12, 0)));
  // Bursts of requests, well over the 5 a second that are answered, until the report shows a
  // saturation (a burst read across a second's change may not saturate it).
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const std::string marque = "DateHeureSaturation?";
  std::string reponse, saturation;
  while (saturation.empty() && std::chrono::steady_clock::now() < limite) {
    for (int i = 0; i < 30; ++i) udp.Envoyer(demande);
    reponse = AppelAdmin(portConsole, "ISWParametresSecurite", "GetInfosSurveillance");
    const std::size_t debut = reponse.find(marque);
    if (debut != std::string::npos)
      saturation = reponse.substr(debut + marque.size(), reponse.find('?', debut + marque.size()) - debut - marque.size());
    if (saturation.empty()) ::poll(nullptr, 0, 100);
  }
  ::close(udp.Socket);
  ASSERT_FALSE(saturation.empty()) << reponse;
  const std::string apres = GetParam().Aujourdhui(MaintenantLocal());
  // "date time;": the date, then a space.
  const std::string date = saturation.substr(0, saturation.find(' '));
  EXPECT_TRUE(date == avant || date == apres) << saturation << " (awaited " << avant << ")";

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

INSTANTIATE_TEST_SUITE_P(Locales, DateCourteLocale, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<TCasLocale>& ACas) { return std::string(ACas.param.Nom); });

}  // namespace
