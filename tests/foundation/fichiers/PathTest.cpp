/*
 * Tests path building and the creation of GUID text. The path cases cover joining and resolving,
 * replacement of environment references, and the application and temporary folders, whose trailing
 * separator lets a caller append a name directly. Expected values that depend on the machine are
 * read from the system at run time.
 */
#include "foundation/fichiers/Path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "foundation/fichiers/KvFactoryGUID.h"
#include "foundation/support/String.h"

namespace {

String Courant() { return Utf8Decode(std::filesystem::current_path().string()); }

TEST(Path, MakeJoinsAFolderAndANameUnlessTheNameIsAbsolute) {
  // Etendre asks for an absolute, resolved path: /a/b with ../c/./d gives /a/c/d. Without it the
  // parts are just joined, with a single separator between them; an absolute name replaces the
  // folder, and an empty name leaves the folder with a trailing separator.
  struct Cas {
    const char16_t* Dossier;
    const char16_t* Nom;
    bool Etendre;
    String Attendu;
  };
  const Cas cas[] = {
      {u"/data", u"x.txt", false, u"/data/x.txt"},
      {u"/data/", u"x.txt", false, u"/data/x.txt"},
      {u"/data/", u"/y.txt", false, u"/y.txt"},
      {u"", u"x.txt", false, u"x.txt"},
      {u"", u"x.txt", true, Courant() + u"/x.txt"},
      {u"/a/b", u"../c/./d", true, u"/a/c/d"},
      {u"rel", u"x", true, Courant() + u"/rel/x"},
      {u"/a", u"", false, u"/a/"},
  };
  for (const Cas& c : cas) EXPECT_EQ(TPath::Make(c.Dossier, c.Nom, c.Etendre), c.Attendu) << Utf8Encode(c.Attendu);
}

TEST(Path, TheLongPathPrefixChangesNothing) {
  const String longue = u"/" + String(300, u'a');
  EXPECT_EQ(TPath::AjouterExtendedPrefix(longue), longue);
}

TEST(Path, EnvironmentReferencesAreReplacedAndUnknownNamesStay) {
  setenv("SOLVARA_ESSAI_CHEMIN", "/srv/é", 1);
  unsetenv("SOLVARA_ESSAI_ABSENTE");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"%SOLVARA_ESSAI_CHEMIN%/x"), u"/srv/é/x");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"%SOLVARA_ESSAI_ABSENTE%/x"), u"%SOLVARA_ESSAI_ABSENTE%/x");
  // The two percent signs in the middle belong to different references. The unknown one must be
  // kept whole, with its closing sign, so that the next sign can open the known one.
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"a%SOLVARA_ESSAI_ABSENTE%%SOLVARA_ESSAI_CHEMIN%"),
            u"a%SOLVARA_ESSAI_ABSENTE%/srv/é");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"100%"), u"100%");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"%%"), u"%%");
}

TEST(Path, ApplicationAndTemporaryFoldersEndWithASeparator) {
  const String app = TPath::GetRepertoireApplication(true);
  ASSERT_FALSE(app.empty());
  EXPECT_EQ(app.back(), u'/');
  // On Linux this link points to the running program, which gives the application folder
  // independently of the current directory.
  EXPECT_EQ(app, Utf8Decode(std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/"));
  EXPECT_EQ(TPath::GetRepertoireTemporaire().back(), u'/');
  EXPECT_TRUE(TPath::Exists(TPath::GetRepertoireTemporaire()));
  EXPECT_FALSE(TPath::Exists(u""));
}

TEST(KvFactoryGUID, CreateGUIDGivesTheBracedUpperCaseForm) {
  const String a = TKvFactoryGUID::CreateGUID();
  ASSERT_EQ(a.size(), 38u);
  EXPECT_EQ(a.front(), u'{');
  EXPECT_EQ(a.back(), u'}');
  // The 38 characters are two braces, 32 hexadecimal digits and four hyphens. With the brace at
  // index 0, groups of 8, 4, 4, 4 and 12 digits put the hyphens at 9, 14, 19 and 24.
  for (std::size_t i = 1; i < 37; ++i) {
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      EXPECT_EQ(a[i], u'-');
    } else {
      EXPECT_TRUE((a[i] >= u'0' && a[i] <= u'9') || (a[i] >= u'A' && a[i] <= u'F')) << i;
    }
  }
  EXPECT_NE(TKvFactoryGUID::CreateGUID(), a);
  EXPECT_EQ(TGUID::FromString(a).ToString(), a);
}

}  // namespace
