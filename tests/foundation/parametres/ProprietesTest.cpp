/*
 * Exercises a tree of typed values addressed by dotted paths, first on its own and then through
 * its XML form. The tree tests add, replace, remove, enumerate and bind values and compare exact
 * exception messages. The XML tests go through Ecrire, which puts the tree under a new "Options"
 * root, or LireTexte, which parses a literal and fills a tree from its root element. Two trees
 * count as equal when their leaf lists from Feuilles are equal, and the random test at the end
 * joins both directions on that basis.
 */
#include <gtest/gtest.h>

#include <random>

#include "foundation/parametres/Proprietes.h"
#include "foundation/parametres/SauvegardeurXML.h"
#include "foundation/support/String.h"
#include "platform/xml/DomDocument.h"
#include "tests/commun/FeuillesProprietes.h"

namespace {

using V = TProprietes::TypeValeurProp;

// E is named by the caller and F is deduced from the lambda. An exception of another type is not
// caught here, so it leaves the helper and fails the calling test.
template <class E, class F>
String MessageDe(F AAppel) {
  try {
    AAppel();
  } catch (const E& e) {
    return e.Message();
  }
  // This failure is not fatal, so the return below is still reached; a fatal assertion would not
  // compile in a function that returns a value.
  ADD_FAILURE() << "no exception";
  return String();
}

std::vector<std::pair<String, String>> Feuilles(const TProprietes& AArbre) { return FeuillesProprietes(AArbre); }

// What ADoc held before is replaced by a new document. The root returned belongs to that document,
// so the caller keeps ADoc in scope while using the node.
DomNode Ecrire(const TProprietes& AArbre, DomDocument& ADoc) {
  ADoc = DomDocument::Create();
  ADoc.setDocumentElement(ADoc.createElement(u"Options"));
  TSauvegardeurXML::EcrireXML(AArbre, ADoc.documentElement());
  return ADoc.documentElement();
}

// Returns void because ASSERT_TRUE needs it. When loadXML answers false, only this helper is left
// and nothing is thrown, so under EXPECT_THROW a literal that is not well formed shows up as a
// failure instead of passing for a refusal.
void LireTexte(TProprietes& AArbre, const String& AXml) {
  DomDocument doc = DomDocument::Create();
  ASSERT_TRUE(doc.loadXML(AXml));
  TSauvegardeurXML::LireXML(AArbre, doc.documentElement());
}

TEST(Proprietes, PathsCreateTreesAndNamesIgnoreCase) {
  TProprietes p;
  // One call creates the trees "a" and "a.b" on the way to the value. The count that follows is 1
  // because it covers direct children, not leaves.
  p.Ajouter(u"a.b.c", V(Integer(1)));
  EXPECT_EQ(p.NbProprietes(), 1);
  EXPECT_EQ(p.GetAvecException(u"a").TypeProp, TProprietes::tvProprietes);
  EXPECT_EQ(p.GetAvecException(u"A.B").AsProprietes().NbProprietes(), 1);
  EXPECT_EQ(p.Get(u"a.b.C", Integer(0)), 1);

  // Ajouter refuses a name already taken, whether by a tree ("A") or by a value ("a.B.c"), and
  // whatever its case. Affecter is the call that overwrites.
  EXPECT_THROW(p.Ajouter(u"A", V(true)), EListError);
  EXPECT_THROW(p.Ajouter(u"a.B.c", V(Integer(2))), EListError);
  p.Affecter(u"A.b.c", V(Integer(2)));
  EXPECT_EQ(p.Get(u"a.b.c", Integer(0)), 2);

  // A trailing separator names the part before it; a leading one is refused.
  EXPECT_EQ(p.Get(u"a.b.c.", Integer(0)), 2);
  EXPECT_EQ(MessageDe<EExceptionProprietePathInvalide>([&] { p.Get(u".a", Integer(0)); }),
            u"Séparateur \".\" mal placé dans \".a\"");
  EXPECT_THROW(p.Ajouter(u"a..b", V(true)), EExceptionProprietePathInvalide);
  EXPECT_THROW(p.Ajouter(u"", V(true)), EExceptionProprietePathInvalide);

  // Through a value that is not a tree: reads raise, the existence test answers false, writes
  // raise and change nothing.
  p.Ajouter(u"n", V(Integer(5)));
  // The 0 in the message is the kind number of the Integer held by "n". The default 7 is not
  // returned: a default covers a missing property, not a path blocked by a value.
  EXPECT_EQ(MessageDe<EExceptionProprietePathInvalide>([&] { p.Get(u"n.x", Integer(7)); }),
            u"Path invalide : sous-propriété de type 0 et non 6 (tvProprietes)");
  EXPECT_FALSE(p.ProprieteExiste(u"n.x"));
  EXPECT_EQ(MessageDe<EExceptionProprietePathInvalide>([&] { p.Ajouter(u"n.x.y", V(true)); }),
            u"Path invalide : sous-propriete de type 0 et non 6 (tvProprietes)");
  // "a" and "n" remain the only children of the root, so the refused write left no partial tree
  // behind.
  EXPECT_EQ(p.NbProprietes(), 2);

  // Reading does not convert: the String default asks for kind 4 and the stored Integer is kind 0.
  EXPECT_EQ(MessageDe<EExceptionProprieteTypeMismatch>([&] { p.Get(u"n", String()); }),
            u"Type mismatch : 4 attendu 0 trouvé");
  EXPECT_EQ(MessageDe<EExceptionProprieteInexistante>([&] { p.GetAvecException(u"z"); }), u"Propriété non trouvée : z");
  EXPECT_EQ(p.Get(u"z.y", u"defaut"), u"defaut");
}

TEST(Proprietes, NumberedAccessRemovalAndEnumeration) {
  TProprietes p;
  p.Ajouter(u"b", V(true));
  p.Ajouter(u"a.y", V(Integer(2)));
  p.Ajouter(u"a.x", V(Integer(1)));
  p.Ajouter(u"vide", std::make_unique<TProprietes>());

  std::vector<String> chemins;
  // The walk gives leaves with their full path, in name order and not in order of addition: "a.y"
  // went in before "a.x" but comes after it. The empty tree "vide" has no leaf and does not
  // appear.
  for (auto e = p.GetEnumerator(); e.MoveNext();) chemins.push_back(e.Current().PathProp);
  EXPECT_EQ(chemins, (std::vector<String>{u"a.x", u"a.y", u"b"}));

  String nom;
  const V* v = nullptr;
  // Numbers run over direct children from 0, trees included: "a" is 0, "b" is 1 and "vide" is 2,
  // which makes 3 the first number out of range.
  p.GetPropNumero(1, nom, v);
  EXPECT_EQ(nom, u"b");
  EXPECT_EQ(MessageDe<EExceptionProprieteInexistante>([&] { p.GetPropNumero(3, nom, v); }),
            u"Index propriété hors limites (3)");

  TProprietes q;
  q.Ajouter(u"a.b.c", V(Integer(1)));
  // The second argument decides what happens to parents left empty. With false, removing "a.b.c"
  // leaves "a.b" as an empty tree; with true, "a.b" and then "a" go too, and the root ends with no
  // child. A missing name answers false and removes nothing.
  EXPECT_FALSE(q.Supprimer(u"a.b.d", true));
  EXPECT_TRUE(q.Supprimer(u"a.b.c", false));
  EXPECT_TRUE(q.ProprieteExiste(u"a.b"));
  q.Ajouter(u"a.b.c", V(Integer(1)));
  EXPECT_TRUE(q.Supprimer(u"A.B.C", true));
  EXPECT_EQ(q.NbProprietes(), 0);
}

TEST(Proprietes, BindingReadsOnlyWhatIsThereAndChecksTheKind) {
  TProprietes p;
  Integer entier = 3;
  bool booleen = true;
  String texte = u"garde";
  p.Lier(u"e", entier, TProprietes::sEcrire);
  // Changing the variable between the two bindings shows that the tree holds its own copy: 3 was
  // stored, 9 is overwritten by 3 on reading.
  entier = 9;
  p.Lier(u"e", entier, TProprietes::sLire);
  EXPECT_EQ(entier, 3);
  // Reading an absent path leaves the variable as it was, so a caller sets its defaults before
  // binding.
  p.Lier(u"absent", booleen, TProprietes::sLire);
  p.Lier(u"absent", texte, TProprietes::sLire);
  EXPECT_TRUE(booleen);
  EXPECT_EQ(texte, u"garde");
  EXPECT_THROW(p.Lier(u"e", booleen, TProprietes::sLire), EExceptionProprieteTypeMismatch);
  Byte enumere = 0;
  // 0x102 is 258; a one-byte enumeration keeps the low byte, 258 - 256 = 2.
  p.Ajouter(u"enum", V(Integer(0x102)));
  p.LierEnum(u"enum", enumere, TProprietes::sLire);
  EXPECT_EQ(enumere, 2);
}

TEST(SauvegardeurXML, WritesEachKindAsItsElement) {
  TProprietes p;
  p.Ajouter(u"i", V(Integer(-5)));
  p.Ajouter(u"c", V(Cardinal(4000000000u)));
  p.Ajouter(u"l", V(Int64(-9000000000)));
  // The literal is a double widened to long double, so it carries the double's rounding error; the
  // text expected below is still the short "0.1".
  p.Ajouter(u"x", V(static_cast<long double>(0.1)));
  p.Ajouter(u"s", V(u"été"));
  p.Ajouter(u"vrai", V(true));
  p.Ajouter(u"faux", V(false));
  // Two bytes are given, but the element carries a longer set: 81 and 02 come first and zero bytes
  // fill the rest.
  Byte ensemble[2] = {0x81, 0x02};
  p.AjouterSet(u"e", ensemble, 2);
  Byte octets[3] = {0x00, 0xAB, 0xFF};
  p.Ajouter(u"blob", V::DeBlob(octets, 3));
  p.Ajouter(u"vide", V::DeBlob(nullptr, 0));
  p.Ajouter(u"d", V::DeDateTime(45000.5));
  p.Ajouter(u"sous.v", V(Integer(1)));

  DomDocument doc;
  DomNode racine = Ecrire(p, doc);
  // Elements follow name order, not the order of addition above. True is written as -1, and an
  // empty blob as an element without text, which must still come back as a blob.
  EXPECT_EQ(Utf8Encode(racine.xml()),
            "<Options><Blob nom=\"blob\">00ABFF</Blob><Cardinal nom=\"c\" val=\"4000000000\"/>"
            "<TDateTime nom=\"d\" val=\"45000.5\"/>"
            "<Set nom=\"e\">8102000000000000000000000000000000000000000000000000000000000000</Set>"
            "<Boolean nom=\"faux\" val=\"0\"/><Integer nom=\"i\" val=\"-5\"/><Int64 nom=\"l\" val=\"-9000000000\"/>"
            "<String nom=\"s\">été</String><Proprietes nom=\"sous\"><Integer nom=\"v\" val=\"1\"/></Proprietes>"
            "<Blob nom=\"vide\"/><Boolean nom=\"vrai\" val=\"-1\"/><Extended nom=\"x\" val=\"0.1\"/></Options>");

  TProprietes relu;
  relu.Ajouter(u"ancien", V(true));  // reading empties the tree first
  TSauvegardeurXML::LireXML(relu, racine);
  EXPECT_EQ(Feuilles(relu), Feuilles(p));
  EXPECT_TRUE(relu.Get(u"vrai", false));
  EXPECT_TRUE(relu.GetBlob(u"vide").empty());
  EXPECT_EQ(relu.GetAvecException(u"vide").TypeProp, TProprietes::tvBlob);
  EXPECT_EQ(relu.GetBlob(u"blob"), (TBytes{0x00, 0xAB, 0xFF}));
}

TEST(SauvegardeurXML, ReadsDottedNamesLineBreaksAndLooseBooleans) {
  TProprietes p;
  // A dot in the name attribute builds a path, as in Ajouter. The lone line feed comes back as a
  // carriage return and line feed, and 4294967297, which is 2^32 + 1, wraps to 1 as a Cardinal.
  LireTexte(p, u"<O><Boolean nom=\"xi.verifindexes\" val=\"-1\"/><Boolean nom=\"b\" val=\"False\"/>"
               u"<String nom=\"t\">a\nb</String><String nom=\"vide\"/><Cardinal nom=\"c\" val=\"4294967297\"/></O>");
  EXPECT_TRUE(p.Get(u"xi.VerifIndexes", false));
  EXPECT_FALSE(p.Get(u"b", true));
  EXPECT_EQ(p.Get(u"t", String()), u"a\r\nb");
  // An empty String element is a value that is present, so the default "x" is not used.
  EXPECT_EQ(p.Get(u"vide", u"x"), u"");
  EXPECT_EQ(p.GetAvecException(u"c").AsCardinal(), 1u);
}

TEST(SauvegardeurXML, RefusesWhatItCannotTake) {
  String profond = u"<O>";
  for (int i = 0; i < 70; ++i) profond += u"<Proprietes nom=\"p\">";
  for (int i = 0; i < 70; ++i) profond += u"</Proprietes>";
  profond += u"</O>";
  // The path ends up with 101 names, which reaches a great depth through a single element, where
  // the 70 nested elements above do it through the document itself.
  String chemin = u"a";
  for (int i = 0; i < 100; ++i) chemin += u".a";
  struct Cas {
    const char* nom;
    String xml;
  };
  // The set case has 66 digits, one byte more than the 32 a set can hold. The repeated name
  // differs only in case, which is enough to collide.
  const Cas cas[] = {
      {"unknown tag", u"<O><Float nom=\"f\" val=\"1\"/></O>"},
      {"integer text", u"<O><Integer nom=\"i\" val=\"12a\"/></O>"},
      {"integer missing", u"<O><Integer nom=\"i\"/></O>"},
      {"boolean text", u"<O><Boolean nom=\"b\" val=\"oui\"/></O>"},
      {"float text", u"<O><Extended nom=\"x\" val=\"1,5\"/></O>"},
      {"odd hexadecimal", u"<O><Blob nom=\"b\">ABC</Blob></O>"},
      {"lower-case hexadecimal", u"<O><Blob nom=\"b\">ab</Blob></O>"},
      {"set too long", u"<O><Set nom=\"s\">" + String(66, u'0') + u"</Set></O>"},
      {"repeated name", u"<O><Integer nom=\"i\" val=\"1\"/><Integer nom=\"I\" val=\"2\"/></O>"},
      {"name through a value", u"<O><Integer nom=\"i\" val=\"1\"/><Integer nom=\"i.j\" val=\"2\"/></O>"},
      {"misplaced separator", u"<O><Integer nom=\".i\" val=\"1\"/></O>"},
      {"deep elements", profond},
      {"deep path", u"<O><Integer nom=\"" + chemin + u"\" val=\"1\"/></O>"},
  };
  for (const Cas& c : cas) {
    TProprietes p;
    EXPECT_THROW(LireTexte(p, c.xml), Exception) << c.nom;
  }
}

// Random trees written and read back give the same leaves, and the second writing the same XML.
TEST(SauvegardeurXML, RandomTreesRoundTrip) {
  std::mt19937 alea(17);
  // Few names, so paths often meet: a value gets overwritten, or stands in the way of a longer
  // path.
  const char16_t* noms[] = {u"a", u"B", u"c", u"Dé", u"e"};
  for (int tour = 0; tour < 200; ++tour) {
    TProprietes p;
    const int n = static_cast<int>(alea() % 12);
    for (int i = 0; i < n; ++i) {
      String chemin = noms[alea() % 5];
      for (unsigned k = alea() % 3; k > 0; --k) chemin += String(u".") + noms[alea() % 5];
      V v;
      switch (alea() % 9) {
        case 0: v = V(static_cast<Integer>(alea())); break;
        case 1: v = V(static_cast<Cardinal>(alea())); break;
        // The shift by 20 takes the draw beyond 32 bits, so a reader that cut it to an Integer
        // would be noticed.
        case 2: v = V(static_cast<Int64>(alea()) << 20); break;
        // Dividing by 64, like the 8 used for dates, is exact in binary, so the comparison does
        // not depend on rounding.
        case 3: v = V(static_cast<long double>(static_cast<Integer>(alea() % 100000)) / 64); break;
        // The line break is already a carriage return and line feed because reading turns a lone
        // line feed into that pair; a lone one would not come back equal.
        case 4: v = V(String(alea() % 4, u'x') + u"\r\n<&>"); break;
        case 5: v = V(alea() % 2 == 0); break;
        case 6: {
          Byte e[32];
          for (Byte& b : e) b = static_cast<Byte>(alea());
          v = V::DeSet(e, 32);
          break;
        }
        case 7: {
          TBytes b(alea() % 5);
          for (Byte& x : b) x = static_cast<Byte>(alea());
          v = V::DeBlob(b.data(), static_cast<Integer>(b.size()));
          break;
        }
        default: v = V::DeDateTime(static_cast<double>(alea() % 100000) / 8); break;
      }
      try {
        p.Affecter(chemin, v);
      } catch (const EExceptionProprietePathInvalide&) {
        // the way goes through a value: refused, the tree unchanged
      }
    }
    // Two documents, because the second Ecrire would otherwise replace the one x1 is still
    // compared against.
    DomDocument d1, d2;
    DomNode x1 = Ecrire(p, d1);
    TProprietes relu;
    TSauvegardeurXML::LireXML(relu, x1);
    ASSERT_EQ(Feuilles(relu), Feuilles(p)) << Utf8Encode(x1.xml());
    EXPECT_EQ(Ecrire(relu, d2).xml(), x1.xml());
  }
}

}  // namespace
