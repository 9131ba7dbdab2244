/*
 * Round-trips serialisable objects through the XML formatter in memory. The first test writes a
 * record that holds a result tree and child records of its own class, reads it back as a new
 * object, and compares the two by flattening each into one string. The second drives the formatter
 * by hand and leaves a section before all its values are read. In both, writing and reading share
 * one stream, so the position must go back to 0 in between.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/support/DateTime.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "web/FormateurXml.h"

DECLARE_ENUM(TypeEtatFicheEssai, efBrouillon, efValidee, efArchivee)

namespace {

// A record of many kinds of values, each in its own section, with nested objects: a result tree
// and a list of child records.
class TFicheEssai : public TObjetSerialisable {
  DECLARE_CLASS(TFicheEssai, TObjetSerialisable)

 public:
  explicit TFicheEssai(bool ADetruireAZero = true) : TObjetSerialisable(true) {}

  // The order of the calls is the format: Deserialiser has to read the same values under the same
  // section names in the same order, base class part first. The result and the children stand
  // outside the named sections.
  void Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Serialiser(F, AFormat);
    Section(F, u"Nom", [&] { F->EcrireString(Nom); });
    Section(F, u"Numero", [&] { F->EcrireCardinal(Numero); });
    Section(F, u"Solde", [&] { F->EcrireDouble(Solde); });
    Section(F, u"Actif", [&] { F->EcrireBoolean(Actif); });
    Section(F, u"Date", [&] { F->EcrireDateTime(Date); });
    Section(F, u"Etat", [&] { F->Ecrire(Etat); });
    Section(F, u"Classe", [&] { F->EcrireClasse(Classe); });
    F->EcrireObjetInterface(Resultat.get(), AFormat);
    // The count goes ahead of the children because the reader has nothing else to tell it how many
    // objects follow.
    F->EcrireInteger(static_cast<Integer>(Enfants.size()));
    for (const Ref<IInterface>& e : Enfants) F->EcrireObjetInterface(e.get(), AFormat);
  }
  // Children are appended to Enfants, so this counts on a newly made object whose list is still
  // empty.
  void Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(F, AFormat);
    Section(F, u"Nom", [&] { F->LireString(Nom); }, true);
    Section(F, u"Numero", [&] { F->LireCardinal(Numero); }, true);
    Section(F, u"Solde", [&] { F->LireDouble(Solde); }, true);
    Section(F, u"Actif", [&] { F->LireBoolean(Actif); }, true);
    Section(F, u"Date", [&] { F->LireDateTime(Date); }, true);
    Section(F, u"Etat", [&] { F->Lire(Etat); }, true);
    Section(F, u"Classe", [&] { F->LireClasse(Classe); }, true);
    Ref<IInterface> r;
    F->LireObjetInterface(AFormat, r, TResultat::StaticClass());
    // The formatter hands back a plain interface. A record written without a result must end with
    // an empty Resultat here, as the child records of the test do.
    Resultat = Supports<IResultat>(r);
    Integer n = 0;
    F->LireInteger(n);
    for (Integer i = 0; i < n; ++i) {
      Ref<IInterface> e;
      F->LireObjetInterface(AFormat, e, TFicheEssai::StaticClass());
      Enfants.push_back(e);
    }
  }

  String Nom;
  Cardinal Numero = 0;
  double Solde = 0;
  bool Actif = false;
  TDateTime Date = 0;
  TypeEtatFicheEssai Etat = efBrouillon;
  TClass Classe = nullptr;
  Ref<IResultat> Resultat;
  std::vector<Ref<IInterface>> Enfants;

 private:
  template <class A>
  static void Section(IFormatter* F, const char16_t* ANom, A AAction, bool ALire = false) {
    ALire ? F->DebutLectureSection(ANom) : F->DebutEcritureSection(ANom);
    AAction();
    ALire ? F->FinLectureSection() : F->FinEcritureSection();
  }
};
ENREGISTRER_CLASSE_SERIALISABLE(TFicheEssai)

TFicheEssai* Fiche(const Ref<IInterface>& AObjet) { return static_cast<TFicheEssai*>(ObjetDeInterface(AObjet.get())); }

// The whole result tree as text: class, message, then the sub-results in brackets.
String Arbre(const Ref<IResultat>& AResultat) {
  // Keeps a missing result apart from one that is present but has no sub-results, which gives
  // "TResultat:[]".
  if (!AResultat) return u"none";
  String s = ObjetDeInterface(AResultat.get())->ClassName() + String(u":") + AResultat->GetMessage() + u"[";
  for (const Ref<IResultat>& r : AResultat->GetResultats()) s += Arbre(r) + u";";
  return s + u"]";
}

// Recurses through the children, so one string covers the whole tree. Each child closes a brace
// and opens the next: no child gives "{}", one child gives "{...}{}". AObjet must be a
// TFicheEssai, as the cast in Fiche is unchecked.
String Decrire(const Ref<IInterface>& AObjet) {
  TFicheEssai* f = Fiche(AObjet);
  String s = f->Nom + u"|" + UIntToStr(f->Numero) + u"|" + FloatToStrGeneral(f->Solde, u'.') + u"|" + (f->Actif ? u"1" : u"0") +
             u"|" + FormatDateTime(u"yyyy-mm-dd hh:nn:ss", f->Date) + u"|" + IntToStr(f->Etat) + u"|" +
             (f->Classe ? String(f->Classe->ClassName()) : String(u"nil")) + u"|" + Arbre(f->Resultat) + u"|{";
  for (const Ref<IInterface>& e : f->Enfants) s += Decrire(e) + u"}{";
  return s + u"}";
}

Ref<IInterface> NouvelleFiche(const String& ANom, Cardinal ANumero) {
  Ref<IInterface> o(Creer<TFicheEssai>()->AsIInterface());
  Fiche(o)->Nom = ANom;
  Fiche(o)->Numero = ANumero;
  return o;
}

TEST(XmlObjects, ObjectTreeReadsBackEqual) {
  // The name mixes an accent, characters that are markup in XML, and a CR LF, which an XML parser
  // turns into a bare LF unless it is escaped. The number is the largest unsigned 32-bit value and
  // would come back as -1 through a signed one.
  Ref<IInterface> racine = NouvelleFiche(S("Département <A> & \"B\"\r\nsuite"), 4294967295u);
  TFicheEssai* f = Fiche(racine);
  f->Solde = -1234.5;
  f->Actif = true;
  f->Date = EncodeDate(2023, 9, 1) + EncodeTime(23, 59, 58, 0);
  f->Etat = efArchivee;
  f->Classe = TErreurAnnulation::StaticClass();
  // [inner: [error "e1"], cancellation "stop", empty error message]
  f->Resultat = CreerResultat();
  Ref<IResultat> interne = CreerResultat();
  interne->AjouterResultat(CreerResultat<TErreur>(u"e1"));
  f->Resultat->AjouterResultat(interne);
  f->Resultat->AjouterResultat(CreerResultat<TErreurAnnulation>(u"stop"));
  f->Resultat->AjouterResultat(CreerResultat<TErreur>(u""));
  // A child with every field at its default: empty name, zero, nil class, no result and no
  // children.
  f->Enfants.push_back(NouvelleFiche(u"", 0));
  f->Enfants.push_back(NouvelleFiche(u"petit-enfant porteur", 2));
  Fiche(f->Enfants[1])->Enfants.push_back(NouvelleFiche(u"feuille", 3));

  TMemoryStream flux;
  {
    // The inner scope ends the writer before the stream is rewound and given to the reader.
    std::unique_ptr<TFormateurXml, void (*)(TFormateurXml*)> w(Creer<TFormateurXml>(&flux, false),
                                                                [](TFormateurXml* x) { x->Free(); });
    w->EcrireObjetInterface(racine.get(), TFSTout::Classe());
    EXPECT_TRUE(w->BalisesOuvertes().empty());
  }
  flux.SetPosition(0);
  std::unique_ptr<TFormateurXml, void (*)(TFormateurXml*)> r(Creer<TFormateurXml>(&flux, false),
                                                              [](TFormateurXml* x) { x->Free(); });
  Ref<IInterface> lu;
  r->LireObjetInterface(TFSTout::Classe(), lu, TFicheEssai::StaticClass());
  ASSERT_TRUE(lu);
  EXPECT_EQ(Decrire(lu), Decrire(racine));
  // The comparison above would also hold if both trees had lost the same thing, so the expected
  // text is spelled out too.
  EXPECT_EQ(Arbre(Fiche(lu)->Resultat), u"TResultat:[TResultat:[TErreur:e1[];];TErreurAnnulation:stop[];TErreur:[];]");
}

TEST(XmlObjects, SectionReadOnlyInPartIsSkippedWhenClosed) {
  std::unique_ptr<TFormateurXml, void (*)(TFormateurXml*)> w(Creer<TFormateurXml>(), [](TFormateurXml* x) { x->Free(); });
  w->DebutEcritureSection(u"S");
  w->EcrireInteger(1);
  w->DebutEcritureSection(u"T");
  w->EcrireInteger(2);
  w->FinEcritureSection();
  w->EcrireInteger(3);
  w->FinEcritureSection();
  w->DebutEcritureSection(u"Suite");
  w->EcrireString(u"ok");
  w->FinEcritureSection();

  w->GetFlux()->SetPosition(0);
  Integer un = 0;
  String suite;
  w->DebutLectureSection(u"S");
  // Only the 1 is read. Closing S must then pass over the nested section T and the 3 to leave the
  // reader in front of "Suite".
  w->LireInteger(un);
  w->FinLectureSection();
  w->DebutLectureSection(u"Suite");
  w->LireString(suite);
  EXPECT_EQ(un, 1);
  EXPECT_EQ(suite, u"ok");
}

}  // namespace
