/*
 * Checks that trees of results, and the exceptions that carry them, come back unchanged in class
 * and content after serialisation. A round trip writes an object through a formatter, opens a
 * Lecteur over the bytes written and compares what is read. Other tests write names and counts by
 * hand, to give the reader data it must trim or refuse. Arbre builds the tree the round trips
 * share, and Messages turns results into texts that compare in one line.
 */
#include <gtest/gtest.h>

#include "foundation/serialisation/EResultat.h"
#include "foundation/serialisation/Resultat.h"
#include "tests/foundation/FormateurTestUtil.h"

namespace {

using essai::Formateur;
using essai::Hex;
using Plat = Formateur<TBinaryFormatter>;
using Taille = Formateur<TBinaryFormatterWithSize>;

// An exception of the program's own, recreated by name on the other side.
class EEssaiDistante : public EExceptionSerialisableAvecTitre {
  DECLARE_EXCEPTION_MEMBERS(EEssaiDistante, EExceptionSerialisableAvecTitre)
};
ENREGISTRER_CLASSE_SERIALISABLE(EEssaiDistante)

// outer: [inner: [error "e1"], cancellation "stop"]
Ref<IResultat> Arbre() {
  Ref<IResultat> externe = CreerResultat();
  Ref<IResultat> interne = CreerResultat();
  Ref<IResultat> vide;
  Ref<IErreur> e1 = Supports<IErreur>(CreerResultat<TErreur>(u"e1"));
  // The text given here shows up in none of the expected messages: the inner result stays "" and
  // the error stays "e1".
  e1->AjouterAuResultat(interne, u"inutilisé");
  interne->AjouterAuResultatParent(externe.get());
  externe->AjouterResultat(CreerResultat<TErreurAnnulation>(u"stop"));
  // A null result is ignored: the tree still counts two direct sub-results.
  externe->AjouterResultat(nullptr);
  return externe;
}

std::vector<String> Messages(const IResultats& AResultats) {
  std::vector<String> m;
  // "!" marks an error and "x" a cancellation; a cancellation is both, hence "stop!x".
  for (const Ref<IResultat>& r : AResultats) m.push_back(r->GetMessage() + (r->EstErreur() ? u"!" : u"") + (r->EstAnnulation() ? u"x" : u""));
  return m;
}

template <class F>
Ref<IResultat> AllerRetour(const Ref<IResultat>& AResultat) {
  F w;
  w->EcrireObjetInterface(AResultat.get(), TFSTout::Classe());
  auto r = F::Lecteur(w.Octets());
  Ref<IInterface> lu;
  r->LireObjetInterface(TFSTout::Classe(), lu, TResultat::StaticClass());
  // Nothing may be left over: a reader that stopped short would otherwise pass unnoticed and shift
  // whatever followed.
  EXPECT_EQ(r.Flux().Restant(), 0);
  return Supports<IResultat>(lu);
}

TEST(Resultat, TreeFlattensDepthFirstAndRoundTripsThroughBothFormatters) {
  Ref<IResultat> arbre = Arbre();
  EXPECT_EQ(arbre->NbResultats(), 2);
  // The root is not in its own list: the single "" is the inner result, followed by its error,
  // then by the cancellation.
  EXPECT_EQ(Messages(arbre->GetTousLesResultats()), (std::vector<String>{u"", u"e1!", u"stop!x"}));
  for (Ref<IResultat> copie : {AllerRetour<Plat>(arbre), AllerRetour<Taille>(arbre)}) {
    ASSERT_TRUE(copie);
    EXPECT_FALSE(copie->EstErreur());
    EXPECT_EQ(Messages(copie->GetTousLesResultats()), (std::vector<String>{u"", u"e1!", u"stop!x"}));
    EXPECT_TRUE(Supports<IErreur>(copie->GetResultats()[1]));
  }
}

TEST(Resultat, EmptyResultIsItsNameAndAZeroCount) {
  Ref<IResultat> r = CreerResultat();
  EXPECT_EQ(r->GetMessage(), u"");
  EXPECT_FALSE(r->EstErreur() || r->EstAnnulation());
  Plat w;
  w->EcrireObjetInterface(r.get(), TFSTout::Classe());
  // The name's length 9 on four bytes, the nine letters of TRESULTAT, then a four-byte count of 0;
  // the empty message is not written.
  EXPECT_EQ(Hex(w.Octets()), "09 00 00 00 54 52 45 53 55 4C 54 41 54 00 00 00 00");
}

TEST(Resultat, SubObjectsThatAreNoResultsAreDropped) {
  // A result whose second sub-object is a serialised exception: read and dropped.
  Plat w;
  w->EcrireString(u"TRESULTAT");
  w->EcrireLongInt(2);
  w->EcrireObjetInterface(CreerResultat<TErreur>(u"gardé").get(), TFSTout::Classe());
  EEssaiDistante e(u"message");
  w->EcrireObjet(&e, TFSTout::Classe());
  // A marker after the result: reading 77 back shows that the dropped exception was consumed to
  // its last byte.
  w->EcrireInteger(77);
  auto r = Plat::Lecteur(w.Octets());
  Ref<IInterface> lu;
  r->LireObjetInterface(TFSTout::Classe(), lu);
  Ref<IResultat> res = Supports<IResultat>(lu);
  ASSERT_TRUE(res);
  EXPECT_EQ(Messages(res->GetResultats()), (std::vector<String>{u"gardé!"}));
  Integer suite = 0;
  r->LireInteger(suite);
  EXPECT_EQ(suite, 77);
}

TEST(Resultat, ResultsBecomeExceptionsAndBack) {
  Ref<IResultat> annulation = CreerResultat<TErreurAnnulation>(u"annulé");
  std::unique_ptr<Exception> e = annulation->CreerException();
  ASSERT_TRUE(e->Is<EResultatAnnulation>());
  EXPECT_EQ(e->Message(), u"annulé");
  EXPECT_EQ(dynamic_cast<EResultat&>(*e).GetResultat(), annulation);
  // Compared by exact class, since a plain error must not give the cancellation's exception.
  EXPECT_TRUE(CreerResultat<TErreur>(u"x")->CreerException()->ClassType() == EResultat::StaticClass());
  try {
    // The pointer is a plain Exception, yet Raise throws the object's own class, so the handler
    // below can catch it.
    e->Raise();
  } catch (const EResultatAnnulation& levee) {
    EXPECT_EQ(levee.Message(), u"annulé");
  }

  // Through both formatters: the class, the message and the result come back.
  for (bool avecTaille : {false, true}) {
    EResultat original(Arbre());
    // The root of the tree has an empty message, so this text must be gone after reading.
    original.SetMessage(u"remplacé à la lecture");
    auto lire = [&](auto w) {
      w->EcrireObjet(&original, TFSTout::Classe());
      auto r = decltype(w)::Lecteur(w.Octets());
      return std::unique_ptr<EExceptionSerialisable>(r->template LireObjetDe<EExceptionSerialisable>(TFSTout::Classe()));
    };
    std::unique_ptr<EExceptionSerialisable> recu = avecTaille ? lire(Taille()) : lire(Plat());
    ASSERT_TRUE(recu);
    ASSERT_EQ(recu->ClassType(), EResultat::StaticClass());
    auto& er = static_cast<EResultat&>(*recu);
    ASSERT_TRUE(er.GetResultat());
    EXPECT_EQ(er.Message(), u"") << "the message of the result read replaces the one written";
    EXPECT_EQ(Messages(er.GetResultat()->GetTousLesResultats()), (std::vector<String>{u"", u"e1!", u"stop!x"}));
  }
}

TEST(Resultat, EResultatWithoutResultKeepsItsMessage) {
  Plat w;
  w->EcrireString(u"EResultat");
  w->EcrireString(u"sans résultat");
  // NIL stands where the result would be; with no result to take a message from, the one read just
  // before is kept.
  w->EcrireString(u"NIL");
  auto r = Plat::Lecteur(w.Octets());
  std::unique_ptr<TObject> o(r->LireObjet(TFSTout::Classe(), EExceptionSerialisable::StaticClass()));
  auto* e = dynamic_cast<EResultat*>(o.get());
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->GetResultat());
  EXPECT_EQ(e->Message(), u"sans résultat");
}

TEST(ExceptionSerialisable, IsRecreatedWithItsOwnClassAndRaisedWithIt) {
  for (bool avecTaille : {false, true}) {
    EEssaiDistante origine(u"Connexion refusée", u"Serveur");
    auto lire = [&](auto w) {
      w->EcrireObjet(&origine, TFSTout::Classe());
      auto r = decltype(w)::Lecteur(w.Octets());
      return std::unique_ptr<EExceptionSerialisable>(r->template LireObjetDe<EExceptionSerialisable>(TFSTout::Classe()));
    };
    std::unique_ptr<EExceptionSerialisable> e = avecTaille ? lire(Taille()) : lire(Plat());
    ASSERT_TRUE(e);
    try {
      e->Raise();
      FAIL();
    } catch (const EEssaiDistante& levee) {
      EXPECT_EQ(levee.Message(), u"Connexion refusée");
      EXPECT_EQ(levee.Titre(), u"Serveur");
    }
  }
  // The reader's expectation holds: a result is no exception.
  Plat w;
  w->EcrireObjetInterface(CreerResultat().get(), TFSTout::Classe());
  auto r = Plat::Lecteur(w.Octets());
  EXPECT_THROW(r->LireObjetDe<EExceptionSerialisable>(TFSTout::Classe()), EReadError);
  // Exceptions do not count references.
  EEssaiDistante pile(u"x");
  Ref<IFSTout> i(&pile);
  // The object lives on the stack, so a count falling to zero must not free it. The answer is 1
  // although i already refers to it.
  EXPECT_EQ(i->_AddRef(), 1);
  EXPECT_EQ(Supports<IAvecMetaInfoClasse>(i)->GetMetaInfoClasse()->GetNom(), u"EESSAIDISTANTE");
}

TEST(Resultat, DeeplyNestedDataIsRefused) {
  // Results nested far deeper than any real tree.
  Plat w;
  // Each turn opens a result announcing one sub-object, so the next turn lies one level deeper;
  // the final NIL completes the innermost, leaving depth as the reason to refuse.
  for (int i = 0; i < TCustomFormateur::kProfondeurObjetsMax + 10; ++i) {
    w->EcrireString(u"TRESULTAT");
    w->EcrireLongInt(1);
  }
  w->EcrireString(u"NIL");
  auto r = Plat::Lecteur(w.Octets());
  Ref<IInterface> lu;
  EXPECT_THROW(r->LireObjetInterface(TFSTout::Classe(), lu), EReadError);
}

}  // namespace
