// A form whose description names the standard widgets, their properties and events.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/vcl/descriptions/Forme.h"
#include "platform/vcl/graphique/GraphiquesQt.h"
#include "platform/vcl/standard/ClassesStandard.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/ListBox.h"
#include "platform/vcl/standard/MaskEdit.h"
#include "platform/vcl/standard/Memo.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

class TFicheSaisie : public TForm {
 public:
  explicit TFicheSaisie(TWinControl* AParent) : TForm(AParent) {
    FMethodes.Publier(u"EditionChange", TNotifyEvent([this](TWinControl* ASender) { Changes.push_back(ASender); }));
  }
  static const TClasseDescriptible& Classe() {
    static const TClasseDescriptible classe{u"TFicheSaisie", &TForm::Classe(), {}, {}};
    return classe;
  }
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  std::vector<TWinControl*> Changes;
};

template <class T>
T* Enfant(TWinControl& AParent, const std::u16string& ANom) {
  for (int i = 0; i < AParent.ControlCount(); ++i) {
    if (AParent.Controls(i)->Name == ANom) return dynamic_cast<T*>(AParent.Controls(i));
    if (T* trouve = Enfant<T>(*AParent.Controls(i), ANom)) return trouve;
  }
  return nullptr;
}

}  // namespace

TEST(DescriptionStandardTest, AFormDescriptionBuildsTheStandardWidgetsWithTheirPropertiesAndEvents) {
  SetSourceDescriptions([](const std::u16string& AClasse) -> std::optional<std::string> {
    if (AClasse != u"TFicheSaisie") return std::nullopt;
    return "object FicheSaisie: TFicheSaisie\n"
           "  Position = poScreenCenter\n"
           "  DefaultMonitor = dmPrimary\n"
           "  ClientWidth = 300\n"
           "  ClientHeight = 200\n"
           "  object Haut: TPanel\n"
           "    Width = 300\n"
           "    Height = 40\n"
           "    Caption = 'Saisie'\n"
           "    BevelOuter = bvLowered\n"
           "    object Titre: TLabel\n"
           "      Left = 4\n"
           "      Top = 4\n"
           "      Caption = 'Heure :'\n"
           "    end\n"
           "  end\n"
           "  object Heure: TMaskEdit\n"
           "    Top = 50\n"
           "    EditMask = '!90:00;1; '\n"
           "    Font.Size = 14\n"
           "    OnChange = EditionChange\n"
           "  end\n"
           "  object Notes: TMemo\n"
           "    Top = 80\n"
           "    Lines.Strings = (\n"
           "      'un'\n"
           "      'deux')\n"
           "    ScrollBars = ssVertical\n"
           "  end\n"
           "  object Choix: TListBox\n"
           "    Top = 140\n"
           "    Style = lbOwnerDrawFixed\n"
           "    ItemHeight = 18\n"
           "    Items.Strings = (\n"
           "      'a'\n"
           "      'b')\n"
           "  end\n"
           "end\n";
  });
  auto fiche = CreerForme<TFicheSaisie>();
  SetSourceDescriptions(nullptr);
  EXPECT_EQ(fiche->Position, TPosition::poScreenCenter);
  EXPECT_EQ(fiche->DefaultMonitor, TDefaultMonitor::dmPrimary);
  auto* haut = Enfant<TPanel>(*fiche, u"Haut");
  ASSERT_NE(haut, nullptr);
  EXPECT_EQ(haut->Caption(), u"Saisie");
  EXPECT_EQ(haut->BevelOuter, TBevelCut::bvLowered);
  auto* titre = Enfant<TLabel>(*fiche, u"Titre");
  ASSERT_NE(titre, nullptr);
  EXPECT_EQ(titre->Parent(), haut);
  EXPECT_GT(titre->Width(), 10);  // sized to its text once loaded
  auto* heure = Enfant<TMaskEdit>(*fiche, u"Heure");
  ASSERT_NE(heure, nullptr);
  EXPECT_EQ(heure->EditText(), u"  :  ");
  // The widget takes the font the description gave.
  EXPECT_EQ(heure->Interieur()->font(), VersQFont(heure->Font));
  heure->SetText(u"0930");
  EXPECT_EQ(fiche->Changes.back(), heure);
  auto* notes = Enfant<TMemo>(*fiche, u"Notes");
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->Lines(), (std::vector<std::u16string>{u"un", u"deux"}));
  EXPECT_EQ(notes->ScrollBars(), TScrollStyle::ssVertical);
  auto* choix = Enfant<TListBox>(*fiche, u"Choix");
  ASSERT_NE(choix, nullptr);
  EXPECT_EQ(choix->Count(), 2);
  EXPECT_EQ(choix->ItemHeight(), 18);
  EXPECT_EQ(choix->Style(), TListBoxStyle::lbOwnerDrawFixed);
  EXPECT_EQ(FindClass(u"tmaskedit"), &ClasseMaskEdit());
  EXPECT_TRUE(ClasseMaskEdit().HeriteDe(ClasseEdit()));
}

TEST(DescriptionStandardTest, AnUnknownEnumerationValueRaisesWithItsLine) {
  SetSourceDescriptions([](const std::u16string&) -> std::optional<std::string> {
    return "object FicheSaisie: TFicheSaisie\n"
           "  object Haut: TPanel\n"
           "    BevelOuter = bvEnRelief\n"
           "  end\n"
           "end\n";
  });
  try {
    CreerForme<TFicheSaisie>();
    ADD_FAILURE() << "no error";
  } catch (const EDescription& e) {
    EXPECT_NE(std::string(e.what()).find("ligne 3"), std::string::npos) << e.what();
  }
  SetSourceDescriptions(nullptr);
}
