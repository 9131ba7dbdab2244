/*
 * Pins how the print engine's exception handler sorts what it is given: which exceptions it deals
 * with, and which of those also show a message. The fixture records messages in a list, so each
 * case can check both the returned flag and what the user would have seen. The last test works on
 * the exception classes alone, without the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "reports/impression/ExceptionsImpression.h"
#include "tests/commun/MessagesEnregistres.h"

namespace {

class TraiterExceptionImpression : public ::testing::Test {
 protected:
  // Must stay declared before Gestion, whose initializer reads it; Gestion only borrows the
  // recorder that Pile holds.
  TPileMessagesEnregistres Pile;
  TGestionEnregistreuse* Gestion = Pile.Gestion.get();
};

TEST_F(TraiterExceptionImpression, DealsWithInterruptionsAndAnnouncedErrorsInItsOrder) {
  struct Cas {
    const char* Nom;
    std::function<void()> Lever;
    bool Traitee;
    // A null pointer covers two outcomes that Traitee tells apart: dealt with in silence, or not
    // dealt with.
    const char16_t* Montre;  // none: nothing shown
  };
  const std::vector<Cas> cas = {
      {"interruption", [] { throw EExceptionImpressionInterruption(u"Interruption impression utilisateur"); }, true,
       nullptr},
      {"aucune donnée", [] { throw EExceptionImpressionAucuneDonnee(); }, true, u"Aucune donnée à imprimer !"},
      {"erreur d'un bloc", [] { throw EExceptionImpressionErreur(u"Bloc illisible"); }, true, nullptr},
      {"annoncée", [] { throw EExceptionImpressionAnnoncee(u"Imprimante hors ligne"); }, true, u"Imprimante hors ligne"},
      {"moteur", [] { throw EExceptionImpression(u"Bloc verrouillé demandé pour impression"); }, false, nullptr},
      {"abandon d'une source", [] { throw EAbortImpressionSource(u"source"); }, false, nullptr},
      {"autre", [] { throw EConvertError(u"12a"); }, false, nullptr},
      {"hors de la famille", [] { throw std::runtime_error("disque plein"); }, false, nullptr},
  };
  for (const Cas& c : cas) {
    // The recorder serves the whole table, so a message left by one case would be counted in the
    // next.
    Gestion->Recus.clear();
    try {
      c.Lever();
      FAIL() << c.Nom;
    } catch (const std::exception& e) {
      // Caught as std::exception, so Traiter has only the dynamic type to go by, and
      // std::runtime_error takes the same path as the engine's own classes.
      EXPECT_EQ(TExceptionImpression::Traiter(e), c.Traitee) << c.Nom;
    }
    if (c.Montre == nullptr) {
      EXPECT_TRUE(Gestion->Recus.empty()) << c.Nom;
      continue;
    }
    ASSERT_EQ(Gestion->Recus.size(), 1u) << c.Nom;
    EXPECT_EQ(Gestion->Recus[0].Message, c.Montre) << c.Nom;
    EXPECT_EQ(Gestion->Recus[0].Titre, u"") << c.Nom;
    EXPECT_EQ(Gestion->Recus[0].Genre, kGenreInformation) << c.Nom;
  }
}

TEST(ExceptionsImpression, NoDataKeepsItsTextAndClassWhenCopiedAndRaisedAgain) {
  const EExceptionImpressionAucuneDonnee origine;
  EXPECT_EQ(origine.Message(), u"Aucune donnée à imprimer !");
  const std::unique_ptr<Exception> copie(origine.Clone());
  try {
    copie->Raise();
  } catch (const EExceptionImpressionAnnoncee& e) {
    // Caught through a base class by reference: the name shows that neither Clone nor Raise sliced
    // the object.
    EXPECT_EQ(e.ClassName(), u"EExceptionImpressionAucuneDonnee");
    EXPECT_EQ(e.Message(), u"Aucune donnée à imprimer !");
  }
  EXPECT_TRUE(EAbortImpressionSource::StaticClass()->InheritsFrom(EAbort::StaticClass())) << "a silent abort";
}

}  // namespace
