#pragma once
// TKvControleOngletsEtAffichages: the main window's tab bar. Its tabs (TGraphicOnglet) have a
// rounded top-right corner and take the colours of their work group; a band runs under them, and
// the current tab grows to hold one flat picture button per visible display (clicking one
// activates that display; a triangle under the band marks the current and the hovered button).
// OnAffichageActivate tells which display became current. Main thread only.
#include <memory>
#include <vector>

#include "ui/controls/fenetres/KvFlatBoutonImage.h"
#include "ui/controls/onglets/KvControleCollectionAffichage.h"

class TGroupeDeTravail;
class TOnglets;

// A display button: its alignment request does nothing.
class TKvFlatBoutonImageOptim : public TKvFlatBoutonImage {
 public:
  using TKvFlatBoutonImage::TKvFlatBoutonImage;
  // The index of its display in the tab's collection.
  int Tag = 0;
};

class TKvControleOngletsEtAffichages : public TKvControleCollectionAffichage {
 public:
  explicit TKvControleOngletsEtAffichages(TWinControl* AParent = nullptr);
  ~TKvControleOngletsEtAffichages() override;

  TNotifyActionObjetAffichage OnAffichageActivate;

  // Takes the colours of the tabs' group (owner of the collection), then binds the bar.
  void SetOnglets(TOnglets* AOnglets);
  TOnglets* GetOnglets() const;
  TGroupeDeTravail* GroupeDeTravail() const { return FGroupe; }
  // Its height is always HauteurOnglet + 3 + 15 (the band).
  void SetHauteurOnglet(unsigned AValeur) override;
  static constexpr int KHauteurBande = 15;

  // The display buttons of the current tab, in display order; the hovered one.
  int NombreBoutons() const { return int(FBoutons.size()); }
  TKvFlatBoutonImageOptim* Bouton(int AIndex) const { return FBoutons.at(size_t(AIndex)).get(); }
  TKvFlatBoutonImageOptim* BoutonSurvole() const { return FSurvol; }
  // The button that is down (the current display's), or none.
  TKvFlatBoutonImageOptim* BoutonEnfonce() const;
  // False from a tab's activation until its current display's button is placed.
  bool BoutonsPlaces() const { return !FNonPlaces; }

  void PageActivee(TGraphicTab* ATab, bool ASansAnimation) override;
  void Actualiser(bool AStructureInchangee) override;

 protected:
  void Paint(TCanvas& ACanvas) override;
  void OrdonnerPlans() override;
  void ModeLibelleChange() override;
  void InitialiserCouleursPolices() override;
  void EnabledChange() override;

 private:
  TGraphicTab* TabCourant() const;
  void ConstruireBoutons(TGraphicTab* ATab);
  void PlacerBoutons(TGraphicTab* ATab, bool ASansAnimation);
  void CliquerBouton(TKvFlatBoutonImageOptim* ABouton);
  void InvaliderBouton(const TKvFlatBoutonImageOptim* ABouton);
  TGroupeDeTravail* FGroupe = nullptr;
  std::vector<std::unique_ptr<TKvFlatBoutonImageOptim>> FBoutons;
  TKvFlatBoutonImageOptim* FSurvol = nullptr;
  TGraphicTab* FTabBoutons = nullptr;
  bool FNonPlaces = false;
};

class TGraphicOnglet : public TGraphicTab {
 public:
  using TGraphicTab::TGraphicTab;
  // Rooms for the display buttons on the current tab.
  int GetLargeur(int AMode) override;
  // Square corners but the top-right one.
  TRegion GetRegion() const override;
  TColor GetCouleurSurvol() const override;
  TPoint GetPositionTexte() override;
  TPoint GetPositionMenu() const override;
  bool DansZoneSousOnglet(TPoint APoint) const override;
  // On the current tab only its caption part counts.
  bool ContientPoint(TPoint APoint, bool AEnCoordonneesClient) const override;

 protected:
  void DessinerPlus(TCanvas& ACanvas) override;

 private:
  TKvControleOngletsEtAffichages* Principale() const { return static_cast<TKvControleOngletsEtAffichages*>(Barre()); }
};
