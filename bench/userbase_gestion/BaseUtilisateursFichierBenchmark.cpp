// The user-base file at scale: a base of N users (each with a scrambled login and password, and an
// assignment), one user changed, saved to its file (its loading is in ChargementBaseUtilisateursBenchmark.cpp). The
// baseline writes the same number of bytes with stdio (write then fsync). Then one user edited on
// the live base, saved in the file's journal, against the edit followed by the whole file written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/commun/BaseUtilisateursGeneree.h"
#include "bench/commun/DossierBanc.h"
#include "bench/commun/Operations.h"
#include "foundation/support/String.h"
#include "store/fichier/JournalNetBase.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {

using essai::Paire;
using essai::TInstanciateurBasesEssai;

const std::filesystem::path& Dossier() {
  static const banc::TDossierBanc dossier("solvara-bench");
  return dossier.Chemin();
}

String Chemin(Integer AN) { return Utf8Decode((Dossier() / ("base" + std::to_string(AN) + ".profils")).string()); }

// A base of AN users written to its file once per size; option 1: no save at each change.
const String& FichierGenere(Integer AN) {
  static std::map<Integer, String> fichiers;
  auto it = fichiers.find(AN);
  if (it != fichiers.end()) return it->second;
  banc::GenererBaseUtilisateurs(Chemin(AN), AN);
  return fichiers.emplace(AN, Chemin(AN)).first->second;
}

std::uintmax_t Taille(Integer AN) { return std::filesystem::file_size(Utf8Encode(FichierGenere(AN))); }

void BM_EnregistrerBaseUtilisateurs(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const String& fichier = FichierGenere(n);
  Ref<TInstanciateurBasesEssai> instanciateur(Creer<TInstanciateurBasesEssai>());
  Paire p(*instanciateur, 1);
  p.Net->LireBaseDepuisFichiers(fichier, {GOF_LectureEcriture});
  // One user renamed before each save: an unchanged base is not written again.
  TXiUtilisateur* utilisateurs = p.Base->XiUtilisateurs();
  const Cardinal numero = utilisateurs->NumeroSuperviseur();
  TypeUtilisateur utilisateur = utilisateurs->Article(numero);
  Integer tour = 0;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    utilisateur.Nom = u"Nom " + IntToStr(++tour);
    if (!utilisateurs->Modifier(numero, utilisateur)) AEtat.SkipWithError("the user could not be changed");
    AEtat.ResumeTiming();
    p.Net->EcrireBase();
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

void BM_EnregistrerBaseUtilisateurs_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const std::vector<char> octets(Taille(n), 'x');
  const std::string fichier = (Dossier() / "brut.bin").string();
  for (auto _ : AEtat) {
    std::FILE* f = std::fopen(fichier.c_str(), "wb");
    std::fwrite(octets.data(), 1, octets.size(), f);
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

// One user edited on a live base of N users (its file open for writing): the edit is committed
// as it is from the window or over SOAP, saved by one record appended to the file's journal and
// flushed. The baseline is what a commit did before the journal: the same edit, then the whole
// file written again.
// The file of AN users read into a pair of that option, and the user in its middle renamed at
// each edit.
struct TEdition {
  Ref<TInstanciateurBasesEssai> Instanciateur{Creer<TInstanciateurBasesEssai>()};
  Paire P;
  TXiUtilisateur* Utilisateurs;
  Cardinal Numero;
  TypeUtilisateur Utilisateur;
  Integer Tour = 0;
  TEdition(const String& AFichier, Integer AN, Cardinal AOption) : P(*Instanciateur, AOption) {
    P.Net->LireBaseDepuisFichiers(AFichier, {GOF_LectureEcriture});
    Utilisateurs = P.Base->XiUtilisateurs();
    Numero = Utilisateurs->ChercherParLogin(banc::LoginGenere(AN / 2));
    Utilisateur = Utilisateurs->Article(Numero);
    // The file on the disk first: the flushes of the edits do not pay for it.
    ::sync();
  }
  void Editer() {
    Utilisateur.Nom = u"Nom " + IntToStr(++Tour);
    Utilisateurs->ModifierArticle(Numero, Utilisateur);
  }
};

void BM_ModifierUnUtilisateur(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  // A copy of its own: the generated file stays as it is for the other cases.
  const String fichier = Utf8Decode((Dossier() / ("edition" + std::to_string(n) + ".profils")).string());
  std::filesystem::copy_file(Utf8Encode(FichierGenere(n)), Utf8Encode(fichier), std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(Utf8Encode(TJournalNetBase::NomJournal(fichier)));
  {
    TEdition edition(fichier, n, 0);
    for (auto _ : AEtat) edition.Editer();
    if (edition.P.Net->TailleJournal() == 0) AEtat.SkipWithError("the edits were not appended to the journal");
  }
  std::filesystem::remove(Utf8Encode(TJournalNetBase::NomJournal(fichier)));
  std::filesystem::remove(Utf8Encode(fichier));
}

void BM_ModifierUnUtilisateur_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  // Option 1: no save at each change; the whole file is written after it.
  TEdition edition(FichierGenere(n), n, 1);
  for (auto _ : AEtat) {
    edition.Editer();
    edition.P.Net->EcrireBase();
  }
}

// One edit per iteration on both sides, five a repetition (a whole write at 1,000,000 takes seconds).
#define SV_EDITIONS ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)
BENCHMARK(BM_ModifierUnUtilisateur) SV_EDITIONS;
BENCHMARK(BM_ModifierUnUtilisateur_Base) SV_EDITIONS;

// One pass per repetition (a pass at 1,000,000 takes seconds); the main takes the median of three.
#define SV_TAILLES ->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)
BENCHMARK(BM_EnregistrerBaseUtilisateurs) SV_TAILLES;
BENCHMARK(BM_EnregistrerBaseUtilisateurs_Base) SV_TAILLES;

}  // namespace
