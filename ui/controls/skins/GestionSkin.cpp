/*
 * Owns the numbered skins and the list of colour sets, and links both to the controls. Skins are
 * installed first, each with the standard pictures and the reference colours, and then receive
 * their chosen set. Controls get a plain pointer to a skin, which stays owned here. A skin has two
 * colour records: the set chosen through SetJeuCouleurs, and the one it currently shows, which a
 * window colour change can alter alone. Methods that go through SkinExistant tolerate a missing
 * skin, while those that use GetSkinData raise for a number outside the list.
 */
#include "ui/controls/skins/GestionSkin.h"

#include <algorithm>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/Control.h"
#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/ImagesNommees.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/controls/skins/Skinnable.h"

namespace {
const char16_t* const KNomSkinCommun = u"SKIN_COMMUN";
}  // namespace

int TComparerJeuxCouleurs::Compare(const TJeuxCouleurs& AC1, const TJeuxCouleurs& AC2) { return AnsiCompareStr(AC1.Nom, AC2.Nom); }

TGestionSkin::TGestionSkin(TGestionnaireInvocateursMultiples* AGestionnaireInvocateurs)
    : TObjetInterfacable(true), FJeuxCouleurs(JeuxCouleursPredefinis()), FGestionnaireInvocateurs(AGestionnaireInvocateurs) {
  // The positions taken by GetNomJeuCouleurs and GetJeuCouleursPredefini are places in this sorted
  // list, not the numbers JeuCouleursPredefini takes. Sets of equal name keep their predefined
  // order.
  std::stable_sort(FJeuxCouleurs.begin(), FJeuxCouleurs.end(),
                   [](const TJeuxCouleurs& A, const TJeuxCouleurs& B) { return TComparerJeuxCouleurs::Compare(A, B) < 0; });
}

void TGestionSkin::AfterConstruction() {
  inherited::AfterConstruction();
  // Done before subscribing, so that a colour change is not received while the skins are still
  // being set up.
  InitialiserSkins();
  if (FGestionnaireInvocateurs != nullptr) {
    FInvocateurFenetre = FGestionnaireInvocateurs->GetInvocateur<TJeuCouleursFenetreChangeEvent>();
    FInvocateurFenetre->AjouterAbonne(TJeuCouleursFenetreChangeEvent::De<&TGestionSkin::JeuCouleursFenetreChange>(this));
  }
}

TGestionSkin::~TGestionSkin() {
  // Empty when no invoker manager was given, since nothing was subscribed then. The same method
  // and object as in AfterConstruction must be named to remove the subscription.
  if (FInvocateurFenetre)
    FInvocateurFenetre->RetirerAbonne(TJeuCouleursFenetreChangeEvent::De<&TGestionSkin::JeuCouleursFenetreChange>(this));
}

// Touches skin 1 only. Afterwards GetJeuCouleursCourant(1) follows the new colours, while
// GetJeuCouleurs(1) still returns the chosen set.
void TGestionSkin::JeuCouleursFenetreChange(const TJeuxCouleurs& AJeuxCouleurs) {
  // The chosen sets stay as SetJeuCouleurs left them.
  if (TKvbsSkinData* skin = SkinExistant(1)) skin->SetSkinJeuxCouleurs(AJeuxCouleurs);
}

// Reads the resource afresh at each call, so two skins built from it are separate objects and can
// carry different colours.
std::unique_ptr<TKvbsSkinData> TGestionSkin::CreerSkinDataCommun() {
  auto skin = std::make_unique<TKvbsSkinData>();
  skin->LoadFromCompressedStream(TRessources::Instance().Lire("RCDATA", KNomSkinCommun));
  skin->EnableSkinEffects = false;
  return skin;
}

void TGestionSkin::RechargerImages() {
  for (auto& skin : FSkins)
    if (skin) skin->RechargerImages();
}

// Null both for a number outside the list and for a place that was never filled.
TKvbsSkinData* TGestionSkin::SkinExistant(int ASkin) const {
  return ASkin >= 0 && ASkin < int(FSkins.size()) ? FSkins[size_t(ASkin)].get() : nullptr;
}

// Raises outside the list, but may still return null for a place left empty by SetSkinData;
// callers that use the skin have to test for it.
TKvbsSkinData* TGestionSkin::GetSkinData(int ASkin) {
  if (ASkin < 0 || ASkin >= int(FSkins.size()))
    throw EArgumentOutOfRangeException(u"Index de skin hors limites (%d)", {ASkin});
  return FSkins[size_t(ASkin)].get();
}

// The component is already owned when the skin is applied, so it is destroyed if AppliquerSkin
// raises.
std::unique_ptr<TWinControl> TGestionSkin::CreerComposant(const TFabriqueComposant& AClasse, TWinControl* AOwner, int ASkin) {
  std::unique_ptr<TWinControl> composant = AClasse(AOwner);
  AppliquerSkin(composant.get(), ASkin);
  return composant;
}

// Forms have no owner and take skin 1, the one that follows the window colours.
std::unique_ptr<TWinControl> TGestionSkin::CreerFiche(const TFabriqueComposant& AClasseFiche) { return CreerComposant(AClasseFiche, nullptr, 1); }

std::unique_ptr<TWinControl> CreerFicheSkinnee(const TFabriqueComposant& AFabrique) {
  Ref<IGestionSkin> gestion;
  // Without a published skin manager the form is still created, only without a skin.
  if (TSingletonDictionnaireExtensions::TryGetParTypeInfo<IGestionSkin>(gestion) && gestion)
    return gestion->CreerFiche(AFabrique);
  return AFabrique(nullptr);
}

// The component must be skinnable, otherwise a cast error is raised before the skin number is
// looked at.
void TGestionSkin::AppliquerSkin(TWinControl* AComposant, int ASkin) {
  ISkinnable* skinnable = SkinnableDe(AComposant);
  if (skinnable == nullptr) RaiseIntfCastError(ISkinnable::iid);
  skinnable->SetKvSkinData(GetSkinData(ASkin));
}

void TGestionSkin::InitialiserCouleursMenu(TCouleursMenu& AMenu, int ASkin) {
  TKvbsSkinData* skin = SkinExistant(ASkin);
  // The menu keeps the colours it had when the skin does not exist.
  if (skin == nullptr) return;
  const TJeuxCouleurs& jeu = skin->SkinJeuxCouleurs();
  AMenu.Degrade = false;
  AMenu.Color = AMenu.BarColor = jeu.CouleurClaire;
  AMenu.SelectedColor = jeu.CouleurFoncee;
  AMenu.SelectedBorderColor = jeu.CouleurMoyen1;
  AMenu.SeparatorColor = jeu.CouleurFoncee;
}

// Gives the same flat colours as the plain version, with Degrade set to false.
void TGestionSkin::InitialiserCouleursMenuDegrade(TCouleursMenu& AMenu, int ASkin) { InitialiserCouleursMenu(AMenu, ASkin); }

TBitmap* TGestionSkin::ChercherImage(const std::u16string& ANom, int ASkin) {
  TKvbsSkinData* skin = SkinExistant(ASkin);
  return skin ? skin->ChercherImage(ANom) : nullptr;
}

// An empty place gives a default set, whereas a number outside the list raises.
TJeuxCouleurs TGestionSkin::GetJeuCouleursCourant(int ASkin) {
  TKvbsSkinData* skin = GetSkinData(ASkin);
  return skin ? skin->SkinJeuxCouleurs() : TJeuxCouleurs();
}

// Knows only sets recorded by SetJeuCouleurs and raises for any other number, even if a skin is
// installed there.
TJeuxCouleurs TGestionSkin::GetJeuCouleurs(int ASkin) {
  auto it = FJeuxChoisis.find(ASkin);
  if (it == FJeuxChoisis.end()) throw EListError(u"Élément non trouvé");
  return it->second;
}

// The skin has to be installed beforehand: GetSkinData raises for a number past the end of the
// list.
void TGestionSkin::SetJeuCouleurs(int ASkin, const TJeuxCouleurs& AJeu) {
  FJeuxChoisis[ASkin] = AJeu;
  if (TKvbsSkinData* skin = GetSkinData(ASkin)) skin->SetSkinJeuxCouleurs(AJeu);
}

std::unique_ptr<TBitmap> TGestionSkin::CreerBitmapRecolore(const std::u16string& ANom, int ASkin, bool AChangeSeulementCouleursDuJeuDeCouleur) {
  auto image = std::make_unique<TBitmap>(ChargerImageRessource(TClasseGraphique::Bitmap, ANom));
  // The reference set is passed as the source colours, the same set SetSkinData gives to a new
  // skin. If the place is empty, the picture is returned as loaded.
  if (TKvbsSkinData* skin = GetSkinData(ASkin))
    skin->ChangerCouleursImages(*image, JeuCouleursPredefini(KJeuCouleursReference), nullptr, AChangeSeulementCouleursDuJeuDeCouleur);
  return image;
}

void TGestionSkin::AjouterImagesStandard(TKvbsSkinData* ASkinData) {
  for (const std::u16string& nom : NomsImagesStandard())
    ASkinData->AjouterImage(std::make_unique<TBitmap>(ChargerImageRessource(TClasseGraphique::Bitmap, nom)), nom, false);
}

std::u16string TGestionSkin::GetNomJeuCouleurs(int APosition) {
  return APosition >= 0 && APosition < NombreJeuxCouleurs() ? FJeuxCouleurs[size_t(APosition)].Nom : std::u16string();
}

// Case is ignored and the first match in sorted order wins. AJeu is left untouched when nothing
// matches.
bool TGestionSkin::ChercherJeuCouleurs(const std::u16string& ANom, TJeuxCouleurs& AJeu) {
  for (const TJeuxCouleurs& jeu : FJeuxCouleurs)
    if (AnsiCompareText(jeu.Nom, ANom) == 0) {
      AJeu = jeu;
      return true;
    }
  return false;
}

TJeuxCouleurs TGestionSkin::GetJeuCouleursPredefini(int APosition) {
  if (APosition >= 0 && APosition < NombreJeuxCouleurs()) return FJeuxCouleurs[size_t(APosition)];
  // A position outside the list falls back on a predefined set instead of raising, unlike
  // GetNomJeuCouleurs, which returns an empty name.
  return JeuCouleursPredefini(KPremierJeuCouleursPredefini);
}

// ASkinData must not be null, as it is used before being stored.
void TGestionSkin::SetSkinData(int ANumero, std::unique_ptr<TKvbsSkinData> ASkinData) {
  if (ANumero < 0) throw EArgumentOutOfRangeException(u"Index de skin hors limites (%d)", {ANumero});
  AjouterImagesStandard(ASkinData.get());
  ASkinData->SetSkinJeuxCouleurs(JeuCouleursPredefini(KJeuCouleursReference));
  // Places skipped on the way stay null: installing number 3 in an empty list leaves 0, 1 and 2
  // empty.
  if (ANumero >= int(FSkins.size())) FSkins.resize(size_t(ANumero) + 1);
  // The replaced skin is kept alive, because controls skinned earlier were given its plain
  // pointer.
  if (FSkins[size_t(ANumero)]) FSkinsRemplaces.push_back(std::move(FSkins[size_t(ANumero)]));
  FSkins[size_t(ANumero)] = std::move(ASkinData);
}

// Both skins come before the colour choices, since SetJeuCouleurs needs them in the list. The
// choices then replace the reference colours set by SetSkinData.
void TGestionSkinOutils::InitialiserSkins() {
  SetSkinData(0, CreerSkinDataCommun());
  SetSkinData(1, CreerSkinDataCommun());
  SetJeuCouleurs(0, JeuCouleursPredefini(jpCaramel));
  SetJeuCouleurs(1, JeuCouleursPredefini(jpSouris));
}
