/*
 * Gives new tabs and displays their before-activation handler, found through their root when they
 * are built, and caches a tab's pictures by name.
 */
#include "ui/controls/onglets/KvOnglet.h"

#include "platform/vcl/controles/Control.h"
#include "ui/controls/onglets/GroupeDeTravail.h"
#include "ui/controls/skins/ImagesRessources.h"

// An object without a work group above it, or that is itself the root, gets no handler. Under a
// groups' collection the handler calls that collection at each activation, so the collection must
// outlive it; otherwise the group's handler is taken as it stands now.
TObjetAffichage::TEvenementAvantActivation GestionnaireAvantActivationRacine(TObjetAffichage* AObjet) {
  TObjetAffichage* racine = AObjet->GetRacine();
  auto* groupe = dynamic_cast<TGroupeDeTravail*>(racine);
  if (groupe == nullptr || groupe == AObjet) return nullptr;
  if (auto* groupes = dynamic_cast<TGroupesDeTravail*>(groupe->Collection()))
    return [groupes](TObjetAffichage* AObjetAffichage, bool AFromUserInterface, bool& AActivate) {
      groupes->AvantActivation(AObjetAffichage, AFromUserInterface, AActivate);
    };
  return groupe->OnAvantActivation;
}

TKvOnglet::TKvOnglet(TCollectionAffichage* ACollection, const String& AID) : TOnglet(ACollection, AID) {
  OnAvantActivation = GestionnaireAvantActivationRacine(this);
}

TKvOnglet::~TKvOnglet() = default;

// The lookup creates an empty entry, filled on first use; if loading throws, it stays empty and
// the next call tries again.
const TBitmap* TKvOnglet::ChargerImage(const String& AName) {
  auto& image = FImages[AName];
  if (image == nullptr) image = std::make_unique<TBitmap>(ChargerImageRessource(TClasseGraphique::Png, AName));
  return image.get();
}

TKvAffichage::TKvAffichage(TCollectionAffichage* ACollection, const String& AID) : TAffichageCommun(ACollection, AID, false) {
  OnAvantActivation = GestionnaireAvantActivationRacine(this);
}

std::unique_ptr<TWinControl> TKvAffichage::CreerFiche(TWinControl* AOwner, const TClasseFiche& AClasseFiche) {
  return AClasseFiche ? AClasseFiche(AOwner) : nullptr;
}
