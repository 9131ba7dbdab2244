// Writing and reading a whole base file: one article changed, the image serialised in memory, written beside the file,
// flushed and renamed over it; then read back into empty tables. The baselines write and read
// the same bytes with plain write and read calls (the write also flushed), in the same run; reading
// is also set against SQLite reading the same rows, from a file and from memory, into a std::map.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/commun/Operations.h"
#include "foundation/support/String.h"
#include "foundation/types/TypeInfo.h"
#include "store/fichier/NetBase.h"

// Fills a base with one table of generated articles, writes it to a temporary file, and times
// rewriting or reloading that file beside raw system calls and SQLite. BaseRemplie produces the
// file for the base and raw cases, which all use the path from Chemin; the cases must therefore
// run one after another within a process, each filling the file again first. The SQLite cases
// build their own base with BaseSQLite and load it with LireSQLite. The base and raw cases report
// bytes handled, while the SQLite cases give only their time.
struct TypeArticleBench {
  Cardinal Ident;
  Integer Code;
  String Nom;
};
DECLARE_RECORD(TypeArticleBench, Ident, Code, Nom)

namespace {

using TTableBench = TXi<TypeArticleBench, TXiClientServeur_>;

class TBaseBench : public TNetBase {
 public:
  TTableBench Table;
  // Members are destroyed before the TNetBase destructor runs, and the base was given the address
  // of Table, so OublierNetDonnees has to be called here, while Table still exists.
  ~TBaseBench() override { OublierNetDonnees(); }

  Integer VerifierVersionLisible(Integer ACode, TNetFormatterClass AClasse, const TypeVersion& AVersion, Byte AProduit,
                                 String& AMessage) override {
    const Integer r = TNetBase::VerifierVersionLisible(ACode, AClasse, AVersion, AProduit, AMessage);
    // Only a result of 0 for code 1 is changed, to 1. A result of 0 for code 2 stays 0, and a
    // non-zero result passes through whatever the code.
    return r == 0 && ACode == 1 ? 1 : r;
  }

 protected:
  void CreerNetDonnees() override { CreerNetXiTrans(u"ARTICLES", &Table); }
};

// The process id keeps two benchmark processes running at once from writing to the same file.
std::string Chemin() {
  return (std::filesystem::temp_directory_path() / ("solvara_bench_base.dat-" + std::to_string(::getpid()))).string();
}

std::unique_ptr<TBaseBench> BaseRemplie(Integer AN) {
  std::unique_ptr<TBaseBench> base(Creer<TBaseBench>());
  base->CreerBase(Utf8Decode(Chemin()));
  for (Integer i = 0; i < AN; ++i) {
    TypeArticleBench a{0, i, u"Article " + IntToStr(i)};
    base->Table.CreerArticle(&a);
  }
  // The file is complete on return, so a caller that needs only the file can drop the returned
  // base.
  base->EcrireBase();
  return base;
}

// Reads the whole file with a single call; a short or failed read gives an empty string.
std::string Octets() {
  std::string octets(std::filesystem::file_size(Chemin()), '\0');
  const int f = open(Chemin().c_str(), O_RDONLY);
  if (read(f, octets.data(), octets.size()) != static_cast<ssize_t>(octets.size())) octets.clear();
  close(f);
  return octets;
}

void BM_EcrireBase(benchmark::State& AEtat) {
  auto base = BaseRemplie(static_cast<Integer>(AEtat.range(0)));
  // One article changed before each write: an unchanged base is not written again.
  TypeArticleBench article{0, -1, u"Article changé"};
  const Cardinal numero = base->Table.CreerArticle(&article);
  // Takes the stored record back, so that later modifications start from what the table holds
  // rather than from the literal above.
  article = base->Table.Article(numero);
  // Writes the creation now, so that the first timed write carries a single modification like the
  // following ones.
  base->EcrireBase();
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    // Code goes from -1 to 0, 1, 2 and so on, so each pass stores a value different from the last.
    // The change itself is kept out of the timing.
    ++article.Code;
    base->Table.ModifierArticle(numero, &article);
    AEtat.ResumeTiming();
    base->EcrireBase();
  }
  CompterOctets(AEtat, static_cast<double>(std::filesystem::file_size(Chemin())));
}

void BM_EcrireBase_Base(benchmark::State& AEtat) {
  BaseRemplie(static_cast<Integer>(AEtat.range(0)));
  const std::string octets = Octets();
  const std::string copie = Chemin() + ".brut";
  for (auto _ : AEtat) {
    // O_TRUNC empties the copy on each pass, so the bytes are written from the start of an empty
    // file every time.
    const int f = open(copie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(write(f, octets.data(), octets.size()));
    fsync(f);
    close(f);
  }
  std::remove(copie.c_str());
  CompterOctets(AEtat, static_cast<double>(octets.size()));
}

void BM_LireBase(benchmark::State& AEtat) {
  BaseRemplie(static_cast<Integer>(AEtat.range(0)));
  for (auto _ : AEtat) {
    // A new base for each pass means empty tables to load into; its creation and destruction are
    // timed along with the reading.
    std::unique_ptr<TBaseBench> base(Creer<TBaseBench>());
    base->LireBaseDepuisFichiers(Utf8Decode(Chemin()), {GOF_LectureSeule});
    benchmark::DoNotOptimize(base->Table.GetNombreArticles());
  }
  CompterOctets(AEtat, static_cast<double>(std::filesystem::file_size(Chemin())));
}

void BM_LireBase_Base(benchmark::State& AEtat) {
  BaseRemplie(static_cast<Integer>(AEtat.range(0)));
  const auto taille = std::filesystem::file_size(Chemin());
  // Allocated and zeroed once before the loop, so the passes time the read alone and not the
  // buffer's first use.
  std::string octets(taille, '\0');
  for (auto _ : AEtat) {
    const int f = open(Chemin().c_str(), O_RDONLY);
    benchmark::DoNotOptimize(read(f, octets.data(), octets.size()));
    close(f);
  }
  CompterOctets(AEtat, static_cast<double>(taille));
}

// The same rows in an SQLite base (":memory:" or a file beside the base file), in one transaction.
sqlite3* BaseSQLite(const std::string& AChemin, Integer AN) {
  // A file left by an earlier run would already hold the table and make CREATE TABLE fail.
  std::remove(AChemin.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(AChemin.c_str(), &db);
  // BEGIN is closed by the COMMIT below; without it SQLite would commit every inserted row
  // separately.
  sqlite3_exec(db, "CREATE TABLE ARTICLES (IDENT INTEGER PRIMARY KEY, CODE INTEGER, NOM TEXT); BEGIN", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* insertion = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO ARTICLES VALUES (?, ?, ?)", -1, &insertion, nullptr);
  for (Integer i = 0; i < AN; ++i) {
    const std::string nom = "Article " + std::to_string(i);
    sqlite3_bind_int(insertion, 1, i + 1);
    sqlite3_bind_int(insertion, 2, i);
    // The binding outlives nom, which dies at the end of each turn, so SQLITE_TRANSIENT has SQLite
    // take its own copy.
    sqlite3_bind_text(insertion, 3, nom.c_str(), int(nom.size()), SQLITE_TRANSIENT);
    sqlite3_step(insertion);
    sqlite3_reset(insertion);
  }
  // The statement is finalized before the connection is handed over; sqlite3_close refuses to
  // close while one is pending. The caller owns the connection and closes it.
  sqlite3_finalize(insertion);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return db;
}

// Every row into a map by Ident, the name as a UTF-16 string like the table's.
std::size_t LireSQLite(sqlite3* ADb) {
  std::map<Cardinal, TypeArticleBench> lignes;
  sqlite3_stmt* lecture = nullptr;
  sqlite3_prepare_v2(ADb, "SELECT IDENT, CODE, NOM FROM ARTICLES", -1, &lecture, nullptr);
  while (sqlite3_step(lecture) == SQLITE_ROW) {
    // This pointer holds only until the next step. The call also converts the text to UTF-16, so
    // it comes before the length is asked for below.
    const auto* nom = static_cast<const char16_t*>(sqlite3_column_text16(lecture, 2));
    const auto ident = Cardinal(sqlite3_column_int(lecture, 0));
    // IDENT is the rowid, so the scan yields rising keys and the end hint avoids a search per row.
    // The length comes in bytes and is halved: "Article 7" is 18 bytes, 9 units.
    lignes.emplace_hint(lignes.end(), ident,
                        TypeArticleBench{ident, sqlite3_column_int(lecture, 1),
                                         String(nom, std::size_t(sqlite3_column_bytes16(lecture, 2)) / 2)});
  }
  sqlite3_finalize(lecture);
  return lignes.size();
}

void BM_LireBase_BaseSQLiteFichier(benchmark::State& AEtat) {
  const std::string chemin = Chemin() + ".sqlite";
  // The base is built and closed outside the timing; each pass then opens its own connection,
  // whose cost is counted.
  sqlite3_close(BaseSQLite(chemin, Integer(AEtat.range(0))));
  for (auto _ : AEtat) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(chemin.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (LireSQLite(db) != std::size_t(AEtat.range(0))) AEtat.SkipWithError("rows missing");
    sqlite3_close(db);
  }
  std::remove(chemin.c_str());
}

void BM_LireBase_BaseSQLiteMemoire(benchmark::State& AEtat) {
  // An in-memory base lives only as long as its connection, so one connection serves all the
  // passes and opening it is not timed.
  sqlite3* db = BaseSQLite(":memory:", Integer(AEtat.range(0)));
  for (auto _ : AEtat)
    if (LireSQLite(db) != std::size_t(AEtat.range(0))) AEtat.SkipWithError("rows missing");
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_EcrireBase)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EcrireBase_Base)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LireBase)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LireBase_Base)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LireBase_BaseSQLiteFichier)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LireBase_BaseSQLiteMemoire)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
