#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Exception.h"
#include "foundation/serialisation/Resultat.h"
#include "tests/foundation/FormateurTestUtil.h"
#include "foundation/invocation/SerialisateursParametres.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"

struct TFicheEssai {
  Integer Numero;
  String Nom;
  double Taux;
};
DECLARE_RECORD(TFicheEssai, Numero, Nom, Taux)

struct TDrapeauxEssai {
  bool Actif;
  Byte Niveau;
  TTableauPlage<1, 3, bool> Jours;
};
DECLARE_RECORD(TDrapeauxEssai, Actif, Niveau, Jours)

struct TFicheMelee {
  Integer Numero;
  String Nom;
  SmallInt Court;
  Integer Inverse;
  String Large;
};
DECLARE_RECORD(TFicheMelee, Numero, Nom, Court, Inverse, Large)

struct TFicheObjet {
  Integer Numero;
  TErreur* Erreur;
};
DECLARE_RECORD(TFicheObjet, Numero, Erreur)

// A raw serialiser of its own that writes its bytes last first.
class TSerialisateurRawInverse : public TSerialisateurParametreRaw {
 public:
  TSerialisateurRawInverse() : TSerialisateurParametreRaw(4) {}
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) override {
    const auto* v = static_cast<const Byte*>(AConteneur->FAdresseValeur);
    const Byte inverse[4] = {v[3], v[2], v[1], v[0]};
    AFormateur->EcrireDonnees(inverse, 4);
  }
};

namespace {

// A binary formatter over a memory stream, freed with the test.
struct Formateur {
  TMemoryStream flux;
  std::unique_ptr<TBinaryFormatter, void (*)(TBinaryFormatter*)> f{Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false),
                                                                     [](TBinaryFormatter* x) { x->Free(); }};
  IFormatter* operator->() { return f.get(); }
  IFormatter* get() { return f.get(); }
  void Relire() { flux.SetPosition(0); }
};

// A container of the serialiser, destroyed (its value released) at the end of the scope.
struct Conteneur {
  Ref<ISerialisateurParametre> s;
  TConteneurParametre* c;
  explicit Conteneur(Ref<ISerialisateurParametre> AS) : s(std::move(AS)), c(s->CreerConteneur(u"P")) {}
  ~Conteneur() { s->DetruireConteneur(c, true); }
  template <class T>
  T& Valeur() {
    return *static_cast<T*>(c->FAdresseValeur);
  }
};

TEST(SerialisateurParametre, ChosenByKindWithTheirSizes) {
  struct Cas {
    PTypeInfo type;
    const char16_t* classe;
    Integer taille;
  } cas[] = {
      {TypeInfo<Integer>(), u"TSerialisateurParametreRaw", 4},
      {TypeInfo<Byte>(), u"TSerialisateurParametreRaw", 1},
      {TypeInfo<double>(), u"TSerialisateurParametreRaw", 8},
      {TypeInfo<Int64>(), u"TSerialisateurParametreRaw", 8},
      {TypeInfo<TGUID>(), u"TSerialisateurParametreRaw", 16},
      {TypeInfo<String>(), u"TSerialisateurParametreString", 4},
      {TypeInfo<std::vector<String>>(), u"TSerialisateurParametreTableauDynamique", 4},
      {TypeInfo<Ref<IResultat>>(), u"TSerialisateurParametreInterface", 4},
      {TypeInfo<TFicheEssai>(), u"TSerialisateurParametreRecord", 16},
  };
  for (const Cas& c : cas) {
    Ref<ISerialisateurParametre> s = CreerSerialisateurParametre(c.type);
    ASSERT_TRUE(s) << Utf8Encode(c.type->Nom);
    EXPECT_EQ(dynamic_cast<TObject*>(s.get())->ClassName(), c.classe);
    EXPECT_EQ(s->TailleMemoire(), c.taille) << Utf8Encode(c.type->Nom);
  }
}

TEST(SerialisateurParametre, EmptyOpenArrayIsMinusOneAndNothingElse) {
  Conteneur tableau(Ref<ISerialisateurParametre>(
      Creer<TSerialisateurParametreTableauOuvert>(CreerSerialisateurParametre(TypeInfo<Integer>()))));
  Formateur f;
  tableau.s->ConteneurVersFormateur(tableau.c, f.get(), false);
  EXPECT_EQ(f.flux.Bytes(), (TBytes{0xFF, 0xFF, 0xFF, 0xFF}));

  // Three elements come back owned by the container.
  Formateur g;
  g->EcrireLongInt(2);
  for (Integer v : {7, 8, 9}) g->EcrireInteger(v);
  g.Relire();
  tableau.s->FormateurVersConteneur(tableau.c, g.get(), false);
  auto& lu = tableau.Valeur<TTableauOuvert<Integer>>();
  ASSERT_EQ(lu.size(), 3u);
  EXPECT_EQ(lu[2], 9);
}

TEST(SerialisateurParametre, OversizedCountsAreRefusedBeforeAnyAllocation) {
  for (Integer compte : {0x7FFFFFFF, -5, 100}) {
    Conteneur tableau(CreerSerialisateurParametre(TypeInfo<std::vector<String>>()));
    Formateur f;
    f->EcrireLongInt(compte);
    f->EcrireString(u"seul");
    f.Relire();
    try {
      tableau.s->FormateurVersConteneur(tableau.c, f.get(), false);
      ADD_FAILURE() << compte;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), u"Erreur de lecture du flux");
    }
    EXPECT_TRUE(tableau.Valeur<std::vector<String>>().empty());
  }
}

TEST(SerialisateurParametre, DynamicArraysRoundTripAndCopiesAreIndependent) {
  Conteneur source(CreerSerialisateurParametre(TypeInfo<std::vector<String>>()));
  source.Valeur<std::vector<String>>() = {u"a", u"été"};
  Formateur f;
  source.s->ConteneurVersFormateur(source.c, f.get(), false);
  f.Relire();
  Conteneur lu(CreerSerialisateurParametre(TypeInfo<std::vector<String>>()));
  lu.s->FormateurVersConteneur(lu.c, f.get(), false);
  EXPECT_EQ(lu.Valeur<std::vector<String>>(), (std::vector<String>{u"a", u"été"}));

  std::vector<String> copie;
  source.s->CopierMemoire(source.c->FAdresseValeur, &copie, true);
  source.s->ReinitialiserMemoire(source.c->FAdresseValeur, true);
  EXPECT_EQ(copie.size(), 2u);
  EXPECT_TRUE(source.Valeur<std::vector<String>>().empty());

  // An empty array travels as the count 0.
  Formateur vide;
  source.s->ConteneurVersFormateur(source.c, vide.get(), false);
  EXPECT_EQ(vide.flux.Bytes(), (TBytes{0, 0, 0, 0}));
}

// Arrays of plain values read back whole, into containers that held longer arrays, from the bytes
// of the plain encoding (written and read in one transfer) and of the size-prefixed one (value by
// value); the value after them is read where they end.
template <class F>
void RelireTableauxSimples() {
  const std::vector<Byte> octets{0, 1, 0xFE, 0xFF, 7};
  const std::vector<Integer> entiers{-1, 0, 0x12345678};
  Conteneur o(CreerSerialisateurParametre(TypeInfo<std::vector<Byte>>()));
  Conteneur e(CreerSerialisateurParametre(TypeInfo<std::vector<Integer>>()));
  essai::Formateur<F> ecrit;
  o.Valeur<std::vector<Byte>>() = octets;
  e.Valeur<std::vector<Integer>>() = entiers;
  o.s->ConteneurVersFormateur(o.c, ecrit.get(), false);
  e.s->ConteneurVersFormateur(e.c, ecrit.get(), false);
  ecrit->EcrireString(u"après");
  if constexpr (std::is_same_v<F, TBinaryFormatter>) {
    // Written in one transfer, the same bytes as value by value: the count, then the values.
    const TBytes attendu{5, 0, 0, 0, 0, 1, 0xFE, 0xFF, 7, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
    const TBytes ecrits = ecrit.Octets();
    ASSERT_GE(ecrits.size(), attendu.size());
    EXPECT_EQ(TBytes(ecrits.begin(), ecrits.begin() + static_cast<std::ptrdiff_t>(attendu.size())), attendu);
  }
  o.Valeur<std::vector<Byte>>().assign(40, 9);
  e.Valeur<std::vector<Integer>>().assign(40, 9);
  auto lecteur = essai::Formateur<F>::Lecteur(ecrit.Octets());
  o.s->FormateurVersConteneur(o.c, lecteur.get(), false);
  e.s->FormateurVersConteneur(e.c, lecteur.get(), false);
  EXPECT_EQ(o.Valeur<std::vector<Byte>>(), octets);
  EXPECT_EQ(e.Valeur<std::vector<Integer>>(), entiers);
  String apres;
  lecteur->LireString(apres);
  EXPECT_EQ(apres, u"après");
}

TEST(SerialisateurParametre, ArraysOfPlainValuesReadBackInBothBinaryEncodings) {
  RelireTableauxSimples<TBinaryFormatter>();
  RelireTableauxSimples<TBinaryFormatterWithSize>();
}

TEST(SerialisateurParametre, RecordsTravelFieldByField) {
  Conteneur fiche(CreerSerialisateurParametre(TypeInfo<TFicheEssai>()));
  fiche.Valeur<TFicheEssai>() = {42, u"Nom", 0.5};
  Formateur f;
  fiche.s->ConteneurVersFormateur(fiche.c, f.get(), false);
  // 4 bytes of number, the string (count + UTF-8), 8 bytes of double.
  EXPECT_EQ(f.flux.Size(), 4 + 4 + 3 + 8);
  f.Relire();
  Conteneur lu(CreerSerialisateurParametre(TypeInfo<TFicheEssai>()));
  lu.s->FormateurVersConteneur(lu.c, f.get(), false);
  EXPECT_EQ(lu.Valeur<TFicheEssai>().Numero, 42);
  EXPECT_EQ(lu.Valeur<TFicheEssai>().Nom, u"Nom");
  EXPECT_DOUBLE_EQ(lu.Valeur<TFicheEssai>().Taux, 0.5);

  // The memory-size form carries the size alone; the full form carries the field descriptions.
  Formateur taille, complet;
  taille->EcrireObjetInterface(fiche.s.get(), TFSJustePourTailleMemoire::Classe());
  complet->EcrireObjetInterface(fiche.s.get(), TFSTout::Classe());
  const Int64 nom = 4 + static_cast<Int64>(String(u"TSERIALISATEURPARAMETRERECORD").size());
  EXPECT_EQ(taille.flux.Size(), nom + 4);
  EXPECT_GT(complet.flux.Size(), nom + 4 + 3 * 10);
}

// Each field is written as its own serialiser writes it, whatever its kind: plain values and texts,
// a value held in fewer bytes than travel, a serialiser of a derived class, a wide string.
TEST(SerialisateurParametre, RecordFieldsAreWrittenAsTheirOwnSerialisersWriteThem) {
  Ref<ISerialisateurParametre> serialisateur = CreerSerialisateurParametre(TypeInfo<TFicheMelee>());
  auto* record = dynamic_cast<TSerialisateurParametreRecord*>(serialisateur.get());
  ASSERT_NE(record, nullptr);
  record->GetIemeInfoChamp(2)->SetSerialisateur(Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreRaw>(4, 2)));
  record->GetIemeInfoChamp(3)->SetSerialisateur(Ref<ISerialisateurParametre>(Creer<TSerialisateurRawInverse>()));
  record->GetIemeInfoChamp(4)->SetSerialisateur(Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreWideString>()));
  Conteneur fiche(serialisateur);
  fiche.Valeur<TFicheMelee>() = {7, u"Ab", -2, 0x01020304, u"é"};
  Formateur f;
  fiche.s->ConteneurVersFormateur(fiche.c, f.get(), false);
  const TBytes attendus = {7, 0, 0, 0, 2, 0, 0, 0, 'A', 'b', 0xFE, 0xFF, 0, 0, 1, 2, 3, 4, 2, 0, 0, 0, 0xC3, 0xA9};
  EXPECT_EQ(f.flux.Bytes(), attendus);
  // The container keeps its own value after the write.
  EXPECT_EQ(fiche.Valeur<TFicheMelee>().Nom, u"Ab");
}

TEST(SerialisateurParametre, InterfaceReadBackMustAnswerTheParameterGuid) {
  Ref<IResultat> resultat(Creer<TResultat>());
  Formateur f;
  f->EcrireObjetInterface(Supports<IInterface>(resultat).get(), TFSTout::Classe());
  f.Relire();
  Conteneur attendu(CreerSerialisateurParametre(TypeInfo<Ref<IResultat>>()));
  attendu.s->FormateurVersConteneur(attendu.c, f.get(), false);
  EXPECT_TRUE(attendu.Valeur<Ref<IInterface>>());

  f.Relire();
  Conteneur autre(Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreInterface>(IFormatter::iid)));
  autre.s->FormateurVersConteneur(autre.c, f.get(), false);
  EXPECT_FALSE(autre.Valeur<Ref<IInterface>>());
}

// An object read back inside a record or an array must be of the class declared there: any other
// serialisable class is refused before it could be taken for it.
TEST(SerialisateurParametre, ObjectsNestedInRecordsAndArraysMustBeOfTheirDeclaredClass) {
  Ref<IResultat> resultat(Creer<TResultat>());
  const auto ecrire = [](Formateur& AFormateur, bool AEnRecord, TObject* AObjet) {
    if (AEnRecord)
      AFormateur->EcrireInteger(7);
    else
      AFormateur->EcrireLongInt(1);
    AFormateur->EcrireObjet(AObjet, TFSTout::Classe());
  };
  for (bool enRecord : {true, false}) {
    SCOPED_TRACE(enRecord ? "record" : "array");
    const auto serialisateur = [enRecord] {
      return enRecord ? CreerSerialisateurParametre(TypeInfo<TFicheObjet>())
                      : CreerSerialisateurParametre(TypeInfo<std::vector<TErreur*>>());
    };
    Formateur autre;
    ecrire(autre, enRecord, dynamic_cast<TObject*>(resultat.get()));
    autre.Relire();
    Conteneur refuse(serialisateur());
    EXPECT_THROW(refuse.s->FormateurVersConteneur(refuse.c, autre.get(), false), EReadError);
  }
}

TEST(SerialisateurParametre, ObjectCopiedOntoItselfIsNeitherFreedNorChanged) {
  Ref<ISerialisateurParametre> s = CreerSerialisateurParametre(TypeInfo<TObject*>());
  ASSERT_TRUE(s);
  TObject* objet = new TObject;
  TObject* valeur = objet;
  s->CopierMemoire(&valeur, &valeur, true);
  EXPECT_EQ(valeur, objet);
  s->ReinitialiserMemoire(&valeur, true);  // frees it
  EXPECT_EQ(valeur, nullptr);
}

// A Boolean is one byte in the frames of other processes, which may hold any value: any byte but
// 0 is held as true (1), alone, as a record field or as an array element, so that no other value
// reaches a bool; a byte that is no Boolean is held as it came. Values written keep their bytes.
TEST(SerialisateurParametre, ABooleanByteOtherThanZeroOrOneIsReadAsTrue) {
  {
    Conteneur drapeaux(CreerSerialisateurParametre(TypeInfo<TDrapeauxEssai>()));
    drapeaux.Valeur<TDrapeauxEssai>() = TDrapeauxEssai{true, 6, {{false, true, false}}};
    Formateur f;
    drapeaux.s->ConteneurVersFormateur(drapeaux.c, f.get(), false);
    EXPECT_EQ(f.flux.Bytes(), (TBytes{1, 6, 0, 1, 0}));
  }
  const struct {
    TBytes Trame;
    bool Actif;
    Byte Niveau;
    bool Jours[3];
    TBytes Reecrite;
  } cas[] = {
      {{6, 6, 0xFF, 0, 2}, true, 6, {true, false, true}, {1, 6, 1, 0, 1}},
      {{0, 0xFF, 1, 0x80, 0}, false, 0xFF, {true, true, false}, {0, 0xFF, 1, 1, 0}},
      {{1, 1, 0, 0, 0}, true, 1, {false, false, false}, {1, 1, 0, 0, 0}},
  };
  for (const auto& c : cas) {
    Conteneur drapeaux(CreerSerialisateurParametre(TypeInfo<TDrapeauxEssai>()));
    Formateur g;
    g->EcrireDonnees(c.Trame.data(), static_cast<Integer>(c.Trame.size()));
    g.Relire();
    drapeaux.s->FormateurVersConteneur(drapeaux.c, g.get(), false);
    const TDrapeauxEssai& lu = drapeaux.Valeur<TDrapeauxEssai>();
    EXPECT_EQ(lu.Actif, c.Actif);
    EXPECT_EQ(lu.Niveau, c.Niveau);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(lu.Jours[j], c.Jours[j - 1]) << j;
    Formateur h;
    drapeaux.s->ConteneurVersFormateur(drapeaux.c, h.get(), false);
    EXPECT_EQ(h.flux.Bytes(), c.Reecrite);
  }
  // A Boolean parameter alone.
  Conteneur booleen(CreerSerialisateurParametre(TypeInfo<bool>()));
  Formateur g;
  const Byte six = 6;
  g->EcrireDonnees(&six, 1);
  g.Relire();
  booleen.s->FormateurVersConteneur(booleen.c, g.get(), false);
  EXPECT_TRUE(booleen.Valeur<bool>());
  EXPECT_EQ(*static_cast<const Byte*>(booleen.c->FAdresseValeur), 1);
}

}  // namespace
