#pragma once
// A small framework for checks run inside the program: a case (TCasTest) declares its checks by
// name; each runs between the case's SetUp and TearDown and ends passed, failed (with a message)
// or not implemented (ETestNonImplemente, shown apart from the failures). A suite is a named list
// of cases; TLanceurTexteTests runs one and writes its report as text. Main thread.
#include <functional>
#include <memory>
#include <vector>

#include "application/diagnostic/StockageTexte.h"
#include "foundation/support/Exception.h"

// The outcome of a check that checks nothing yet: a silent abort.
DECLARE_EXCEPTION(ETestNonImplemente, EAbort)
// A failed expectation.
DECLARE_EXCEPTION(ETestEchec, Exception)

enum class TypeIssueTest { Reussi, Echec, NonImplemente };

struct TResultatTest {
  String Nom;     // the check's name
  String Chemin;  // the names of the enclosing suites and of the check, joined with "."
  TypeIssueTest Issue = TypeIssueTest::Reussi;
  String Message;  // of a failure
};

class TCasTest {
 public:
  explicit TCasTest(String ANom) : FNom(std::move(ANom)) {}
  virtual ~TCasTest() = default;
  TCasTest(const TCasTest&) = delete;
  TCasTest& operator=(const TCasTest&) = delete;

  const String& Nom() const { return FNom; }
  std::vector<String> NomsTests() const;
  // Runs check AIndice: SetUp, the check, then TearDown whatever happened. An exception of the
  // check (or of SetUp) is a failure with its message, ETestNonImplemente excepted; a failure of
  // TearDown fails the check too (its message after the check's own).
  TResultatTest Executer(std::size_t AIndice);

  // Fails unless ACondition.
  static void Check(bool ACondition, const String& AMessage = String());
  [[noreturn]] static void Fail(const String& AMessage);
  [[noreturn]] static void NonImplemente();

 protected:
  void Recenser(String ANom, std::function<void()> ATest);
  virtual void SetUp() {}
  virtual void TearDown() {}

 private:
  String FNom;
  std::vector<std::pair<String, std::function<void()>>> FTests;
};

struct TSuiteTests {
  String Nom;
  std::vector<std::unique_ptr<TCasTest>> Cas;
};

struct TBilanTests {
  std::vector<TResultatTest> Resultats;
  int Nombre(TypeIssueTest AIssue) const;
};

class TLanceurTexteTests {
 public:
  // Runs every check of every case in order, writing into AStorage (not owned; may be null) one
  // line per check as it ends, then the totals, the failures with their paths and messages, and
  // the checks not implemented.
  static TBilanTests Executer(TSuiteTests& ASuite, TTextStorage* AStorage);
};
