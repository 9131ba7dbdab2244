// The editor of an access list on a real descriptor: its entries in words, an entry added for an
// account and a group and one removed, its picture offscreen against its reference, and its text
// read back in words; run modally, OK gives the new text and Cancel leaves it as given.
#include "admin/configadmin/EditeurSddl.h"

#include <grp.h>
#include <gtest/gtest.h>

#include <QTest>

#include "application/outils/AdminConfigHttp.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

String Utilisateurs() {
  const group* g = ::getgrnam("users");
  return g != nullptr ? Utf8Decode(g->gr_name) : String(u"BU");
}

}  // namespace

TEST(EditeurSddl, EntriesAreToldInWordsAddedRemovedAndDrawnAsTheirReference) {
  TFicheEditeurSddl fiche(u"Préfixe http://+:80/sv/", DroitsEditablesReservation(), u"O:SYG:BAD:(A;;GX;;;BU)");
  ASSERT_EQ(fiche.Entrees().size(), 1u);
  EXPECT_EQ(fiche.LigneEntree(0), Utilisateurs() + u" peut écouter");
  // A user by name, a group with "@", a SID as written; unknown accounts and rights add nothing.
  EXPECT_TRUE(fiche.AjouterEntree(u"root", 2, false));
  EXPECT_TRUE(fiche.AjouterEntree(u"@root", 1, true));
  EXPECT_TRUE(fiche.AjouterEntree(u"WD", 0, false));
  EXPECT_FALSE(fiche.AjouterEntree(u"pas-un-compte-de-ce-systeme", 0, false));
  EXPECT_FALSE(fiche.AjouterEntree(u"@pas-un-groupe-de-ce-systeme", 0, false));
  EXPECT_FALSE(fiche.AjouterEntree(u"root", 3, false));
  EXPECT_FALSE(fiche.AjouterEntree(u"", 0, false));
  fiche.SupprimerEntree(2);
  fiche.SupprimerEntree(9);
  EXPECT_EQ(fiche.Sddl(), u"O:SYG:BAD:(A;;GX;;;BU)(A;;GA;;;S-1-22-1-0)(A;;GX;;;WD)");
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(fiche.Sddl(), false),
            Utilisateurs() + u" peut écouter\r\nroot peut écouter et déléguer\r\nTout le monde peut écouter");

  fiche.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche.Handle()));
  EXPECT_EQ(ComparerAReference(fiche.Capturer(), "editeur-sddl.png"), "");
}

TEST(EditeurSddl, ATextTheEditorCannotReadIsRefused) {
  for (const char16_t* sddl : {u"D:NO_ACCESS_CONTROL", u"pas un SDDL", u"D:(A;;GX;;;XX)"})
    EXPECT_THROW(TFicheEditeurSddl(u"t", DroitsEditablesReservation(), sddl), Exception);
  // Without a DACL, the text stays as it is until an entry is added.
  TFicheEditeurSddl fiche(u"t", DroitsEditablesReservation(), u"O:SY");
  EXPECT_EQ(fiche.Sddl(), u"O:SY");
  EXPECT_TRUE(fiche.AjouterEntree(u"root", 0, false));
  EXPECT_EQ(fiche.Sddl(), u"O:SYD:(A;;GX;;;S-1-22-1-0)");
}

TEST(EditeurSddl, RunModallyOkGivesTheNewTextAndCancelLeavesItAsGiven) {
  TApplication application;
  TCustomForm principale;
  principale.SetBounds(0, 0, 100, 100);
  principale.Show();
  TTimer minuterie;
  minuterie.SetInterval(50);
  bool ajouter = true;
  int resultat = mrOk;
  minuterie.SetOnTimer([&] {
    for (TCustomForm* f : TCustomForm::Formes())
      if (auto* fiche = dynamic_cast<TFicheEditeurSddl*>(f); fiche != nullptr && fiche->Modal()) {
        minuterie.SetEnabled(false);
        if (ajouter) fiche->AjouterEntree(u"root", 0, true);
        fiche->SetModalResult(resultat);
      }
  });
  String sddl = u"D:(A;;GX;;;BU)";
  EXPECT_TRUE(TEditeurSddl::Editer(&principale, u"Droits", DroitsEditablesReservation(), sddl));
  EXPECT_EQ(sddl, u"D:(A;;GX;;;BU)(D;;GX;;;S-1-22-1-0)");
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(sddl, false), Utilisateurs() + u" peut écouter\r\nroot ne peut pas écouter");
  // Closed without a change, or cancelled: false, the text as given.
  ajouter = false;
  minuterie.SetEnabled(true);
  EXPECT_FALSE(TEditeurSddl::Editer(&principale, u"Droits", DroitsEditablesReservation(), sddl));
  ajouter = true;
  resultat = mrCancel;
  minuterie.SetEnabled(true);
  EXPECT_FALSE(TEditeurSddl::Editer(&principale, u"Droits", DroitsEditablesReservation(), sddl));
  EXPECT_EQ(sddl, u"D:(A;;GX;;;BU)(D;;GX;;;S-1-22-1-0)");
}
