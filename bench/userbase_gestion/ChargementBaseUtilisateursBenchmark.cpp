// Start-up with a large user base: the user-base file of N users (each with a scrambled login and
// password, and an assignment) loaded into its tables, indexes included. Baseline: what a user
// would pick instead for the same work, SQLite reading the same rows (users and assignments) from
// its file into a std::map each, keyed by Ident. Both report the heap they hold once loaded, per
// user ("octets/item", resident memory after the load less before it).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "bench/commun/BaseUtilisateursGeneree.h"
#include "bench/commun/DossierBanc.h"
#include "bench/commun/Operations.h"
#include "foundation/support/String.h"

namespace {

using essai::Paire;
using essai::TInstanciateurBasesEssai;

// The generated files of one size: the user-base file and the SQLite base of the same rows.
struct TFichiers {
  String Profils;
  std::string SQLite;
};

const std::filesystem::path& Dossier() {
  static const banc::TDossierBanc dossier("solvara-chargement");
  return dossier.Chemin();
}

void Executer(sqlite3* ADb, const char* ASql) { sqlite3_exec(ADb, ASql, nullptr, nullptr, nullptr); }

void LierTexte(sqlite3_stmt* AInstruction, int AColonne, const String& ATexte) {
  sqlite3_bind_text16(AInstruction, AColonne, ATexte.data(), int(ATexte.size() * 2), SQLITE_TRANSIENT);
}
void LierOctets(sqlite3_stmt* AInstruction, int AColonne, std::span<const Byte> AOctets) {
  sqlite3_bind_blob(AInstruction, AColonne, AOctets.data(), int(AOctets.size()), SQLITE_TRANSIENT);
}

// The users and assignments of the loaded base, as rows of an SQLite file (the Idents for the
// references, as in the user-base file).
void EcrireSQLite(const Paire& APaire, const std::string& AChemin) {
  std::remove(AChemin.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(AChemin.c_str(), &db);
  Executer(db,
           "CREATE TABLE UTILISATEURS (IDENT INTEGER PRIMARY KEY, GENRE INTEGER, CIVILITE TEXT, NOM TEXT, PRENOM "
           "TEXT, LOGIN BLOB, MODELOGIN INTEGER, MDP BLOB, MODEMDP INTEGER, MDPMODIFIABLE INTEGER, ADMINPOTENTIEL "
           "INTEGER, EMAIL TEXT, FIXE TEXT, PORTABLE TEXT, LDAP TEXT, CAS TEXT, BRISQUEL INTEGER);"
           "CREATE TABLE AFFECTATIONS (IDENT INTEGER PRIMARY KEY, SERVEUR INTEGER, UTILISATEUR INTEGER, GROUPE "
           "INTEGER); BEGIN");
  sqlite3_stmt* u = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO UTILISATEURS VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &u, nullptr);
  TXiUtilisateur& utilisateurs = *APaire.Base->XiUtilisateurs();
  for (Cardinal n : utilisateurs.Numeros()) {
    const TypeUtilisateur& r = *utilisateurs.Donnees(n);
    sqlite3_bind_int64(u, 1, r.Ident);
    sqlite3_bind_int(u, 2, r.GenreUtilisateur);
    LierTexte(u, 3, r.Civilite);
    LierTexte(u, 4, r.Nom);
    LierTexte(u, 5, r.Prenom);
    LierOctets(u, 6, r.LoginUtilisateur.FValeurChiffree);
    sqlite3_bind_int64(u, 7, r.LoginUtilisateur.FModeComparaison);
    LierOctets(u, 8, r.MotDePasse.FValeurChiffree);
    sqlite3_bind_int64(u, 9, r.MotDePasse.FModeComparaison);
    sqlite3_bind_int(u, 10, r.MDPModifiable);
    sqlite3_bind_int(u, 11, r.AdminPotentiel);
    LierTexte(u, 12, r.Email);
    LierTexte(u, 13, r.NumTelephoneFixe);
    LierTexte(u, 14, r.NumTelephonePortable);
    LierTexte(u, 15, r.IdentifiantLDAP);
    LierTexte(u, 16, r.IdentifiantCAS);
    sqlite3_bind_int64(u, 17, r.NumeroBrisquel);
    sqlite3_step(u);
    sqlite3_reset(u);
  }
  sqlite3_finalize(u);
  sqlite3_stmt* a = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO AFFECTATIONS VALUES (?,?,?,?)", -1, &a, nullptr);
  TXiAffectationUtilisateur& affectations = *APaire.Base->XiAffectations();
  for (Cardinal n : affectations.Numeros()) {
    const TypeAffectationUtilisateur& r = *affectations.Donnees(n);
    sqlite3_bind_int64(a, 1, r.Ident);
    sqlite3_bind_int64(a, 2, APaire.Base->XiServeursDonnees()->Donnees(r.NumeroServeurDonnees)->Ident);
    sqlite3_bind_int64(a, 3, utilisateurs.Donnees(r.NumeroUtilisateur)->Ident);
    sqlite3_bind_int64(a, 4, APaire.Base->XiGroupes()->Donnees(r.NumeroGroupeUtilisateurs)->Ident);
    sqlite3_step(a);
    sqlite3_reset(a);
  }
  sqlite3_finalize(a);
  Executer(db, "COMMIT");
  sqlite3_close(db);
}

const TFichiers& Fichiers(Integer AN) {
  static std::map<Integer, TFichiers> fichiers;
  if (auto it = fichiers.find(AN); it != fichiers.end()) return it->second;
  TFichiers f;
  f.Profils = Utf8Decode((Dossier() / ("base" + std::to_string(AN) + ".profils")).string());
  f.SQLite = (Dossier() / ("base" + std::to_string(AN) + ".sqlite")).string();
  banc::GenererBaseUtilisateurs(f.Profils, AN);
  Ref<TInstanciateurBasesEssai> instanciateur(Creer<TInstanciateurBasesEssai>());
  Paire p(*instanciateur, 1);
  p.Net->LireBaseDepuisFichiers(f.Profils, {GOF_LectureSeule});
  EcrireSQLite(p, f.SQLite);
  return fichiers.emplace(AN, std::move(f)).first->second;
}

// The memory the process holds, free heap given back first: measured before a load and after it,
// the difference is what the loaded rows hold (heap, mapped blocks and zones alike).
std::size_t MemoireResidente() {
  malloc_trim(0);
  long pages = 0, residentes = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &residentes) != 2) residentes = 0;
    std::fclose(f);
  }
  return std::size_t(residentes) * std::size_t(sysconf(_SC_PAGESIZE));
}

void BM_ChargerBaseUtilisateurs(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const String& fichier = Fichiers(n).Profils;
  Ref<TInstanciateurBasesEssai> instanciateur(Creer<TInstanciateurBasesEssai>());
  double octets = 0;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    const std::size_t avant = MemoireResidente();
    AEtat.ResumeTiming();
    Paire p(*instanciateur, 1);
    p.Net->LireBaseDepuisFichiers(fichier, {GOF_LectureSeule});
    if (p.Base->XiUtilisateurs()->GetNombreArticles() < static_cast<Cardinal>(n)) AEtat.SkipWithError("users missing");
    AEtat.PauseTiming();
    octets = double(MemoireResidente() - avant);
    AEtat.ResumeTiming();
  }
  AEtat.counters["octets/item"] = octets / double(n);
  CompterOperations(AEtat, static_cast<double>(n));
}

// Every row into a map by Ident, texts as the UTF-16 strings of the records.
void BM_ChargerBaseUtilisateurs_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const std::string& chemin = Fichiers(n).SQLite;
  const auto texte = [](sqlite3_stmt* AInstruction, int AColonne) {
    return String(static_cast<const char16_t*>(sqlite3_column_text16(AInstruction, AColonne)),
                  std::size_t(sqlite3_column_bytes16(AInstruction, AColonne)) / 2);
  };
  const auto octets = [](sqlite3_stmt* AInstruction, int AColonne) {
    const auto* debut = static_cast<const Byte*>(sqlite3_column_blob(AInstruction, AColonne));
    return TBytes(debut, debut + sqlite3_column_bytes(AInstruction, AColonne));
  };
  double tas = 0;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    const std::size_t avant = MemoireResidente();
    AEtat.ResumeTiming();
    std::map<Cardinal, TypeUtilisateur> utilisateurs;
    std::map<Cardinal, TypeAffectationUtilisateur> affectations;
    sqlite3* db = nullptr;
    sqlite3_open_v2(chemin.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* u = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM UTILISATEURS", -1, &u, nullptr);
    while (sqlite3_step(u) == SQLITE_ROW) {
      TypeUtilisateur r{};
      r.Ident = Cardinal(sqlite3_column_int64(u, 0));
      r.GenreUtilisateur = TypeGenreUtilisateur(sqlite3_column_int(u, 1));
      r.Civilite = texte(u, 2);
      r.Nom = texte(u, 3);
      r.Prenom = texte(u, 4);
      r.LoginUtilisateur.FValeurChiffree = octets(u, 5);
      r.LoginUtilisateur.FModeComparaison = Cardinal(sqlite3_column_int64(u, 6));
      r.MotDePasse.FValeurChiffree = octets(u, 7);
      r.MotDePasse.FModeComparaison = Cardinal(sqlite3_column_int64(u, 8));
      r.MDPModifiable = sqlite3_column_int(u, 9) != 0;
      r.AdminPotentiel = sqlite3_column_int(u, 10) != 0;
      r.Email = texte(u, 11);
      r.NumTelephoneFixe = texte(u, 12);
      r.NumTelephonePortable = texte(u, 13);
      r.IdentifiantLDAP = texte(u, 14);
      r.IdentifiantCAS = texte(u, 15);
      r.NumeroBrisquel = Cardinal(sqlite3_column_int64(u, 16));
      r.Synchronise = true;
      utilisateurs.emplace_hint(utilisateurs.end(), r.Ident, std::move(r));
    }
    sqlite3_finalize(u);
    sqlite3_stmt* a = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM AFFECTATIONS", -1, &a, nullptr);
    while (sqlite3_step(a) == SQLITE_ROW) {
      const auto ident = Cardinal(sqlite3_column_int64(a, 0));
      affectations.emplace_hint(affectations.end(), ident,
                                TypeAffectationUtilisateur{ident, Cardinal(sqlite3_column_int64(a, 1)),
                                                           Cardinal(sqlite3_column_int64(a, 3)),
                                                           Cardinal(sqlite3_column_int64(a, 2)), true});
    }
    sqlite3_finalize(a);
    sqlite3_close(db);
    if (utilisateurs.size() < std::size_t(n)) AEtat.SkipWithError("users missing");
    AEtat.PauseTiming();
    tas = double(MemoireResidente() - avant);
    AEtat.ResumeTiming();
  }
  AEtat.counters["octets/item"] = tas / double(n);
  CompterOperations(AEtat, static_cast<double>(n));
}

// One pass per repetition (a pass at 1,000,000 takes seconds); the main takes the median of three.
#define SV_TAILLES ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)
BENCHMARK(BM_ChargerBaseUtilisateurs) SV_TAILLES;
BENCHMARK(BM_ChargerBaseUtilisateurs_Base) SV_TAILLES;

}  // namespace
