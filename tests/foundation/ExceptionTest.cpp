#include <gtest/gtest.h>

#include <memory>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(EssaiExceptions_RS_Message_SD, u"Table %s, article %d");

namespace {

DECLARE_EXCEPTION(EEssaiFille, EReadError)

TEST(Exception, ClassInformationAndReRaiseWithItsOwnType) {
  std::unique_ptr<Exception> e(dynamic_cast<Exception*>(EEssaiFille::StaticClass()->CreerInstance()));
  ASSERT_TRUE(e);
  e->SetMessage(u"recréée");
  EXPECT_EQ(e->ClassName(), u"EEssaiFille");
  EXPECT_TRUE(e->InheritsFrom(EStreamError::StaticClass()));
  EXPECT_EQ(e->ClassType()->NomMeta(), u"EESSAIFILLE");
  const Exception& base = *e;
  try {
    base.Raise();
  } catch (const EEssaiFille& attrapee) {
    EXPECT_EQ(attrapee.Message(), u"recréée");
    EXPECT_STREQ(attrapee.what(), "recréée");
  }
}

TEST(Exception, ResourceStringFormatsAndTranslations) {
  EConvertError e(EssaiExceptions_RS_Message_SD, {u"Utilisateurs", 12});
  EXPECT_EQ(e.Message(), u"Table Utilisateurs, article 12");
  EXPECT_FALSE(DefinirTraduction(u"EssaiExceptions_RS_Message_SD", u"Table %d, article %s"))
      << "a translation with other placeholders is refused";
  ASSERT_TRUE(DefinirTraduction(u"EssaiExceptions_RS_Message_SD", u"Table %s, record %d"));
  EXPECT_EQ(EConvertError(EssaiExceptions_RS_Message_SD, {u"U", 1}).Message(), u"Table U, record 1");
  EffacerTraductions();
  EXPECT_EQ(String(EssaiExceptions_RS_Message_SD), u"Table %s, article %d");
  EXPECT_NE(ChercherChaineRessource(u"DictionnaireExtensions_RS_ExtensionIntrouvable_S"), nullptr);
}

TEST(Exception, OperatingSystemErrorsCarryTheCodeAndText) {
  try {
    RaiseLastOSError(2, u"Ouverture");
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode, 2);
    EXPECT_EQ(e.Message().rfind(u"Ouverture (0x00000002) : ", 0), 0u);
  }
}

}  // namespace
