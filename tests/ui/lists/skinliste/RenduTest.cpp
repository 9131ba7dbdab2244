// A skinned list panel in a real form, skinned in "Azur", against its reference picture; its copy
// read back from the real clipboard.
#include <gtest/gtest.h>

#include "platform/vcl/dialogues/Clipboard.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/skinliste/SkinListeEssai.h"
#include "ui/controls/skins/GestionSkin.h"

// The palette is looked up by name and installed as set 1 before the panel exists, and the skin is
// then applied to the whole form under that same number. Every panel setting is made before the
// form is shown, since the capture must hold the finished layout.
TEST(KvSkinListeRendu, APanelWithBothStripsAndTwoCursorsInAzurMatchesItsReference) {
  InstallerModuleRessources();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  TJeuxCouleurs azur;
  ASSERT_TRUE(gestion->ChercherJeuCouleurs(u"Azur", azur));
  gestion->SetJeuCouleurs(1, azur);
  TSkinListeEssai e(20);
  gestion->AppliquerSkin(&e.Fiche, 1);
  TKvSkinListe& p = *e.Panneau;
  p.SetAvecBouton(blCle, true);
  p.SetAvecBouton(blRecherche, true);
  p.SetNombreNiveaux(2);
  p.SetNombreTris(2);
  p.SetNomColParNumTri(1, u"A");
  p.SetNomColParNumTri(2, u"C");
  p.Liste().SelectionnerLigne(2);
  p.Liste().NotifierSelection();
  e.Montrer();
  const TBitmap image = e.Fiche.Capturer();
  EXPECT_TRUE(p.IsInitialized());
  EXPECT_EQ(p.Color(), azur.CouleurMoyen1);
  EXPECT_EQ(p.LibelleExtraction().Caption(), u"20");
  EXPECT_EQ(ComparerAReference(image, "skinliste-panneau-azur.png"), "");

  // Text left on the clipboard by something else cannot satisfy the checks, because it is emptied
  // before the copy.
  TClipboard::Clear();
  p.CopierListe();
  const std::u16string texte = TClipboard::AsText();
  EXPECT_TRUE(texte.starts_with(u"A\tB\tC\tD\r\nA1\tB1\tC1\tD1\r\n")) << Utf8Encode(texte);
  EXPECT_TRUE(texte.ends_with(u"A20\tB20\tC20\tD20\r\n"));
  // The title line and 20 rows each end in CR LF, the last included, which gives 21 line feeds.
  EXPECT_EQ(std::count(texte.begin(), texte.end(), u'\n'), 21);
}
