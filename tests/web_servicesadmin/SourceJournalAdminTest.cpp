// The administration journal as a source of the journal viewer: a real journal in a test folder,
// with a live page and one archive.
#include <gtest/gtest.h>

#include "foundation/support/Format.h"
#include "foundation/xml/RoutinesXml.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/web_journaux/JournalAdminEssai.h"
#include "web/servicesadmin/SourceJournalAdmin.h"

namespace {

class SourceJournalAdmin : public DossierTemporaire {
 protected:
  // 999 events, alternately "HIST" and "TRACE": the restart event ("HIST") at the opening moves
  // the 500 oldest to the first archive (250 of each category there; 251 "HIST" and 249 "TRACE"
  // stay in the live page).
  Ref<IAdminJournalEvenement> JournalAvecArchive() {
    essai::PoserJournalAdmin(FDossier, 999);
    return Ref<IAdminJournalEvenement>(Creer<TAdminServeurJournalEvenement>(Utf8Decode(FDossier.string() + "/")));
  }
  static std::vector<String> Textes(const DomDocument& APage, const String& AXPath) {
    std::vector<String> r;
    for (const DomNode& n : APage.selectNodes(AXPath)) r.push_back(n.text());
    return r;
  }
};

}  // namespace

TEST_F(SourceJournalAdmin, PagesComeByNumberAndCategoryEachInADocumentOfItsOwn) {
  const Ref<ISourceJournalEvenements> source = CreerSourceJournalAdmin(JournalAvecArchive());
  const struct {
    TArrayString Categories;
    Integer Page;
    int Evenements;
    const char16_t* Categorie;  // of every event, none: both
    const char16_t* Precedent;
    const char16_t* Suivant;
  } cas[] = {
      {{}, 0, 500, nullptr, u"false", u"true"},
      {{u"TRACE"}, 0, 249, u"TRACE", u"false", u"true"},
      {{u"HIST"}, 0, 251, u"HIST", u"false", u"true"},
      {{}, 1, 500, nullptr, u"true", u"false"},
      {{u"HIST"}, 1, 250, u"HIST", u"true", u"false"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Page);
    const DomDocument page = source->GetPage(c.Categories, c.Page);
    ASSERT_TRUE(page);
    EXPECT_EQ(page.documentElement().nodeName(), u"ROOT");
    EXPECT_EQ(page.selectNodes(u"/ROOT/EVENTS/EVENT").length(), c.Evenements);
    if (c.Categorie) {
      EXPECT_EQ(page.selectNodes(Format(u"/ROOT/EVENTS/EVENT[CATEGORIE!=\"%s\"]", {c.Categorie})).length(), 0);
    }
    EXPECT_EQ(LireTexteNoeud(page.node(), u"/ROOT/JOURNALPRECEDENT", u""), c.Precedent);
    EXPECT_EQ(LireTexteNoeud(page.node(), u"/ROOT/JOURNALSUIVANT", u""), c.Suivant);
  }
  // The archive holds the oldest events; past it there is no page.
  EXPECT_EQ(Textes(source->GetPage({u"TRACE"}, 1), u"/ROOT/EVENTS/EVENT[1]/MESSAGE"), (std::vector<String>{u"e2"}));
  EXPECT_FALSE(source->GetPage({}, 2));
  EXPECT_FALSE(source->GetPage({}, -1));
}

TEST_F(SourceJournalAdmin, AViewerChangingAPageLeavesTheJournalAsItWas) {
  const Ref<IAdminJournalEvenement> journal = JournalAvecArchive();
  const Ref<ISourceJournalEvenements> source = CreerSourceJournalAdmin(journal);
  for (Integer page : {0, 1}) {
    // The viewer merges pages by moving their events around: nothing of it reaches the journal.
    const DomDocument lue = source->GetPage({}, page);
    const DomNode evenements = lue.selectSingleNode(u"/ROOT/EVENTS");
    ASSERT_TRUE(evenements);
    lue.documentElement().removeChild(evenements);
    EXPECT_EQ(source->GetPage({}, page).selectNodes(u"/ROOT/EVENTS/EVENT").length(), 500) << page;
  }
  // The next addition writes the whole live page, with the events the viewer took away.
  journal->AjouterEvenement(u"HIST", 2, u"après");
  const DomDocument relu = DomDocument::Create();
  ASSERT_TRUE(relu.load(Chemin("JournauxAdmin/JournalAdmin.xml")));
  EXPECT_EQ(relu.selectNodes(u"/ROOT/EVENTS/EVENT").length(), 501);
  EXPECT_EQ(Textes(source->GetPage({u"HIST"}, 0), u"/ROOT/EVENTS/EVENT[last()]/MESSAGE"),
            (std::vector<String>{u"après"}));
}

TEST(SourceJournalAdminSansJournal, HasNoPage) {
  EXPECT_FALSE(CreerSourceJournalAdmin(nullptr)->GetPage({}, 0));
}
