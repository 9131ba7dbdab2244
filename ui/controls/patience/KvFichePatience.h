#pragma once
// The skinned wait windows: TKvCustomPatienceSkinnable lays the wait window out in a rounded
// borderless frame (radius 8, a 2-pixel border in the default colour set's CouleurFoncee, an
// 8-pixel border around the 400 x 80 client area at least) with the skinned bounded gauge
// (KvCouleur 0x33FF33, its progress text: ValeurMax - Valeur with KvPOAfficherRestant and without
// KvPODecroissant, else Valeur), the endless gauge (red squares) and the skinned "&Interrompre"
// button; TKvSkinPatience takes its colours from the skin it is given. The factories give the
// window's IProgression, not shown. InstallerFenetrePatienceSkin makes it the default wait window
// of the layers below the windows. Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/patience/KvGaugeInfinie.h"
#include "ui/controls/patience/KvMerePatience.h"
#include "ui/controls/skins/Arrondi.h"
#include "ui/controls/skins/Skinnable.h"

class TKvbsSkinData;

class TKvCustomPatienceSkinnable : public TKvMerePatience,
                                   public IFichePatienceVcl,
                                   public ISkinnable,
                                   public IArrondissable {
  FORWARD_SKINNABLE(FKvSkinInformations)
  FORWARD_ARRONDISSABLE(FArrondi)

 public:
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override;
  Integer _AddRef() override { return TKvMerePatience::_AddRef(); }
  Integer _Release() override { return TKvMerePatience::_Release(); }
  void FichePatienceVcl() override {}

  TKvbsSkinGauge* Jauge() const { return static_cast<TKvbsSkinGauge*>(JaugeProgression()); }
  TKvGaugeInfinie* Infinie() const { return static_cast<TKvGaugeInfinie*>(JaugeInfinie()); }
  TKvbsSkinButton* Bouton() const { return static_cast<TKvbsSkinButton*>(BoutonInterrompre()); }
  TKvCustomSkinnable* KvSkinInformations() const { return FKvSkinInformations.get(); }
  void Invalidate() override;

 protected:
  TKvCustomPatienceSkinnable() = default;
  ~TKvCustomPatienceSkinnable() override;

  using TKvMerePatience::Initialiser;
  virtual void Initialiser(const std::u16string& ATexte, TKvPatienceOptions AOptions, TKvbsSkinData* ASkinData);
  TWinControl* CreerJaugeProgression(TKvPatienceOptions AOptions) override;
  TWinControl* CreerJaugeInfinie() override;
  TWinControl* CreerBoutonInterrompre() override;
  void PreparerFenetre() override;
  void AppliquerOptions() override;
  void RafraichirProgression() override;
  void Disposer() override;
  void PaintNC(TCanvas& ACanvas) override;

 private:
  std::unique_ptr<TKvCustomArrondi> FArrondi;
  std::optional<TRegion> FRegion;
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
};

class TKvSkinPatience : public TKvCustomPatienceSkinnable {
 public:
  // Built at once; ASkinData may be none.
  static TKvSkinPatience* Creer(const std::u16string& ATexte, TKvPatienceOptions AOptions, TKvbsSkinData* ASkinData);

 protected:
  TKvSkinPatience() = default;
  void Initialiser(const std::u16string& ATexte, TKvPatienceOptions AOptions, TKvbsSkinData* ASkinData) override;

 private:
  void AppliquerCouleursSkin(TKvbsSkinData* ASkinData);
};

Ref<IProgression> CreerFenetrePatience(const std::u16string& ATexte, TKvPatienceOptions AOptions, TKvbsSkinData* ASkinData);
// Main text "Traitement en cours...".
Ref<IProgression> CreerFenetrePatienceParDefaut(TKvPatienceOptions AOptions, TKvbsSkinData* ASkinData);
// Options KvPOInfinie.
Ref<IProgression> CreerFenetrePatienceInfinie(const std::u16string& ATexte, TKvbsSkinData* ASkinData);

// The skin a wait window of the program takes: the skin manager's skin 1, none without manager.
TKvbsSkinData* SkinFenetresPatience();
// Makes the skinned window (with SkinFenetresPatience) the default wait window of the layers
// below the windows (FabriqueFenetrePatienceParDefaut).
void InstallerFenetrePatienceSkin();
