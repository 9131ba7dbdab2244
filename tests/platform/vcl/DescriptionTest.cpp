// Stored descriptions: the text form, and frames built from the descriptions of their class chain.
#include <gtest/gtest.h>

#include <map>

#include "platform/vcl/Application.h"
#include "platform/vcl/descriptions/Forme.h"
#include "platform/vcl/descriptions/Frame.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// Runs the description reader and the builder over texts held in memory and checks what they give
// or the message they fail with. The parsing tests call LireDescription directly. The building
// tests use the fixture, whose source function hands out a text by class name, so that a frame is
// made by applying its ancestor's text first and then its own. The classes record what happens to
// them (Loaded counts, handler calls, the caption at creation), and the assertions read those
// records. Failures pass through the helper here, which turns an exception into its message and
// gives an empty string when nothing was thrown.
std::string Erreur(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(Description, TheTextFormGivesEveryKindOfValueWithItsLine) {
  const TObjetLu objet = LireDescription(
      "object Fiche: TFiche\n"
      "  Caption = 'L'#39'%c'#233't'#233' ' +\n"
      "    'suite'\n"
      "  Left = -12\n"
      "  Couleur = $00FF8000\n"
      "  Echelle = 1.5E2\n"
      "  Font.Style = [fsBold, fsItalic]\n"
      "  Vide = []\n"
      "  Liste = (\n    'a'\n    2)\n"
      "  Donnees = {\n    0aFF\n    10}\n"
      "  Colonnes = <\n    item\n      Titre = 'Un'\n    end\n    item\n    end>\n"
      "  OnCreate = FicheCreate\n"
      "  object Panneau: TPanneau\n"
      "    inherited Bouton: TBouton [2]\n"
      "    end\n"
      "  end\n"
      "end\n");
  EXPECT_EQ(objet.Nom, u"Fiche");
  EXPECT_EQ(objet.Classe, u"TFiche");
  // The map holds pointers into objet.Proprietes, so objet must outlive it and its vector must not
  // change while the map is used.
  std::map<std::u16string, const TProprieteLue*> proprietes;
  for (const TProprieteLue& p : objet.Proprietes) proprietes[p.Nom] = &p;
  // #39 is an apostrophe and #233 is é. The quoted pieces and the codes join without separators,
  // and the '+' carries the string over the line break, giving L'%cété suite.
  EXPECT_EQ(proprietes[u"Caption"]->Valeur.Texte, u"L'%c\u00e9t\u00e9 suite");
  EXPECT_EQ(proprietes[u"Caption"]->Ligne, 2);
  EXPECT_EQ(proprietes[u"Left"]->Valeur.Nombre, -12);
  EXPECT_EQ(proprietes[u"Left"]->Ligne, 4);
  EXPECT_EQ(proprietes[u"Couleur"]->Valeur.Nombre, 0xFF8000);
  EXPECT_DOUBLE_EQ(proprietes[u"Echelle"]->Valeur.Reel, 150.0);
  EXPECT_EQ(proprietes[u"Font.Style"]->Valeur.Elements, (std::vector<std::u16string>{u"fsBold", u"fsItalic"}));
  EXPECT_TRUE(proprietes[u"Vide"]->Valeur.Elements.empty());
  // The sizes are asserted, not just expected, because the next lines index into these vectors.
  ASSERT_EQ(proprietes[u"Liste"]->Valeur.Valeurs.size(), 2u);
  EXPECT_EQ(proprietes[u"Liste"]->Valeur.Valeurs[1].Nombre, 2);
  EXPECT_EQ(proprietes[u"Donnees"]->Valeur.Octets, (std::vector<uint8_t>{0x0A, 0xFF, 0x10}));
  ASSERT_EQ(proprietes[u"Colonnes"]->Valeur.Items.size(), 2u);
  EXPECT_EQ(proprietes[u"Colonnes"]->Valeur.Items[0][0].Valeur.Texte, u"Un");
  // A bare word stays an identifier at this stage; nothing looks for a method called FicheCreate
  // until an object is built from the text.
  EXPECT_EQ(proprietes[u"OnCreate"]->Valeur.Genre, TValeurLue::Identifiant);
  ASSERT_EQ(objet.Enfants.size(), 1u);
  ASSERT_EQ(objet.Enfants[0].Enfants.size(), 1u);
  EXPECT_EQ(objet.Enfants[0].Enfants[0].Genre, TObjetLu::Herite);
  EXPECT_EQ(objet.Enfants[0].Enfants[0].Ligne, 23);
}

TEST(Description, MalformedTextIsRefusedWithItsLine) {
  // One hundred nested objects closed by one hundred ends: the text is balanced, so the depth
  // alone can make the reader refuse it.
  const std::string profond = [] {
    std::string texte;
    for (int i = 0; i < 100; ++i) texte += "object A" + std::to_string(i) + ": T\n";
    for (int i = 0; i < 100; ++i) texte += "end\n";
    return texte;
  }();
  const std::pair<std::string, std::string> cas[] = {
      {"object A: T\n  Caption = 'ouverte\nend\n", "Chaîne non terminée, ligne 2"},
      {"object A: T\n  Left = 1\n", "ligne 3"},
      {"object A: T\n  Left 1\nend\n", "'=' attendu, ligne 2"},
      {"object A: T\n  Donnees = {0A1}\nend\n", "tronquée, ligne 2"},
      {"object A: T\n  X = #99999\nend\n", "#nnn invalide, ligne 2"},
      {"object A: T\nend\nobject B: T\nend\n", "après la fin"},
      {"objet A: T\nend\n", "'object' attendu, ligne 1"},
      {"object A: T\n  X = 99999999999999999999\nend\n", "Nombre invalide, ligne 2"},
      {profond, "trop imbriquée"},
      {"object A: T\n  Caption = '\xC3'\nend\n", "UTF-8 invalide, ligne 2"},
  };
  for (const auto& [texte, attendu] : cas) {
    // The init-capture gives the lambda a plain reference to the text, since C++17 does not let a
    // lambda capture a structured binding by its name.
    const std::string message = Erreur([&, &t = texte] { LireDescription(t); });
    EXPECT_NE(message.find(attendu), std::string::npos) << texte << " -> " << message;
  }
  // Every prefix of a good description either reads or fails with a line, never worse.
  const std::string bon = "object A: T\n  Caption = 'x'#233 + 'y'\n  S = [a, b]\n  L = (1 2)\n  object B: T\n  end\nend\n";
  // The last prefix lacks just the final newline and may be accepted, so its message is not
  // checked. Every shorter one, the empty text included, has to fail with a message that names a
  // line.
  for (size_t n = 0; n < bon.size(); ++n) {
    const std::string message = Erreur([&] { LireDescription(bon.substr(0, n)); });
    if (n + 1 < bon.size()) {
      EXPECT_NE(message.find("ligne"), std::string::npos) << n;
    }
  }
}

namespace {

// Counts Loaded per control.
std::map<std::u16string, int> gCharges;

// A control that descriptions can create by class name. Its record adds Caption and links to the
// TWinControl record, through which the properties it doesn't define, such as Left or OnClick, are
// found.
class TBoutonTest : public TWinControl {
 public:
  using TWinControl::TWinControl;
  void Loaded() override { ++gCharges[Name]; }
  std::u16string Legende;
  static const TClasseDescriptible& Classe() {
    // The record is a function-local static, so it is built on first use. Registration before main
    // can therefore call Classe() whatever the order of the other globals, and the address stays
    // valid for the records that point to it.
    static const TClasseDescriptible classe = [] {
      TClasseDescriptible c;
      c.Nom = u"TBoutonTest";
      c.Parent = &ClasseWinControl();
      c.Creer = [](TWinControl* AParent) { return std::make_unique<TBoutonTest>(AParent); };
      // The setter receives the control as a TWinControl and casts it down unchecked. That holds
      // as long as this record is used for controls made by its own Creer or by a derived class.
      c.Proprietes = {{u"Caption", [](TWinControl& b, const TValeurLue& v, const TContexteLecture&) {
                         static_cast<TBoutonTest&>(b).Legende = ValeurChaine(v);
                       }}};
      return c;
    }();
    return classe;
  }
};

class TCadreBase : public TFrame {
 public:
  using TFrame::TFrame;
  static const TClasseDescriptible& Classe() {
    // Brings just a name and the link to TFrame. The name is also the key under which the source
    // is asked for the text.
    static const TClasseDescriptible classe{u"TCadreBase", &TFrame::Classe(), {}, {}};
    return classe;
  }
  // Classe() is static and can't be overridden; this virtual gives the record of the real class
  // through a base reference. A derived frame that left it out would answer with its parent's
  // record.
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  void Loaded() override { ++gCharges[u"cadre"]; }
};

class TCadreDerive : public TCadreBase {
 public:
  // Handlers are published under the names the texts use. This happens in the constructor because
  // the description is applied to the finished object, and a name that is not yet published then
  // fails as "Méthode ... non trouvée". The lambdas keep this, so the frame must stay at its
  // address.
  explicit TCadreDerive(TWinControl* AParent) : TCadreBase(AParent) {
    FMethodes.Publier(u"CadreCreate", TNotifyEvent([this](TWinControl*) { ++Crees; }));
    FMethodes.Publier(u"BoutonClick", TNotifyEvent([this](TWinControl* ASender) { Clique = ASender; }));
  }
  static const TClasseDescriptible& Classe() {
    static const TClasseDescriptible classe{u"TCadreDerive", &TCadreBase::Classe(), {}, {}};
    return classe;
  }
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  int Crees = 0;
  TWinControl* Clique = nullptr;
};

// No text exists for this name, which separates the two makers: CreerDepuisDescription throws,
// while CreerFrame returns a frame of 320 × 240.
class TFrameSansDescription : public TFrame {
 public:
  using TFrame::TFrame;
  static const TClasseDescriptible& Classe() {
    static const TClasseDescriptible classe{u"TFrameSansDescription", &TFrame::Classe(), {}, {}};
    return classe;
  }
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
};

// Runs before main, so that "object Bouton1: TBoutonTest" finds its class. The frames need no
// registration here, because the tests name them as template arguments.
const bool gEnregistres = [] {
  RegisterClass(TBoutonTest::Classe());
  return true;
}();

class Descriptions : public ::testing::Test {
 protected:
  // The counts are global and would carry over from the previous test. The source looks into
  // Textes at each request, so a test may add, replace or erase a text after SetUp and the next
  // creation sees it.
  void SetUp() override {
    gCharges.clear();
    SetSourceDescriptions([this](const std::u16string& AClasse) -> std::optional<std::string> {
      const auto trouve = Textes.find(AClasse);
      // No value means that the class has no description, which is different from an empty text.
      if (trouve == Textes.end()) return std::nullopt;
      return trouve->second;
    });
  }
  // The source captured the fixture's this, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override { SetSourceDescriptions(nullptr); }
  TApplication Application;
  std::map<std::u16string, std::string> Textes{
      {u"TCadreBase",
       "object CadreBase: TCadreBase\n"
       "  Width = 300\n"
       "  Height = 200\n"
       "  object Bouton1: TBoutonTest\n"
       "    Left = 5\n"
       "    Top = 6\n"
       "    Width = 80\n"
       "    Height = 20\n"
       "    Caption = 'Un'\n"
       "  end\n"
       "end\n"},
      {u"TCadreDerive",
       "inherited CadreDerive: TCadreDerive\n"
       "  Color = clRed\n"
       "  OnCreate = CadreCreate\n"
       "  inherited Bouton1: TBoutonTest\n"
       "    Left = 10\n"
       "    OnClick = BoutonClick\n"
       "  end\n"
       "  object Bouton2: TBoutonTest\n"
       "    Caption = 'D'#233'ux'\n"
       "  end\n"
       "end\n"},
  };
};

// Looks through the direct children only. The first control with that name ends the search, and
// the result is null if it is not a TBoutonTest.
TBoutonTest* Bouton(TWinControl& ACadre, const std::u16string& ANom) {
  for (int i = 0; i < ACadre.ControlCount(); ++i)
    if (ACadre.Controls(i)->Name == ANom) return dynamic_cast<TBoutonTest*>(ACadre.Controls(i));
  return nullptr;
}

}  // namespace

TEST_F(Descriptions, AFrameBuildsItsAncestorsChildrenFirstBindsOnCreateAndRunsLoadedOnceEach) {
  auto cadre = CreerDepuisDescription<TCadreDerive>();
  EXPECT_EQ(cadre->Crees, 1);
  EXPECT_EQ(cadre->Width(), 300);
  EXPECT_EQ(cadre->Color(), clRed);
  ASSERT_EQ(cadre->ControlCount(), 2);
  TBoutonTest* un = Bouton(*cadre, u"Bouton1");
  TBoutonTest* deux = Bouton(*cadre, u"Bouton2");
  ASSERT_NE(un, nullptr);
  ASSERT_NE(deux, nullptr);
  EXPECT_EQ(cadre->Controls(0), un) << "the ancestor's child comes first";
  // Left comes from the derived text (10 replaces 5); Top, Width and Height were set by the
  // ancestor's text and remain.
  EXPECT_EQ(un->BoundsRect(), Bounds(10, 6, 80, 20));
  EXPECT_EQ(un->Legende, u"Un");
  EXPECT_EQ(deux->Legende, u"D\u00e9ux");
  ASSERT_TRUE(un->OnClick);
  un->OnClick(un);
  EXPECT_EQ(cadre->Clique, un);
  // Two descriptions were applied to the frame and to Bouton1, yet each counts one Loaded, so it
  // runs after the whole chain and not after each text. The check stands before the second frame
  // is made, which would raise the counts.
  EXPECT_EQ(gCharges, (std::map<std::u16string, int>{{u"cadre", 1}, {u"Bouton1", 1}, {u"Bouton2", 1}}));
  EXPECT_FALSE(un->EnChargement);
  // The ancestor alone.
  auto base = CreerDepuisDescription<TCadreBase>();
  EXPECT_EQ(base->ControlCount(), 1);
  // The derived text moved its own button and left the ancestor's description as it was: here Left
  // is still 5.
  EXPECT_EQ(Bouton(*base, u"Bouton1")->Left(), 5);
}

TEST_F(Descriptions, MissingDescriptionsUnknownNamesAndBadValuesAreNamed) {
  EXPECT_EQ(Erreur([] { CreerDepuisDescription<TFrameSansDescription>(); }), "Ressource TFrameSansDescription non trouvée");
  auto defaut = CreerFrame<TFrameSansDescription>();
  EXPECT_EQ(defaut->Width(), 320);
  EXPECT_EQ(defaut->Height(), 240);

  const std::pair<std::string, std::string> cas[] = {
      {"inherited CadreDerive: TCadreDerive\n  inherited Bouton1: TBoutonTest\n\n    Couleur = 3\n  end\nend\n",
       "Description TCadreDerive : Propriété inconnue « Couleur » de TBoutonTest, ligne 4"},
      {"inherited CadreDerive: TCadreDerive\n  OnCreate = Absente\nend\n", "Méthode Absente non trouvée, ligne 2"},
      {"inherited CadreDerive: TCadreDerive\n  object X: TInconnue\n  end\nend\n", "Classe TInconnue non trouvée, ligne 2"},
      {"inherited CadreDerive: TCadreDerive\n  inherited Fantome: TBoutonTest\n  end\nend\n", "Composant hérité Fantome non trouvé, ligne 2"},
      {"inherited CadreDerive: TCadreDerive\n  object Bouton1: TBoutonTest\n  end\nend\n", "nommé Bouton1 existe déjà, ligne 2"},
      {"inherited CadreDerive: TCadreDerive\n  Width = 'large'\nend\n", "Entier attendu, ligne 2"},
      {"inherited CadreDerive: TCadreDerive\n  Width = 4294967296\nend\n", "Entier de 32 bits attendu, ligne 2"},
      {"inherited CadreDerive: TCadreDerive\n  Visible = Peut-etre\nend\n", "ligne 2"},
  };
  for (const auto& [texte, attendu] : cas) {
    Textes[u"TCadreDerive"] = texte;
    const std::string message = Erreur([] { CreerDepuisDescription<TCadreDerive>(); });
    EXPECT_NE(message.find(attendu), std::string::npos) << message;
  }
}

TEST_F(Descriptions, DescriptionsComeFromTheDfmResourcesWhenNoSourceIsSet) {
  // Takes out the source that SetUp installed. Textes still has an entry for TCadreBase, so the
  // failure shows that it is no longer consulted.
  SetSourceDescriptions(nullptr);
  EXPECT_EQ(Erreur([] { CreerDepuisDescription<TCadreBase>(); }), "Ressource TCadreBase non trouvée");
}

namespace {

class TFicheTest : public TForm {
 public:
  explicit TFicheTest(TWinControl* AParent) : TForm(AParent) {
    // Keeps the caption as it is when OnCreate runs. It must be the description's and not the
    // default, which proves that the properties are applied before the event.
    FMethodes.Publier(u"FicheCreate", TNotifyEvent([this](TWinControl*) { CaptionALaCreation = Caption(); }));
    FMethodes.Publier(u"FicheKeyDown", TKeyEvent([this](TWinControl*, uint16_t& ACle, TShiftState) { Touches.push_back(ACle); }));
  }
  static const TClasseDescriptible& Classe() {
    static const TClasseDescriptible classe{u"TFicheTest", &TForm::Classe(), {}, {}};
    return classe;
  }
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  // Gives the defaults that the description then overrides one property at a time; what the text
  // doesn't mention, here the colour, keeps the value set here.
  void InitialiserForme() override {
    SetBorderWidth(4);
    SetBounds(0, 0, 424, 211);
    SetCaption(u"Par défaut");
    SetColor(0xF5F5F5);
  }
  std::u16string CaptionALaCreation;
  std::vector<uint16_t> Touches;
};

}  // namespace

TEST_F(Descriptions, AFormsDescriptionOverridesItsDefaultsAndSetsItsClientSize) {
  Textes[u"TFicheTest"] =
      "object FicheTest: TFicheTest\n"
      "  Caption = 'Fiche '#233'crite'\n"
      "  ClientWidth = 300\n"
      "  ClientHeight = 120\n"
      "  KeyPreview = True\n"
      "  Font.Name = 'Tahoma'\n"
      "  Font.Height = -11\n"
      "  Font.Style = [fsBold]\n"
      "  OnCreate = FicheCreate\n"
      "  OnKeyDown = FicheKeyDown\n"
      "  object Zone: TWinControl\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 100\n"
      "    Height = 30\n"
      "  end\n"
      "end\n";
  auto fiche = CreerForme<TFicheTest>();
  EXPECT_EQ(fiche->CaptionALaCreation, u"Fiche \u00e9crite");
  EXPECT_EQ(fiche->ClientRect(), Rect(0, 0, 300, 120));
  // The client width of 300 plus the border of 4 on both sides; the border comes from
  // InitialiserForme, so it must be known when the client size is applied.
  EXPECT_EQ(fiche->Width(), 308);
  EXPECT_EQ(fiche->Color(), 0xF5F5F5) << "a default the description leaves alone";
  EXPECT_TRUE(fiche->KeyPreviewActif);
  EXPECT_EQ(fiche->Font.Size, -11);
  EXPECT_EQ(fiche->Font.Style, unsigned(fsBold));
  ASSERT_EQ(fiche->ControlCount(), 1);
  // The handler takes the key by reference, so a variable is needed. The event is called directly:
  // this checks the binding by name, not the path of a real key.
  uint16_t cle = VK_ESCAPE;
  fiche->OnKeyDown(fiche.get(), cle, 0);
  EXPECT_EQ(fiche->Touches, (std::vector<uint16_t>{VK_ESCAPE}));
  // Without its text the form is refused; the defaults of InitialiserForme do not stand in for a
  // missing description.
  Textes.erase(u"TFicheTest");
  EXPECT_EQ(Erreur([] { CreerForme<TFicheTest>(); }), "Ressource TFicheTest non trouvée");
}
