/*
 * Checks the text storages, the loggers built on them and the registry switch of the internal
 * menu. Text is appended piece by piece, and the tests compare the exact result, line ends and
 * prefixes included. Loggers add prefixes, indentation or a filter by tagged object before the
 * text is stored. The nil logger is one shared instance that has to survive every release. The
 * menu tests write to a registry kept in a temporary folder, and restore the global option
 * afterwards.
 */
#include <gtest/gtest.h>

#include "application/diagnostic/DbgLogger.h"
#include "application/diagnostic/MenuKelvane.h"
#include "foundation/parametres/OptionsCommunProduits.h"
#include "platform/registry/Registry.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

// Copies the raw bytes with their length, so the encoding can be compared byte by byte.
std::string Contenu(TMemoryStream& AFlux) {
  const TBytes& o = AFlux.Bytes();
  return std::string(reinterpret_cast<const char*>(o.data()), o.size());
}

}  // namespace

TEST(StockageTexte, StreamStorageWritesUtf8AndNothingForAnEmptyText) {
  TMemoryStream flux;
  TUTF8StreamStorage s(&flux);
  s.ad(String());
  EXPECT_EQ(flux.Size(), 0);
  s.ad(u"Clé");
  s.ad_();
  s.ad(String());
  s.adln();
  // The accented letter takes two bytes, C3 A9, in UTF-8; the empty text between the space and the
  // line end adds nothing.
  EXPECT_EQ(Contenu(flux), "Cl\xC3\xA9 \r\n");
  s.clear();
  EXPECT_EQ(flux.Size(), 0);
  s.ad(u"x");
  EXPECT_EQ(Contenu(flux), "x");
}

TEST(StockageTexte, DualStorageFeedsBothAndTheDebugStorageWritesItsPendingLineEndFirst) {
  TMemStreamStorage a, b;
  TDualStorage d(&a, &b);
  d.ad(u"un");
  d.ad_();
  d.adln();
  EXPECT_EQ(a.Texte(), u"un \r\n");
  EXPECT_EQ(b.Texte(), u"un \r\n");
  d.clear();
  EXPECT_EQ(a.Texte(), u"");
  EXPECT_EQ(b.Texte(), u"");

  TDbgStorage dbg;
  dbg.ad(u"<a");
  // The pending end is written once, before the next line break, then cleared: the first adln
  // gives ">" and a break, the second a break alone.
  dbg.SetLineEnd(u">");
  dbg.adln();
  EXPECT_TRUE(dbg.LineEnd().empty());
  dbg.adln();
  EXPECT_EQ(dbg.Texte(), u"<a>\r\n\r\n");
}

TEST(Logger, FreeingTheNilLoggerKeepsTheSharedInstance) {
  TNilLogger* partage = TNilLogger::Instance();
  {
    PLogger l = TNilLogger::Creer();
    EXPECT_EQ(l.get(), partage);
    l->ad(u"rien");
  }  // released here: must not free it
  PLogger l2 = TNilLogger::Creer();
  EXPECT_EQ(l2.get(), partage);
  l2->adfln(u"%d %s", {1, u"deux"});
  l2->Clear();
  EXPECT_FALSE(l2->PrefixWritten());

  // A named owned logger is freed by the table; the shared one never is.
  EnregistrerLogger(u"nil", TNilLogger::Instance(), true);
  // The table was told that it owns the logger, yet removing the entry must not destroy the shared
  // instance.
  RetirerLogger(u"nil");
  EXPECT_EQ(TNilLogger::Creer().get(), partage);
  EXPECT_EQ(LoggerNomme(u"nil"), nullptr);
}

TEST(Logger, PrefixesStartEachLine) {
  TBaseDbgLogger l;
  l.PushPrefixe(u"[a]");
  l.PushPrefixe(u"[b] ");
  l.ad(u"x");
  // Same line as "x", so the prefixes are not repeated; after the line end and the pop, only "[a]"
  // starts the next one.
  l.ad(u"y");
  l.adln();
  l.PopPrefixe();
  l.adfln(u"n=%d", {3});
  EXPECT_EQ(l.ToDebugString(), u"[a][b] xy\r\n[a]n=3\r\n");
  std::vector<String> lignes;
  l.ToMemo(lignes);
  EXPECT_EQ(lignes, (std::vector<String>{u"[a][b] xy", u"[a]n=3"}));
  l.Silent();
  EXPECT_EQ(l.ToDebugString(), u"");
}

TEST(Logger, IndenterStylesAndTags) {
  struct Cas {
    void (TDbgIndenter::*Style)();
    const char16_t* Attendu;
  };
  const Cas cas[] = {{&TDbgIndenter::IndentArrow, u"-> bloc\r\n  a b\r\n"},
                     {&TDbgIndenter::IndentXML, u"<bloc>\r\n  a b\r\n</bloc>\r\n"},
                     {&TDbgIndenter::IndentYAML, u"bloc:\r\n  a b\r\n"}};
  for (const Cas& c : cas) {
    TDbgIndenter l;
    (l.*c.Style)();
    l.push(u"bloc");
    l.log_(u"a");
    l.logln(u"b");
    // Closes the block: the XML style writes its end tag here, the other two write nothing.
    l.pop();
    EXPECT_EQ(l.ToDebugString(), c.Attendu);
    EXPECT_EQ(l.Profondeur(), 0u);
  }

  TDbgTagLogger t;
  int objet = 0, autre = 0;
  t.Tag(&objet);
  t.logln(&objet, u"vu");
  t.logln(&autre, u"pas vu");
  EXPECT_TRUE(t.isTagged(&objet));
  EXPECT_TRUE(t.isNotTagged(&autre));
  t.Untag(&objet);
  t.logln(&objet, u"plus vu");
  EXPECT_EQ(t.ToDebugString(), u"vu\r\n");
  EXPECT_EQ(DebugLogger().IndentStyle(), TDbgIndenter::TypeIndentStyle::indYAML);
}

class MenuKelvane : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    // Set before any key is opened, so the machine's own registry is left alone.
    RegDefinirDossier(FDossier.string());
    FOption = OptionsCommunProduits().VerifRegistreMenuKelvane;
  }
  void TearDown() override {
    OptionsCommunProduits().VerifRegistreMenuKelvane = FOption;
    RegDefinirDossier(std::string());
    DossierTemporaire::TearDown();
  }
  void PoserValeur(const char16_t* AValeur) {
    HKEY cle = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Kelvane\\UsageInterne", KEY_WRITE, &cle, nullptr),
              ERROR_SUCCESS);
    const std::u16string v(AValeur);
    // The size is in bytes and includes the terminating null: "0" takes (1 + 1) * 2 = 4.
    ASSERT_EQ(RegSetValueExW(cle, u"MenuKelvane", 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                             static_cast<DWORD>((v.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(cle);
  }
  bool FOption = true;
};

TEST_F(MenuKelvane, TheOptionDecidesWhetherTheRegistryIsRead) {
  OptionsCommunProduits().VerifRegistreMenuKelvane = true;
  EXPECT_FALSE(TMenuKelvane::EstVisible());  // no key
  PoserValeur(u"0");
  EXPECT_FALSE(TMenuKelvane::EstVisible());
  PoserValeur(u"1");
  EXPECT_TRUE(TMenuKelvane::EstVisible());

  // Without the option the menu shows whatever the registry says.
  PoserValeur(u"0");
  // The value is still "0", so only the option can explain the menu being visible.
  OptionsCommunProduits().VerifRegistreMenuKelvane = false;
  EXPECT_TRUE(TMenuKelvane::EstVisible());
}
