#pragma once
// The skin manager: the program's skins by number (skin 1 is the default every form receives),
// the catalogue of the 22 predefined colour sets sorted by name in the user's locale, and the set
// chosen for each skin. It creates skinned forms and components, applies a skin to a skinnable
// control, hands out named pictures and recoloured resource bitmaps, and gives popup menus their
// colours. Published under IGestionSkin at start-up; which skins exist is decided by a subclass
// (InitialiserSkins). Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/KvbsSkinData.h"

class TWinControl;

// Makes a component (a form: no parent).
using TFabriqueComposant = std::function<std::unique_ptr<TWinControl>(TWinControl* AOwner)>;

// The colours of a popup menu, set from a skin's colour set.
struct TCouleursMenu {
  bool Degrade = true;
  TColor Color = clWhite;
  TColor BarColor = clWhite;
  TColor SelectedColor = clBlack;
  TColor SelectedBorderColor = clBlack;
  TColor SeparatorColor = clBlack;
};

// The notification that the colour set of the windows changed.
using TJeuCouleursFenetreChangeEvent = TEvenement<const TJeuxCouleurs&>;

struct IGestionSkin : IInterface {
  DECLARE_IID(IGestionSkin, "{963E875E-9014-4F46-8E76-BC030FBE1F9A}")
  // A new skin read from the resource "SKIN_COMMUN"; raises when it is missing or unreadable.
  virtual std::unique_ptr<TKvbsSkinData> CreerSkinDataCommun() = 0;
  virtual void RechargerImages() = 0;
  // None for an unassigned number; beyond the list raises EArgumentOutOfRangeException.
  virtual TKvbsSkinData* GetSkinData(int ASkin) = 0;
  virtual std::unique_ptr<TWinControl> CreerComposant(const TFabriqueComposant& AClasse, TWinControl* AOwner, int ASkin) = 0;
  // The form with skin 1.
  virtual std::unique_ptr<TWinControl> CreerFiche(const TFabriqueComposant& AClasseFiche) = 0;
  // Raises EIntfCastError for a component that is not skinnable.
  virtual void AppliquerSkin(TWinControl* AComposant, int ASkin) = 0;
  virtual void InitialiserCouleursMenu(TCouleursMenu& AMenu, int ASkin) = 0;
  virtual void InitialiserCouleursMenuDegrade(TCouleursMenu& AMenu, int ASkin) = 0;
  virtual TBitmap* ChercherImage(const std::u16string& ANom, int ASkin) = 0;
  virtual TJeuxCouleurs GetJeuCouleursCourant(int ASkin) = 0;
  virtual TKvbsSkinData* GetSkinDataParDefaut() = 0;
  // The set last given to that number by SetJeuCouleurs; raises EListError for a number never set.
  virtual TJeuxCouleurs GetJeuCouleurs(int ASkin) = 0;
  virtual void SetJeuCouleurs(int ASkin, const TJeuxCouleurs& AJeu) = 0;
  // The resource bitmap recoloured from "Olive" to the skin's current set; the caller owns it.
  virtual std::unique_ptr<TBitmap> CreerBitmapRecolore(const std::u16string& ANom, int ASkin,
                                                       bool AChangeSeulementCouleursDuJeuDeCouleur) = 0;
  // The standard pictures (NomsImagesStandard), as they are drawn.
  virtual void AjouterImagesStandard(TKvbsSkinData* ASkinData) = 0;
  virtual int NombreJeuxCouleurs() = 0;
  // Empty beyond the catalogue.
  virtual std::u16string GetNomJeuCouleurs(int APosition) = 0;
  // The first set of that name, case ignored in the user's locale.
  virtual bool ChercherJeuCouleurs(const std::u16string& ANom, TJeuxCouleurs& AJeu) = 0;
  // "Souris" beyond the catalogue.
  virtual TJeuxCouleurs GetJeuCouleursPredefini(int APosition) = 0;
};

// A form made through the published skin manager, so that it takes the program's skin (skin 1);
// made directly by AFabrique when no manager is published.
std::unique_ptr<TWinControl> CreerFicheSkinnee(const TFabriqueComposant& AFabrique);
// The same, typed: null when the manager gave a form of another class.
template <class T>
std::unique_ptr<T> CreerFicheSkinnee(const TFabriqueComposant& AFabrique) {
  std::unique_ptr<TWinControl> fiche = CreerFicheSkinnee(AFabrique);
  if (dynamic_cast<T*>(fiche.get()) == nullptr) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(fiche.release()));
}

// Orders colour sets by name, case-sensitively in the user's locale.
struct TComparerJeuxCouleurs {
  static int Compare(const TJeuxCouleurs& AC1, const TJeuxCouleurs& AC2);
};

class TGestionSkin : public TObjetInterfacable, public IGestionSkin {
  DECLARE_CLASS(TGestionSkin, TObjetInterfacable)
  INTERFACES(TGestionSkin, TObjetInterfacable, IGestionSkin)

 public:
  // Without a multicast manager, the window colour notification is not heard.
  explicit TGestionSkin(TGestionnaireInvocateursMultiples* AGestionnaireInvocateurs = nullptr);
  ~TGestionSkin() override;
  // Calls InitialiserSkins, then subscribes to the window colour notification.
  void AfterConstruction() override;

  std::unique_ptr<TKvbsSkinData> CreerSkinDataCommun() override;
  void RechargerImages() override;
  TKvbsSkinData* GetSkinData(int ASkin) override;
  std::unique_ptr<TWinControl> CreerComposant(const TFabriqueComposant& AClasse, TWinControl* AOwner, int ASkin) override;
  std::unique_ptr<TWinControl> CreerFiche(const TFabriqueComposant& AClasseFiche) override;
  void AppliquerSkin(TWinControl* AComposant, int ASkin) override;
  void InitialiserCouleursMenu(TCouleursMenu& AMenu, int ASkin) override;
  void InitialiserCouleursMenuDegrade(TCouleursMenu& AMenu, int ASkin) override;
  TBitmap* ChercherImage(const std::u16string& ANom, int ASkin) override;
  TJeuxCouleurs GetJeuCouleursCourant(int ASkin) override;
  TKvbsSkinData* GetSkinDataParDefaut() override { return GetSkinData(1); }
  TJeuxCouleurs GetJeuCouleurs(int ASkin) override;
  void SetJeuCouleurs(int ASkin, const TJeuxCouleurs& AJeu) override;
  std::unique_ptr<TBitmap> CreerBitmapRecolore(const std::u16string& ANom, int ASkin, bool AChangeSeulementCouleursDuJeuDeCouleur) override;
  void AjouterImagesStandard(TKvbsSkinData* ASkinData) override;
  int NombreJeuxCouleurs() override { return int(FJeuxCouleurs.size()); }
  std::u16string GetNomJeuCouleurs(int APosition) override;
  bool ChercherJeuCouleurs(const std::u16string& ANom, TJeuxCouleurs& AJeu) override;
  TJeuxCouleurs GetJeuCouleursPredefini(int APosition) override;

 protected:
  // Creates the skins (SetSkinData); called once when the manager is constructed.
  virtual void InitialiserSkins() = 0;
  // Stores the skin at ANumero, after adding the standard pictures and giving it "Olive", its
  // reference set. A skin it replaces stays until the manager goes: controls may still use it.
  void SetSkinData(int ANumero, std::unique_ptr<TKvbsSkinData> ASkinData);

 private:
  void JeuCouleursFenetreChange(const TJeuxCouleurs& AJeuxCouleurs);
  // The skin of that number when it exists (none beyond the list).
  TKvbsSkinData* SkinExistant(int ASkin) const;

  std::vector<std::unique_ptr<TKvbsSkinData>> FSkins;
  std::vector<std::unique_ptr<TKvbsSkinData>> FSkinsRemplaces;
  std::vector<TJeuxCouleurs> FJeuxCouleurs;
  std::map<int, TJeuxCouleurs> FJeuxChoisis;
  TGestionnaireInvocateursMultiples* FGestionnaireInvocateurs;
  Ref<IInvocateurMultiple<TJeuCouleursFenetreChangeEvent>> FInvocateurFenetre;
};

// The manager of the tool modes: skin 0 in "Caramel", skin 1 in "Souris", both the common skin.
class TGestionSkinOutils : public TGestionSkin {
  DECLARE_CLASS(TGestionSkinOutils, TGestionSkin)

 public:
  using TGestionSkin::TGestionSkin;

 protected:
  void InitialiserSkins() override;
};
