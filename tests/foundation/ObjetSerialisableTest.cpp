/*
 * Checks how objects are written to and rebuilt from a binary stream: a class name comes first,
 * then the content in the chosen format. Small classes play the roles needed, namely a plain
 * object, one that nests others, one whose reading fails and ones without factories. Reading looks
 * the name up in the registered metadata, creates the object through its factory, then lets it
 * read its own fields in the order they were written. A shared count of live points shows whether
 * failed reads and reference releases free what they created.
 */
#include <gtest/gtest.h>

#include "foundation/serialisation/ObjetSerialisable.h"
#include "foundation/support/String.h"
#include "tests/foundation/FormateurTestUtil.h"

namespace {

using essai::Formateur;
using essai::Hex;
using Plat = Formateur<TBinaryFormatter>;
using Taille = Formateur<TBinaryFormatterWithSize>;

// Live TPointEssai objects, derived ones included. Tests that already hold a point compare against
// a count taken beforehand rather than against zero.
int gVivants = 0;

// A point: the full form is X then Y; the trace form only X; the memory-size form is absent.
class TPointEssai : public TObjetSerialisable, public IFSPourTrace {
  DECLARE_CLASS(TPointEssai, TObjetSerialisable)
  INTERFACES(TPointEssai, TObjetSerialisable, IFSPourTrace)
 public:
  // By default the object outlives its last reference and must be freed explicitly; passing true
  // ties its life to the reference count.
  explicit TPointEssai(bool ADetruireAZero = false) : TObjetSerialisable(ADetruireAZero) { ++gVivants; }
  ~TPointEssai() override { --gVivants; }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur->EcrireInteger(X);
    AFormateur->EcrireInteger(Y);
  }
  // Must mirror Serialiser: base part first, then X, then Y. The stream carries no field names, so
  // a different order would silently swap the values.
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    AFormateur->LireInteger(X);
    AFormateur->LireInteger(Y);
  }
  // Writes 4 bytes where the full form writes 8, which is how the tests tell the two forms apart.
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation) override { AFormateur->EcrireInteger(X); }
  Integer X = 0, Y = 0;
};
ENREGISTRER_CLASSE_SERIALISABLE(TPointEssai)

// A segment nests two points in the format it receives.
class TSegmentEssai : public TObjetSerialisable {
  DECLARE_CLASS(TSegmentEssai, TObjetSerialisable)
 public:
  using TObjetSerialisable::TObjetSerialisable;
  // The segment owns both points. Either may be null, when it was never set or when reading
  // stopped before reaching it.
  ~TSegmentEssai() override {
    for (TPointEssai* p : {A, B})
      if (p) p->Free();
  }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    // A null pointer is valid here and comes back as null when read, so an incomplete segment
    // survives the round trip.
    AFormateur->EcrireObjet(A, AFormat);
    AFormateur->EcrireObjet(B, AFormat);
  }
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    // Expects a fresh segment: the pointers are simply overwritten. Asking for TPointEssai makes
    // the read refuse any other family of class.
    A = AFormateur->LireObjetDe<TPointEssai>(AFormat);
    B = AFormateur->LireObjetDe<TPointEssai>(AFormat);
  }
  TPointEssai* A = nullptr;
  TPointEssai* B = nullptr;
};
ENREGISTRER_CLASSE_SERIALISABLE(TSegmentEssai)

// Fails half-way through its content.
class TCasseEssai : public TPointEssai {
  DECLARE_CLASS(TCasseEssai, TPointEssai)
 public:
  using TPointEssai::TPointEssai;
  // Writing is inherited, so the stream itself is valid; the failure comes after X is read, when
  // the object already exists and has to be cleaned up.
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    AFormateur->LireInteger(X);
    throw EReadError(u"cassé");
  }
};
ENREGISTRER_CLASSE_SERIALISABLE(TCasseEssai)

// Never registered: written fine, never created from data.
class TNonEnregistre : public TObjetSerialisable {
  DECLARE_CLASS(TNonEnregistre, TObjetSerialisable)
 public:
  using TObjetSerialisable::TObjetSerialisable;
};

// Its factories are declared by the test itself.
class TDeclareTard : public TObjetSerialisable {
  // No registration at namespace level, because the test needs to see the metadata before any
  // factory is attached to it.
  DECLARE_CLASS(TDeclareTard, TObjetSerialisable)
 public:
  using TObjetSerialisable::TObjetSerialisable;
};

TEST(ObjetSerialisable, ObjectsTravelByMetaNameAndNestInTheFormatReceived) {
  // The same expectations hold for both formatters, including the leading name bytes.
  for (bool avecTaille : {false, true}) {
    auto ecrire = [&](auto f) {
      essai::Possede<TSegmentEssai> s(Creer<TSegmentEssai>());
      s->A = Creer<TPointEssai>();
      s->A->X = 1;
      s->A->Y = 2;
      f->EcrireObjet(s.get(), TFSTout::Classe());
      return f.Octets();
    };
    const TBytes octets = avecTaille ? ecrire(Taille()) : ecrire(Plat());
    const String attendu = u"TSEGMENTESSAI";
    // 4 bytes of little-endian length (0D is 13) plus the 13 letters of the upper-cased class name
    // make 17.
    ASSERT_GE(octets.size(), 17u);
    EXPECT_EQ(Hex(TBytes(octets.begin(), octets.begin() + 4)), "0D 00 00 00");
    EXPECT_EQ(std::string(octets.begin() + 4, octets.begin() + 17), "TSEGMENTESSAI");
    auto lire = [&](auto r) {
      essai::Possede<TSegmentEssai> s(r->template LireObjetDe<TSegmentEssai>(TFSTout::Classe()));
      ASSERT_TRUE(s);
      ASSERT_TRUE(s->A);
      EXPECT_EQ(s->A->X, 1);
      EXPECT_EQ(s->A->Y, 2);
      EXPECT_EQ(s->B, nullptr);
      // Nothing may be left over: reading consumes exactly what writing produced.
      EXPECT_EQ(r.Flux().Restant(), 0);
    };
    if (avecTaille)
      lire(Taille::Lecteur(octets));
    else
      lire(Plat::Lecteur(octets));
  }
  // Both the written and the reread segments have released their points by now.
  EXPECT_EQ(gVivants, 0);
}

TEST(ObjetSerialisable, FormatsFallBackToTheFullForm) {
  essai::Possede<TPointEssai> p(Creer<TPointEssai>());
  p->X = 5;
  p->Y = 6;
  essai::Possede<TSegmentEssai> s(Creer<TSegmentEssai>());
  struct Cas {
    TypeClasseFormatSerialisation format;
    TObject* objet;
    const char* contenu;
  };
  // Only the trace form has its own interface on this class, so it alone yields X by itself; the
  // other formats fall back to X then Y.
  const Cas cas[] = {
      {TFSPourTrace::Classe(), p.get(), "05 00 00 00"},
      {TFSJustePourTailleMemoire::Classe(), p.get(), "05 00 00 00 06 00 00 00"},
      {TFSModeRequete::Classe(), p.get(), "05 00 00 00 06 00 00 00"},
      {TFSModeReponse::Classe(), p.get(), "05 00 00 00 06 00 00 00"},
  };
  for (const Cas& c : cas) {
    Plat f;
    c.format->SerialiserObjet(c.objet, f.get());
    EXPECT_EQ(Hex(f.Octets()), c.contenu) << Utf8Encode(c.format->ClassName());
  }
  // The trace form is never read.
  auto r = Plat::Lecteur({9, 0, 0, 0, 9, 0, 0, 0});
  // The data would set X to 9, so an unchanged X and a position of 0 prove that the call read
  // nothing.
  TFSPourTrace::Classe()->DeserialiserObjet(p.get(), r.get());
  EXPECT_EQ(p->X, 5);
  EXPECT_EQ(r.Flux().Position(), 0);
  // Request and reply formats reach the full form by inheriting from it; the relation does not
  // hold the other way.
  EXPECT_TRUE(TFSModeReponse::Classe()->InheritsFrom(TFSTout::Classe()));
  EXPECT_FALSE(TFSTout::Classe()->InheritsFrom(TFSModeReponse::Classe()));
  // An object with no interface at all is skipped.
  TObject rien;
  Plat f;
  TFSTout::Classe()->SerialiserObjet(&rien, f.get());
  EXPECT_TRUE(f.Octets().empty());
}

TEST(ObjetSerialisable, UnknownUnregisteredAndUnexpectedNamesAreRefused) {
  Plat w;
  w->EcrireString(u"TInconnueDuRegistre");
  try {
    auto r = Plat::Lecteur(w.Octets());
    r->LireObjet(TFSTout::Classe());
    FAIL();
  } catch (const Exception& e) {
    // The name is quoted as it stood in the stream, since no metadata was found to supply one.
    EXPECT_EQ(e.Message(), u"Les méta-informations de nom \"TInconnueDuRegistre\" sont incomplètes ou manquantes.");
  }

  essai::Possede<TNonEnregistre> n(Creer<TNonEnregistre>());
  Plat w2;
  // Writing needs no factory; only creation from data does, so the error appears on the reading
  // side.
  w2->EcrireObjet(n.get(), TFSTout::Classe());
  try {
    auto r = Plat::Lecteur(w2.Octets());
    r->LireObjet(TFSTout::Classe());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Pas d'instanciateur pour les méta-informations de nom TNONENREGISTRE");
  }

  // A registered class outside the family the reader expects is never created.
  essai::Possede<TPointEssai> p(Creer<TPointEssai>());
  Plat w3;
  w3->EcrireObjet(p.get(), TFSTout::Classe());
  // The written point is still alive, so the baseline is not zero. An equal count afterwards shows
  // the refused class left no instance behind.
  const int avant = gVivants;
  auto r = Plat::Lecteur(w3.Octets());
  EXPECT_THROW(r->LireObjetDe<TSegmentEssai>(TFSTout::Classe()), EReadError);
  EXPECT_EQ(gVivants, avant);
  // An interface name is no class.
  Plat w4;
  // This name is known to the metadata but denotes an interface, hence a different error from that
  // of an unknown name.
  w4->EcrireString(u"IFSTout");
  auto r4 = Plat::Lecteur(w4.Octets());
  TClass c = nullptr;
  try {
    r4->LireClasse(c);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le type IFSTout n'est pas une classe");
  }
}

TEST(ObjetSerialisable, AnObjectWhoseContentFailsIsFreed) {
  essai::Possede<TCasseEssai> c(Creer<TCasseEssai>());
  Plat w;
  w->EcrireObjet(c.get(), TFSTout::Classe());
  const int avant = gVivants;
  auto r = Plat::Lecteur(w.Octets());
  // The reader creates a second object, its content raises, and the count must fall back to the
  // baseline as the exception passes through.
  EXPECT_THROW(r->LireObjet(TFSTout::Classe()), EReadError);
  EXPECT_EQ(gVivants, avant);
  auto r2 = Plat::Lecteur(w.Octets());
  Ref<IInterface> i;
  EXPECT_THROW(r2->LireObjetInterface(TFSTout::Classe(), i), EReadError);
  // The interface variant must also leave the output reference empty, not pointing at the freed
  // object.
  EXPECT_FALSE(i);
  EXPECT_EQ(gVivants, avant);
}

TEST(ObjetSerialisable, FactoriesAreDeclaredOnceAndHonourTheCountingChoice) {
  Ref<IMetaInfoClasse> mic = TSingletonMetaInfo::GetMetaInfoClasse(TDeclareTard::StaticClass());
  // Has to come before the MetaInfoClasse call below, which attaches the factories to this same
  // metadata object. The reference taken earlier then sees them without being fetched again.
  EXPECT_FALSE(Supports<IInstanciateur>(mic));
  MetaInfoClasse<TDeclareTard>();
  Ref<IInstanciateur> i1 = Supports<IInstanciateur>(mic);
  Ref<IInstanciateurObjetSerialisable> s1 = Supports<IInstanciateurObjetSerialisable>(mic);
  ASSERT_TRUE(i1 && s1);
  // The two factories are distinct objects behind one metadata entry, not two interfaces of a
  // single object.
  EXPECT_NE(static_cast<void*>(ObjetDeInterface(i1.get())), static_cast<void*>(ObjetDeInterface(s1.get())));
  MetaInfoClasse<TDeclareTard>();
  // Declaring again is harmless: the first factory stays in place.
  EXPECT_EQ(Supports<IInstanciateur>(mic), i1);

  Ref<IInstanciateur> inst = Supports<IInstanciateur>(MetaInfoClasse<TPointEssai>());
  const int avant = gVivants;
  Ref<IInterface> objet = inst->CreerInterface();
  // Keep the object pointer before dropping the interface: this factory creates without counting,
  // so the object remains and needs the explicit Free below.
  auto* point = dynamic_cast<TObjetInterfacable*>(ObjetDeInterface(objet.get()));
  ASSERT_NE(point, nullptr);
  objet = nullptr;
  EXPECT_EQ(gVivants, avant + 1) << "no counting: survives its last reference";
  point->Free();
  EXPECT_EQ(gVivants, avant);

  Ref<IInstanciateurObjetSerialisable> seri = Supports<IInstanciateurObjetSerialisable>(MetaInfoClasse<TPointEssai>());
  {
    // With true, the reference is the sole owner and the end of the block destroys the point.
    Ref<IFSTout> compte(seri->CreerObjet(true));
    EXPECT_EQ(gVivants, avant + 1);
  }
  EXPECT_EQ(gVivants, avant) << "counting: freed at the last release";
}

TEST(ObjetSerialisable, HeaderIsOneFalseBoolean) {
  essai::Possede<TPointEssai> p(Creer<TPointEssai>());
  Plat w;
  EXPECT_EQ(p->SerialiserEntete(w.get()), 1);
  EXPECT_EQ(Hex(w.Octets()), "00");
  // Writing produces a zero byte, yet a byte of 1 is accepted on reading, and both calls return 1.
  auto r = Plat::Lecteur({1});
  EXPECT_EQ(p->DeserialiserEntete(r.get()), 1);
}

}  // namespace
