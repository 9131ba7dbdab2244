/*
 * Builds a small window tree from the inside out and skins it once it is complete. Creating the
 * form needs a description source, which is global state, so it is installed just before
 * CreerForme and cleared right after. The section goes to the frame and the frame to the form, so
 * the returned form owns the whole tree.
 */
#include "tests/ui/controls/fenetres/FormeEssai.h"

#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/skins/GestionSkin.h"

const TClasseDescriptible& TFicheEssai::Classe() {
  static const TClasseDescriptible classe{u"TFicheEssai", &TKvSkinFormArrondie::Classe(), {}, {}};
  return classe;
}

void InstallerDescriptionsEssai() {
  SetSourceDescriptions([](const std::u16string& AClasse) -> std::optional<std::string> {
    if (AClasse != u"TFicheEssai") return std::nullopt;
    return "object FicheEssai: TFicheEssai\n"
           "end\n";
  });
}

std::unique_ptr<TFicheEssai> FormeDeReference(IGestionSkin& AGestion, const std::u16string& AJeu) {
  InstallerDescriptionsEssai();
  TJeuxCouleurs jeu;
  AGestion.ChercherJeuCouleurs(AJeu, jeu);
  AGestion.SetJeuCouleurs(1, jeu);
  auto fiche = CreerForme<TFicheEssai>();
  SetSourceDescriptions(nullptr);
  fiche->SetMaximiser(true);
  fiche->SetAide(true);
  fiche->SetCaption(u"Fenêtre arrondie de référence, dont le titre tient sur deux lignes");
  auto cadre = CreerKvFrame<TKvSkinFrame>(fiche.get());
  cadre->SetAlign(TAlign::alClient);
  auto sectionPossedee = std::make_unique<TKvSkinPanelTitre>(cadre.get());
  // The raw pointer stays usable after the move below, because only ownership passes to the frame.
  TKvSkinPanelTitre* section = sectionPossedee.get();
  cadre->Posseder(std::move(sectionPossedee));
  section->SetTypeTitre(EnumTypeTitre::TT_Secondaire);
  section->SetBounds(10, 10, 200, 22);
  section->SetCaption(u"Section");
  section->SetBouton(TBoutonTitre::Punaise, true);
  fiche->Posseder(std::move(cadre));
  AGestion.AppliquerSkin(fiche.get(), 1);
  return fiche;
}
