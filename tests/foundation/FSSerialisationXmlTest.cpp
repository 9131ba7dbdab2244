/*
 * Takes small objects to XML elements and back, then checks which elements and objects are
 * refused. Writing marks an element with a metainfo attribute naming the object's class, and
 * reading picks the class to create from that attribute, so the classes used here are registered
 * for serialisation. A note goes back through the serialiser for its children, which makes the
 * format recursive. The count of live notes and the failure switch are shared by the tests, so a
 * test has to leave the count at zero and the switch off.
 */
#include <gtest/gtest.h>

#include "foundation/xml/ErreurXml.h"
#include "foundation/xml/FSSerialisationXml.h"
#include "foundation/serialisation/ObjetSerialisable.h"
#include "foundation/xml/RoutinesXml.h"
#include "foundation/support/String.h"
#include "foundation/xml/XmlUtilitaire.h"

namespace {

int gNotesVivantes = 0;

// A note writes its text as a child element and its children as "Note" elements of their own.
class TNoteXml : public TObjetSerialisable, public IFSSerialisableXml {
  DECLARE_CLASS(TNoteXml, TObjetSerialisable)
  INTERFACES(TNoteXml, TObjetSerialisable, IFSSerialisableXml)

 public:
  // Notes made with the default false are released explicitly with LibererObjet, by the test or by
  // their parent note.
  explicit TNoteXml(bool ADetruireAZero = false) : TObjetSerialisable(ADetruireAZero) { ++gNotesVivantes; }
  ~TNoteXml() override {
    // A note owns its children, so freeing a root frees its whole tree. In the first test the two
    // LibererObjet calls thus account for four notes: two written and two read back.
    --gNotesVivantes;
    for (Ref<IInterface>& e : Enfants) LibererObjet(e);
  }
  Ref<IMetaInfoClasse> GetMetaInfoClasse() override { return TObjetSerialisable::GetMetaInfoClasse(); }

  void SerialiserDansXml(const DomNode& AElement) override {
    AjouterElementTexte(AElement, u"Texte", Texte);
    // The child goes through the serialiser rather than having its own method called directly,
    // because the serialiser adds the metainfo attribute without which the child could not be
    // created again.
    for (const Ref<IInterface>& e : Enfants) TFSSerialisationXml::SerialiserDansXml(AjouterElementTexte(AElement, u"Note"), e.get());
  }
  void DeserialiserDepuisXml(const DomNode& AElement) override {
    // Raised once the object exists but before anything is read into it, so that a test can see
    // whether the half-made object is destroyed.
    if (Echouer) throw EReadError(u"refusé");
    Texte = LireTexteNoeud(AElement, u"Texte", u"");
    // The class of a child comes from its own metainfo attribute; the class passed here only
    // limits which ones are accepted.
    for (const DomNode& n : SelectionnerNoeuds(AElement, u"Note"))
      Enfants.push_back(TFSSerialisationXml::DeserialiserDepuisXml(n, TNoteXml::StaticClass()));
  }

  String Texte;
  std::vector<Ref<IInterface>> Enfants;
  // Acts on every note, children included, until it is set back to false.
  static inline bool Echouer = false;
};
ENREGISTRER_CLASSE_SERIALISABLE(TNoteXml)

// Serialisable, but not in XML.
class TSansXml : public TObjetSerialisable {
  DECLARE_CLASS(TSansXml, TObjetSerialisable)

 public:
  using TObjetSerialisable::TObjetSerialisable;
};
ENREGISTRER_CLASSE_SERIALISABLE(TSansXml)

TNoteXml* Note(const Ref<IInterface>& AObjet) { return static_cast<TNoteXml*>(ObjetDeInterface(AObjet.get())); }

// The caller has to release the note with LibererObjet, or hand it to a parent note that will.
Ref<IInterface> NouvelleNote(const String& ATexte) {
  Ref<IInterface> o(Creer<TNoteXml>()->AsIInterface());
  Note(o)->Texte = ATexte;
  return o;
}

DomNode Racine(const String& ATexte) {
  const DomDocument d = DomDocument::Create();
  if (!d.loadXML(ATexte)) ADD_FAILURE() << "not XML";
  return d.documentElement();
}

TEST(FSSerialisationXml, ObjectsTravelTaggedWithTheirMetaName) {
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"IFSSerialisableXml"));
  {
    // The ampersand has to be escaped in the XML and restored on reading, while the accented
    // letter stays as it is.
    Ref<IInterface> note = NouvelleNote(S("racine & é"));
    Note(note)->Enfants.push_back(NouvelleNote(u"enfant"));
    const DomNode racine = Racine(u"<R/>");
    TFSSerialisationXml::SerialiserDansXml(racine, note.get());
    EXPECT_EQ(racine.xml(), S("<R metainfo=\"TNOTEXML\"><Texte>racine &amp; é</Texte>"
                              "<Note metainfo=\"TNOTEXML\"><Texte>enfant</Texte></Note></R>"));

    Ref<IInterface> lu = TFSSerialisationXml::DeserialiserDepuisXml(racine, TNoteXml::StaticClass());
    ASSERT_TRUE(lu);
    EXPECT_EQ(Note(lu)->Texte, S("racine & é"));
    ASSERT_EQ(Note(lu)->Enfants.size(), 1u);
    EXPECT_EQ(Note(Note(lu)->Enfants[0])->Texte, u"enfant");
    // Both trees are released before the count is checked below; the inner block also ends the
    // references to them first.
    LibererObjet(lu);
    LibererObjet(note);
  }
  EXPECT_EQ(gNotesVivantes, 0);
  // No object writes nothing; an element without the attribute reads as none.
  const DomNode vide = Racine(u"<R/>");
  TFSSerialisationXml::SerialiserDansXml(vide, nullptr);
  EXPECT_EQ(vide.xml(), u"<R/>");
  EXPECT_FALSE(TFSSerialisationXml::DeserialiserDepuisXml(vide));
}

TEST(FSSerialisationXml, OnlyRegisteredXmlClassesOfTheExpectedFamilyAreCreated) {
  EXPECT_THROW(TFSSerialisationXml::DeserialiserDepuisXml(Racine(u"<R metainfo=\"TINCONNUE\"/>")), Exception);
  // The class is registered but does not descend from the expected one, hence a read error.
  // Without an expected class, the same element gets as far as creation and fails on the missing
  // interface instead.
  EXPECT_THROW(TFSSerialisationXml::DeserialiserDepuisXml(Racine(u"<R metainfo=\"TSANSXML\"/>"), TNoteXml::StaticClass()), EReadError);
  // Created, then refused for want of the XML form: nothing is left behind.
  EXPECT_THROW(TFSSerialisationXml::DeserialiserDepuisXml(Racine(u"<R metainfo=\"TSANSXML\"/>")), EIntfCastError);
  TNoteXml::Echouer = true;
  EXPECT_THROW(TFSSerialisationXml::DeserialiserDepuisXml(Racine(u"<R metainfo=\"TNOTEXML\"/>")), EReadError);
  TNoteXml::Echouer = false;
  // No reference ever reached the caller, so only the reader could have destroyed the note whose
  // reading failed.
  EXPECT_EQ(gNotesVivantes, 0);

  // Created with true, so the object goes with its last reference and needs no LibererObjet.
  Ref<IInterface> sans(Creer<TSansXml>(true)->AsIInterface());
  EXPECT_THROW(TFSSerialisationXml::SerialiserDansXml(Racine(u"<R/>"), sans.get()), EIntfCastError);
}

}  // namespace
