// Work behind a wait window: the small wait form by default (widened by a long text), the skinned
// endless wait window once installed; the window is shown during the work and gone after it, also
// when the work raises, whose error passes on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "ui/controls/patience/ExecuterEnPatientant.h"
#include "ui/controls/patience/KvFichePatience.h"
#include "ui/controls/patience/Patienter.h"

namespace {

class EnPatientant : public ::testing::Test {
 protected:
  void TearDown() override { ProcedureExecuterEnPatientant() = nullptr; }
  TApplication Application;
};

// The forms of that class alive now.
template <class T>
std::vector<T*> Formes() {
  std::vector<T*> formes;
  for (TCustomForm* f : TCustomForm::Formes())
    if (auto* t = dynamic_cast<T*>(f)) formes.push_back(t);
  return formes;
}

}  // namespace

TEST_F(EnPatientant, ALongTextWidensTheSmallFormAShortOneKeepsItsWidth) {
  TPatienter court(u"Un instant");
  EXPECT_EQ(court.ClientWidth(), 172);
  EXPECT_EQ(court.Texte()->Caption(), u"Un instant");
  const std::u16string long_ = u"Lecture de l'annuaire de l'entreprise en cours";
  TPatienter large(long_);
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = large.Texte()->Font;
  EXPECT_EQ(large.ClientWidth(), mesure.Canvas().TextWidth(long_) + 16);
}

TEST_F(EnPatientant, BothWindowsShowDuringTheWorkAndGoAfterItAlsoWhenItRaises) {
  TCustomForm autre;
  autre.Show();
  const struct {
    const char* Nom;
    bool Skin;
  } cas[] = {{"small form", false}, {"skinned window", true}};
  for (const auto& c : cas) {
    ProcedureExecuterEnPatientant() = c.Skin ? TExecuteurPatience(&ExecuterAvecFenetrePatience) : nullptr;
    int vues = 0;
    const auto travail = [&] {
      const std::size_t n = c.Skin ? Formes<TKvSkinPatience>().size() : Formes<TPatienter>().size();
      vues += static_cast<int>(n);
      if (c.Skin) {
        EXPECT_TRUE(Formes<TKvSkinPatience>().front()->Visible());
        EXPECT_TRUE(Formes<TKvSkinPatience>().front()->Infinie()->Visible());
      } else {
        EXPECT_TRUE(Formes<TPatienter>().front()->Visible());
      }
      EXPECT_FALSE(autre.EnabledPropre());
    };
    ExecuterEnPatientant(u"Lecture", travail);
    EXPECT_EQ(vues, 1) << c.Nom;
    EXPECT_TRUE(Formes<TPatienter>().empty()) << c.Nom;
    EXPECT_TRUE(Formes<TKvSkinPatience>().empty()) << c.Nom;
    EXPECT_TRUE(autre.EnabledPropre()) << c.Nom;
    EXPECT_THROW(ExecuterEnPatientant(u"Lecture", [] { throw std::runtime_error("annuaire"); }), std::runtime_error) << c.Nom;
    EXPECT_TRUE(Formes<TPatienter>().empty()) << c.Nom;
    EXPECT_TRUE(Formes<TKvSkinPatience>().empty()) << c.Nom;
    EXPECT_TRUE(autre.EnabledPropre()) << c.Nom;
  }
}
