#pragma once
// What the controller's benchmarks share: the base file of N generated users (made once per size
// for the whole run), a data root holding a copy of it where the built controller is started and
// stopped, and a whole login of the supervisor over a new connection.
#include <benchmark/benchmark.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/commun/BaseUtilisateursGeneree.h"
#include "bench/commun/DossierBanc.h"
#include "bench/commun/ProgrammeRequis.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/AppelsConsole.h"
#include "tests/e2e/ProcessusControleurSV.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"

namespace banc {

inline constexpr char MotDePasseSPR[] = "Mot de passe du banc";

// The base file of N generated users, made once per size for the whole run (a million users take
// a while to create): each data root starts from a copy of it, since a start may rewrite its own.
inline const fs::path &BaseGeneree(Integer AUtilisateurs) {
  static const banc::TDossierBanc dossier("solvara-controleur");
  static std::map<Integer, fs::path> fichiers;
  fs::path &fichier = fichiers[AUtilisateurs];
  if (fichier.empty()) {
    const fs::path chemin = dossier.Chemin() / ("base" + std::to_string(AUtilisateurs) + ".profils");
    banc::GenererBaseUtilisateurs(Utf8Decode(chemin.string()), AUtilisateurs);
    fichier = chemin;
  }
  return fichier;
}

// A data root whose user base holds N generated users.
class RacineBanc : public e2e::ControleurLance {
public:
  explicit RacineBanc(Integer AUtilisateurs) {
    Preparer();
    // Without blacklisting: the bare connections of the baseline, thousands from the loopback that
    // never log in, would otherwise get it refused; the logins run under the same settings.
    // The console on a port of its own: the owner's calls are timed under the attacks.
    FPortConsole = PortLibre();
    PoserParametres(false, "<PARAMETRESSECURITECLIENTSERVEUR VERSION=\"1\"><TOUSPARAMETRES>version 1.0;"
                           "NiveauSecurite:3;</TOUSPARAMETRES><MODEPASDEBLACKLISTAGE>true</MODEPASDEBLACKLISTAGE>"
                           "<MODEMACHINE>false</MODEMACHINE></PARAMETRESSECURITECLIENTSERVEUR>" +
                               e2e::SectionConsole(FPortConsole));
    // The user base lives in the common data folder, also in a user's run.
    fs::create_directories(DossierApplication(true));
    fs::copy_file(BaseGeneree(AUtilisateurs), FichierBase());
  }
  ~RacineBanc() { Nettoyer(); }
  int PortConsole() const { return FPortConsole; }
  fs::path FichierBase() const {
    return DossierApplication(true) /
           Utf8Encode(String(kNomFichierBaseUtilisateurs));
  }
  // What the controller wrote on its standard error, after the program's path when it is missing.
  std::string Erreurs() const {
    const std::string manquant = ProgrammeManquant({FProgramme});
    return manquant.empty() ? e2e::Lire(FRacine + "/erreurs") : manquant;
  }

  // Launches the controller, the supervisor's password on its standard input,
  // and waits for its first answer: loading a large base comes before the port
  // opens.
  pid_t Demarrer(bool &APret) {
    const pid_t processus =
        Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs",
               std::string(MotDePasseSPR) + "\n");
    APret = AttendreReponse(processus, 30 * 60 * 1000) && e2e::AttendreConsole(FPortConsole);
    return processus;
  }
  int Arreter(pid_t AProcessus) {
    ::kill(AProcessus, SIGTERM);
    return Attendre(AProcessus);
  }

private:
  int FPortConsole = 0;
};

// The data root of the case's size (its first argument), made once for the whole run.
inline RacineBanc &RacineDuCas(benchmark::State &AEtat) {
  static std::map<Integer, std::unique_ptr<RacineBanc>> racines;
  auto &r = racines[static_cast<Integer>(AEtat.range(0))];
  if (!r)
    r = std::make_unique<RacineBanc>(static_cast<Integer>(AEtat.range(0)));
  return *r;
}

// The controller started once per size on its generated base, stopped at the end of the run.
class ControleurBanc : public RacineBanc {
public:
  explicit ControleurBanc(Integer AUtilisateurs) : RacineBanc(AUtilisateurs) {
    FProcessusControleur = Demarrer(FPret);
  }
  ~ControleurBanc() {
    if (FPret)
      Arreter(FProcessusControleur);
  }
  bool Pret() const { return FPret; }
  Word Port() const { return static_cast<Word>(FPort); }
  pid_t Processus() const { return FProcessusControleur; }
  // An attack ran against it: the next case that wants a controller no attack touched gets it
  // started again (ControleurIntactDuCas).
  void Entamer() { FEntame = true; }
  // Stopped and started again on the same base, when an attack ran against it since its start; a
  // peer that logged in before is not known to the new process (PairConnu).
  void Rafraichir() {
    if (!FEntame)
      return;
    if (FPret)
      Arreter(FProcessusControleur);
    FProcessusControleur = Demarrer(FPret);
    FEntame = false;
    PairConnu = false;
  }
  // Stopped now and started again on the same base: how long the stop took (from the signal to
  // the end of the process), in seconds.
  double ArreterEtRelancer() {
    double secondes = 0;
    if (FPret) {
      const auto debut = std::chrono::steady_clock::now();
      Arreter(FProcessusControleur);
      secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    }
    FProcessusControleur = Demarrer(FPret);
    FEntame = false;
    PairConnu = false;
    return secondes;
  }
  // The peer of the cases logged in once from its address since the start.
  bool PairConnu = false;

private:
  pid_t FProcessusControleur = -1;
  bool FPret = false;
  bool FEntame = false;
};

// The controller of the case's size (its first argument), shared by the cases of the run; none,
// the case stopped in error, when it did not start.
inline ControleurBanc *ControleurDuCas(benchmark::State &AEtat) {
  static std::map<Integer, std::unique_ptr<ControleurBanc>> controleurs;
  const auto n = static_cast<Integer>(AEtat.range(0));
  auto &c = controleurs[n];
  if (!c) {
    DeclarerOrdresLogin();
    c = std::make_unique<ControleurBanc>(n);
  }
  if (!c->Pret()) {
    AEtat.SkipWithError(("the controller did not start: " + c->Erreurs()).c_str());
    return nullptr;
  }
  return c.get();
}

// The controller of the case's size as ControleurDuCas gives it, started again first when an attack
// ran against it: its memory, its peak, its queues and the exports it made are none of another
// case's.
inline ControleurBanc *ControleurIntactDuCas(benchmark::State &AEtat) {
  ControleurBanc *c = ControleurDuCas(AEtat);
  if (c == nullptr)
    return nullptr;
  c->Rafraichir();
  if (!c->Pret()) {
    AEtat.SkipWithError(("the controller did not start again: " + c->Erreurs()).c_str());
    return nullptr;
  }
  return c;
}

// The sizes of the controller's cases. The work runs in the other process: times and rates are
// wall-clock times.
#define SV_TAILLES                                                                                 \
  ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime()

// A whole login of the supervisor (identifier, host announcement, identification, authentication,
// login, logout) over a new connection to APort, from ASource when given (an address of the
// loopback).
inline bool LoginSPR(Word APort, const char *ASource = nullptr) {
  essai::ClientLogin etat;
  etat.CleIdentifiants = essai::CleIdentifiants(u"SPR", Utf8Decode(MotDePasseSPR), u"", u"");
  essai::ClientBloquant client(APort, {}, "127.0.0.1", ASource);
  client.DelaiMs = 120000;
  const auto ident = essai::AnnoncerClient(client);
  return ident && essai::LoginComplet(client, *ident, etat, u"SPR");
}

}  // namespace banc
