#pragma once
// A skinned list panel on a real form (offscreen), over the resource module of the tests, with
// named columns whose cells write "<column> <row>" (titles: the column's name).
#include <QTest>
#include <QWidget>

#include <string>

#include "foundation/support/String.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/lists/skinliste/CurseurTri.h"
#include "ui/lists/skinliste/KvSkinListe.h"

struct TSkinListeEssai {
  explicit TSkinListeEssai(int ANbLignes = 20, int ANbColonnes = 4) {
    InstallerModuleRessources();
    Fiche.SetBounds(0, 0, 360, 300);
    Panneau = Enfant<TKvSkinListe>(&Fiche);
    Panneau->SetBounds(10, 10, 300, 240);
    Panneau->Liste().SetFixedRows(1);
    for (int c = 0; c < ANbColonnes; ++c) {
      const std::u16string nom = std::u16string(1, char16_t(u'A' + c));
      Panneau->AjouterColonneProcedures(
          nom, 60, u"",
          nullptr,
          [nom](TQuilloStringList* L, int, int ARow, TRect R, TListQuilloDrawState) {
            L->CanvasCourant()->TextRect(R, R.Left + 3, R.Top + 4, nom + Utf8Decode(std::to_string(ARow)));
          },
          nullptr,
          [nom](TQuilloStringList* L, int, int, TRect R, TListQuilloDrawState) {
            L->CanvasCourant()->TextRect(R, R.Left + 3, R.Top + 4, nom);
          });
    }
    Panneau->InitialiserNbLignes(ANbLignes, 0, 0);
  }
  void Montrer() {
    Fiche.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Fiche.Handle()));
  }
  TFicheKv Fiche;
  TKvSkinListe* Panneau = nullptr;
};
