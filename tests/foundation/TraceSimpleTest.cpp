/*
 * Checks trace files that are created under a name, kept in a shared list and written only once
 * Activer has raised their level above 0. A line passes when its own level is at or below the
 * active one, then gets the optional date and the current indentation. Since the list is reached
 * through static methods and outlives a test, the fixture empties it after each one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/support/DateTime.h"
#include "foundation/support/TraceSimple.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

class TraceSimple : public DossierTemporaire {
 protected:
  // A trace left in the list would still be found by name in the next test, so the list is emptied
  // before the base fixture finishes.
  void TearDown() override {
    TTraceSimple::LibererTout();
    DossierTemporaire::TearDown();
  }
  TTraceSimple* Nouvelle(bool AControle, bool ADatee, const char* ANom = "Reseau") {
    return TTraceSimple::Create(Utf8Decode(ANom), AControle, 3, ADatee, Chemin("Debug/.Reseau.traces"));
  }
  std::string Trace() const { return Octets("Debug/.Reseau.traces"); }
};

}  // namespace

TEST_F(TraceSimple, ActivationWithControlLinesWritesItsLevel) {
  TTraceSimple* t = Nouvelle(true, false);
  EXPECT_FALSE(std::filesystem::exists(FDossier / "Debug"));  // nothing at level 0, not even the creation
  t->Activer(2);
  t->Activer(2);  // same level: nothing
  EXPECT_EQ(Trace(), "Trace activée (2).\r\n");
  t->Activer(0);
  EXPECT_EQ(Trace(), "Trace activée (2).\r\nTrace désactivée.\r\n");
}

TEST_F(TraceSimple, LinesAtOrBelowTheLevelAreWrittenIndentedAndDated) {
  TTraceSimple* t = Nouvelle(false, true);
  // A fixed clock makes the stamp predictable: 9 h 7 min 3 s and 45 ms is written 09:07:03:045.
  t->SetHorloge([] { return EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 3, 45); });
  t->Activer(2);
  t->Tracer(u"un", 2);
  t->Tracer(u"trop fin", 3);
  t->Indenter();
  // One Indenter puts two spaces between the stamp's colon and the text, hence "  x=4" below.
  t->FormatterEtTracer(u"%s=%d", {u"x", 4}, 1);
  t->TracerSi(u"non", false, 1);
  t->Desindenter();
  t->Desindenter();  // never below 0
  // The static form looks the trace up by name. An unknown name, as in the next call, writes
  // nothing and does not throw.
  TTraceSimple::FormatterEtTracer(u"Reseau", u"par nom %d", {7}, 1);
  TTraceSimple::FormatterEtTracer(u"Inconnue", u"rien", {}, 1);
  t->FormatterEtTracer(u"%d", {u"pas un nombre"}, 1);  // a bad format loses the line only
  EXPECT_EQ(Trace(),
            "05/03/2024 09:07:03:045 : un\r\n"
            "05/03/2024 09:07:03:045 :   x=4\r\n"
            "05/03/2024 09:07:03:045 : par nom 7\r\n");
}

TEST_F(TraceSimple, TheListFindsTracesByExactNameAndDestructionSwitchesOff) {
  TTraceSimple* t = Nouvelle(true, false);
  EXPECT_EQ(TTraceSimple::ChercherTrace(u"Reseau"), t);
  EXPECT_EQ(TTraceSimple::ChercherTrace(u"reseau"), nullptr);
  t->Activer(1);
  // Destroying an active trace writes the same closing line as Activer(0), besides taking it off
  // the list.
  TTraceSimple::Detruire(t);
  EXPECT_EQ(TTraceSimple::ChercherTrace(u"Reseau"), nullptr);
  EXPECT_EQ(Trace(), "Trace activée (1).\r\nTrace désactivée.\r\n");
  // The name is free again after the destruction. This trace uses the same path, so Effacer also
  // removes the control lines left by the first one.
  TTraceSimple* u = Nouvelle(false, false);
  u->Activer(1);
  u->Tracer(u"x", 1);
  u->Effacer();
  EXPECT_FALSE(std::filesystem::exists(FDossier / "Debug" / ".Reseau.traces"));
}

TEST_F(TraceSimple, AFolderThatCannotBeMadeLosesTheLineQuietly) {
  // A plain file takes the folder's name, so the folder cannot be created. Neither Activer nor
  // Tracer may throw, and the file must keep its content.
  Poser("Debug", "a file where the folder should be");
  TTraceSimple* t = Nouvelle(true, false);
  t->Activer(1);
  t->Tracer(u"x", 1);
  EXPECT_EQ(Octets("Debug"), "a file where the folder should be");
}
