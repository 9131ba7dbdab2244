// An import of N users through the main window's text import, on the built controller started as
// its own process under an X server of the case's own (a fresh data root, a free port, the console
// on a port of its own), unlocked, with the users list shown: the window driven with xdotool as the
// whole-program test does it (tests/e2e/ImportTexteFenetreEssai.h: a file of N lines chosen in the
// file dialog, its four columns mapped), timed from the click on "Importer" to the import's line in
// the administration journal ("- N utilisateurs ont été ajoutés", written once the last user is
// committed). Meanwhile a peer logs in as the supervisor every 200 ms over the loopback (a whole
// login over a new connection): the median and longest login during the import ("login_med_ms",
// "login_max_ms", "logins") beside the same logins on the same controller idle just before, its
// import window open ("repos_med_ms", "repos_max_ms"). Baseline in the same run: the same N users
// brought into the same kind of running controller through the administration console's SOAP
// service, the user-base file replaced (`RemplacerFichierProfils`, a file made beforehand with the
// same users and put in the data folder's "Import/"), timed from the call to its answer. The last
// user logs in with his password after either.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/commun/Operations.h"
#include "bench/controleur/Mediane.h"
#include "bench/controleur/RacineBanc.h"
#include "tests/e2e/FenetreDeverrouillee.h"
#include "tests/e2e/ImportTexteFenetreEssai.h"

namespace {

using Horloge = std::chrono::steady_clock;
constexpr auto KEcartLogins = std::chrono::milliseconds(200);
constexpr int KLoginsRepos = 10;
// The longest import awaited.
constexpr auto KLimiteImport = std::chrono::minutes(30);

// The built controller under an X server of its own, unlocked on the users list; everything it
// started stopped and its data root removed with the object.
class FenetreBanc : public e2e::ControleurLance {
public:
  FenetreBanc() {
    Preparer();
    FPortConsole = PortLibre();
    Import.Fichier = FRacine + "/utilisateurs.csv";
  }
  ~FenetreBanc() {
    // The X server after the controller: the window's end does not wait on a display gone.
    Nettoyer();
    FXvfb.reset();
  }
  // Started, unlocked and on the users list; empty, or why not.
  std::string Ouvrir() {
    if (const std::string manquant =
            banc::ProgrammeManquant({FProgramme, essai::kXvfb, "/usr/bin/xdotool"});
        !manquant.empty())
      return manquant;
    FXvfb = std::make_unique<essai::TXvfb>("1024x768x24");
    if (FXvfb->Affichage().empty())
      return "Xvfb did not start";
    std::string erreur;
    const std::optional<TBitmap> active = e2e::LancerDeverrouille(
        *this, *FXvfb, banc::MotDePasseSPR, e2e::SectionConsole(FPortConsole), FControleur, erreur);
    if (!active)
      return "the window did not unlock: " + erreur + "\n" + e2e::Lire(FRacine + "/erreurs");
    FActive = *active;
    return e2e::AttendreConsole(FPortConsole) ? std::string() : "the console does not answer";
  }
  // The file of N users chosen in the import window, its columns mapped; empty, or why not.
  std::string OuvrirImport(int AN) {
    Import.Ecrire(AN);
    return Import.Ouvrir(*FXvfb, FActive) ? std::string() : "the import window did not show its file";
  }
  // The users list shown; empty, or why not.
  std::string MontrerUtilisateurs() {
    e2e::Cliquer(*FXvfb, e2e::KOngletImportX, e2e::KOngletImportY);
    return e2e::EcranSuivant(FXvfb->Affichage(), {&FActive}) ? std::string() : "the users list did not show";
  }
  // The pointer brought over "Importer", then the click alone: when it returns.
  Horloge::time_point Importer() {
    e2e::Xdo(*FXvfb, {"mousemove", std::to_string(e2e::KImporterX), std::to_string(e2e::KImporterY), "sleep", "0.3"});
    const auto debut = Horloge::now();
    e2e::Xdo(*FXvfb, {"click", "1"});
    return debut;
  }
  // Whether the administration journal holds ATexte before ALimite.
  bool AttendreJournal(const std::string &ATexte, Horloge::time_point ALimite) const {
    while (JournalAdmin().find(ATexte) == std::string::npos)
      if (Horloge::now() > ALimite)
        return false;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
  }
  int PortConsole() const { return FPortConsole; }
  // Whether user AN, the last of a file of AN, logs in with his password.
  bool DernierAuthentifie(int AN) const {
    return e2e::Authentifie(FPort, e2e::ImportUtilisateursFenetre::Login(AN),
                            e2e::ImportUtilisateursFenetre::MotDePasse(AN));
  }

  e2e::ImportUtilisateursFenetre Import;

private:
  std::unique_ptr<essai::TXvfb> FXvfb;
  TBitmap FActive;
  pid_t FControleur = -1;
  int FPortConsole = 0;
};

// The supervisor's whole logins over the loopback, one every 200 ms from construction to Terminer
// (or ANombre of them when given, Terminer then waiting for them), each timed in ms.
class LoginsPeriodiques {
public:
  LoginsPeriodiques(Word APort, int ANombre = 0)
      : FNombre(ANombre), FFil([this, APort, ANombre] {
          for (int n = 0; !FFin && (ANombre == 0 || n < ANombre); ++n) {
            const auto debut = Horloge::now();
            if (!banc::LoginSPR(APort, "127.0.0.1"))
              ++FEchecs;
            else
              FDurees.push_back(std::chrono::duration<double, std::milli>(Horloge::now() - debut).count());
            std::this_thread::sleep_until(debut + KEcartLogins);
          }
        }) {}
  ~LoginsPeriodiques() { Terminer(); }
  void Terminer() {
    FFin = FNombre == 0;
    if (FFil.joinable())
      FFil.join();
  }
  // Once ended: the logins' times, and how many were refused or not answered.
  const std::vector<double> &Durees() const { return FDurees; }
  int Echecs() const { return FEchecs; }

private:
  const int FNombre;
  std::atomic<bool> FFin{false};
  std::vector<double> FDurees;
  int FEchecs = 0;
  std::thread FFil;
};

double Max(const std::vector<double> &ADurees) {
  return ADurees.empty() ? 0 : *std::max_element(ADurees.begin(), ADurees.end());
}

// Stops the case AEtat on AErreur when there is one; true when there is none.
bool Sans(benchmark::State &AEtat, const std::string &AErreur) {
  if (!AErreur.empty())
    AEtat.SkipWithError(AErreur.c_str());
  return AErreur.empty();
}

void ImportFenetre(benchmark::State &AEtat) {
  const int n = static_cast<int>(AEtat.range(0));
  DeclarerOrdresLogin();
  for (auto _ : AEtat) {
    FenetreBanc fenetre;
    if (!Sans(AEtat, fenetre.Ouvrir()) || !Sans(AEtat, fenetre.OuvrirImport(n)))
      return;
    LoginsPeriodiques repos(static_cast<Word>(fenetre.FPort), KLoginsRepos);
    repos.Terminer();
    LoginsPeriodiques pendant(static_cast<Word>(fenetre.FPort));
    const auto debut = fenetre.Importer();
    const bool fini = fenetre.AttendreJournal(fenetre.Import.LigneJournalAjoutes(n), debut + KLimiteImport);
    AEtat.SetIterationTime(std::chrono::duration<double>(Horloge::now() - debut).count());
    pendant.Terminer();
    if (!fini)
      return AEtat.SkipWithError(("the import did not end: " + fenetre.JournalAdmin()).c_str());
    if (repos.Echecs() + pendant.Echecs() != 0)
      return AEtat.SkipWithError("a login was refused or not answered");
    if (!fenetre.DernierAuthentifie(n))
      return AEtat.SkipWithError("the file's last user does not log in");
    AEtat.counters["login_med_ms"] = banc::Mediane(pendant.Durees());
    AEtat.counters["login_max_ms"] = Max(pendant.Durees());
    AEtat.counters["logins"] = static_cast<double>(pendant.Durees().size());
    AEtat.counters["repos_med_ms"] = banc::Mediane(repos.Durees());
    AEtat.counters["repos_max_ms"] = Max(repos.Durees());
  }
  CompterOperations(AEtat, n);
}

// User i of the file (from 1) as the base file made beforehand holds him.
banc::UtilisateurGenere UtilisateurDuFichier(Integer AI) {
  using e2e::ImportUtilisateursFenetre;
  return {Utf8Decode("Nom" + std::to_string(AI + 1)), Utf8Decode("Prénom" + std::to_string(AI + 1)),
          Utf8Decode(ImportUtilisateursFenetre::Login(AI + 1)), Utf8Decode(ImportUtilisateursFenetre::MotDePasse(AI + 1))};
}

void ImportFenetre_BaseConsole(benchmark::State &AEtat) {
  const int n = static_cast<int>(AEtat.range(0));
  DeclarerOrdresLogin();
  for (auto _ : AEtat) {
    FenetreBanc fenetre;
    if (!Sans(AEtat, fenetre.Ouvrir()) || !Sans(AEtat, fenetre.MontrerUtilisateurs()))
      return;
    const fs::path dossier = fenetre.DossierDonnees() / "Import";
    fs::create_directories(dossier);
    const fs::path fichier = dossier / "utilisateurs.profils";
    banc::GenererBaseUtilisateurs(Utf8Decode(fichier.string()), n, UtilisateurDuFichier);
    const auto debut = Horloge::now();
    const std::string reponse =
        e2e::AppelAdmin(fenetre.PortConsole(), "ISWGestionUtilisateurs", "RemplacerFichierProfils",
                        e2e::ParametreTexte("AFichierProfil", fichier.string()));
    AEtat.SetIterationTime(std::chrono::duration<double>(Horloge::now() - debut).count());
    if (!e2e::Reussi(reponse))
      return AEtat.SkipWithError(("the base was not replaced: " + reponse).c_str());
    if (!fenetre.DernierAuthentifie(n))
      return AEtat.SkipWithError("the file's last user does not log in");
  }
  CompterOperations(AEtat, n);
}

}  // namespace

// A controller started per iteration (left out of the time): three repetitions of one import, the
// main takes their median.
#define SV_IMPORTS_FENETRE                                                                                                  \
  ->Arg(2'000)->Arg(10'000)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)        \
      ->ReportAggregatesOnly(true)->UseManualTime()
BENCHMARK(ImportFenetre) SV_IMPORTS_FENETRE;
BENCHMARK(ImportFenetre_BaseConsole) SV_IMPORTS_FENETRE;
