/*
 * Runs named checks one at a time and turns whatever they throw into a result. A case registers
 * its checks in a list, Executer picks one by index and wraps it with SetUp and TearDown, and the
 * launcher walks a whole suite, collecting results and writing the report. Exceptions carry the
 * outcome: a check that returns has passed. The totals and the lists of failures come last because
 * they are computed from the collected results.
 */
#include "application/autocontrole/CasTest.h"

#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(CasTest_RS_ExceptionInconnue, u"Exception inconnue");
RESOURCESTRING(CasTest_RS_Reussi, u"OK");
RESOURCESTRING(CasTest_RS_Echec, u"ECHEC");
RESOURCESTRING(CasTest_RS_NonImplemente, u"NON IMPLEMENTE");
RESOURCESTRING(CasTest_RS_Totaux, u"%d tests : %d réussis, %d échecs, %d non implémentés");
RESOURCESTRING(CasTest_RS_Echecs, u"Échecs :");
RESOURCESTRING(CasTest_RS_NonImplementes, u"Non implémentés :");
RESOURCESTRING(CasTest_RS_ConditionFausse, u"Condition non vérifiée");

namespace {

// The message of the exception being handled.
String MessageCourant() {
  // Rethrows the current exception to sort it by type, so it must be called from inside a catch
  // block: a bare throw with nothing being handled ends the program.
  try {
    throw;
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return Utf8Decode(e.what());
  } catch (...) {
    return CasTest_RS_ExceptionInconnue.Texte();
  }
}

String TexteIssue(TypeIssueTest AIssue) {
  switch (AIssue) {
    case TypeIssueTest::Reussi:
      return CasTest_RS_Reussi.Texte();
    case TypeIssueTest::Echec:
      return CasTest_RS_Echec.Texte();
    case TypeIssueTest::NonImplemente:
      return CasTest_RS_NonImplemente.Texte();
  }
  return String();
}

void Ligne(TTextStorage* AStorage, const String& ATexte) {
  if (AStorage == nullptr) return;
  AStorage->ad(ATexte);
  AStorage->adln();
}

}  // namespace

std::vector<String> TCasTest::NomsTests() const {
  std::vector<String> noms;
  for (const auto& t : FTests) noms.push_back(t.first);
  return noms;
}

// The position in FTests is the index that Executer takes, so the order of registration is the
// order of the run.
void TCasTest::Recenser(String ANom, std::function<void()> ATest) { FTests.emplace_back(std::move(ANom), std::move(ATest)); }

void TCasTest::Check(bool ACondition, const String& AMessage) {
  if (!ACondition) Fail(AMessage.empty() ? CasTest_RS_ConditionFausse.Texte() : AMessage);
}

void TCasTest::Fail(const String& AMessage) { throw ETestEchec(AMessage); }

void TCasTest::NonImplemente() { throw ETestNonImplemente(String()); }

TResultatTest TCasTest::Executer(std::size_t AIndice) {
  TResultatTest r;
  // at() checks the index before SetUp runs; a bad index throws out of Executer instead of
  // becoming a failed result.
  r.Nom = FTests.at(AIndice).first;
  try {
    SetUp();
    FTests[AIndice].second();
  } catch (const ETestNonImplemente&) {
    r.Issue = TypeIssueTest::NonImplemente;
  } catch (...) {
    r.Issue = TypeIssueTest::Echec;
    r.Message = MessageCourant();
  }
  // Runs after a failed SetUp too, so a TearDown must cope with a case that is only partly set up.
  try {
    TearDown();
  } catch (...) {
    const String message = MessageCourant();
    // With a check failing on "A" and TearDown on "B" the message is "A", a line break, then "B".
    // A passed or not implemented check takes "B" alone and becomes a failure.
    r.Message = r.Issue == TypeIssueTest::Echec ? r.Message + u"\n" + message : message;
    r.Issue = TypeIssueTest::Echec;
  }
  return r;
}

int TBilanTests::Nombre(TypeIssueTest AIssue) const {
  int n = 0;
  for (const TResultatTest& r : Resultats)
    if (r.Issue == AIssue) ++n;
  return n;
}

TBilanTests TLanceurTexteTests::Executer(TSuiteTests& ASuite, TTextStorage* AStorage) {
  TBilanTests bilan;
  Ligne(AStorage, ASuite.Nom);
  for (const auto& cas : ASuite.Cas) {
    Ligne(AStorage, u"  " + cas->Nom());
    const std::size_t n = cas->NomsTests().size();
    for (std::size_t i = 0; i < n; ++i) {
      TResultatTest r = cas->Executer(i);
      // Only the launcher knows the suite, so the path is completed here, as in
      // "Suite.Case.Check".
      r.Chemin = ASuite.Nom + u"." + cas->Nom() + u"." + r.Nom;
      Ligne(AStorage, u"    " + r.Nom + u" : " + TexteIssue(r.Issue));
      bilan.Resultats.push_back(std::move(r));
    }
  }
  Ligne(AStorage, Format(CasTest_RS_Totaux.Texte(),
                         {static_cast<Integer>(bilan.Resultats.size()), bilan.Nombre(TypeIssueTest::Reussi),
                          bilan.Nombre(TypeIssueTest::Echec), bilan.Nombre(TypeIssueTest::NonImplemente)}));
  if (bilan.Nombre(TypeIssueTest::Echec) > 0) {
    Ligne(AStorage, CasTest_RS_Echecs.Texte());
    for (const TResultatTest& r : bilan.Resultats)
      if (r.Issue == TypeIssueTest::Echec) Ligne(AStorage, u"  " + r.Chemin + u" : " + r.Message);
  }
  if (bilan.Nombre(TypeIssueTest::NonImplemente) > 0) {
    Ligne(AStorage, CasTest_RS_NonImplementes.Texte());
    for (const TResultatTest& r : bilan.Resultats)
      if (r.Issue == TypeIssueTest::NonImplemente) Ligne(AStorage, u"  " + r.Chemin);
  }
  return bilan;
}
