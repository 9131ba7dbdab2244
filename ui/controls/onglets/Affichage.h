#pragma once
// A display of a tab (one screen of it), with the picture of its button: six square state images
// side by side (as the flat picture buttons take them), the fifth of which makes the bitmap of its
// menu item. TAffichages is the collection of the displays of a tab. Main thread only.
#include <memory>

#include "platform/vcl/graphique/Bitmap.h"
#include "ui/controls/onglets/ObjetAffichage.h"

class TAffichage;

class TAffichages : public TCollectionAffichage {
 public:
  using TCollectionAffichage::TCollectionAffichage;
  TAffichage* GetItemFromIndex(unsigned AIndex) const;
  TAffichage* GetItemFromID(const String& AID) const;
  TAffichage* AffichageCourant() const;
  void SetAffichageCourant(TAffichage* AAffichage);
};

class TAffichage : public TObjetAffichage {
  DECLARE_CLASS(TAffichage, TObjetAffichage)

 public:
  TAffichage(TCollectionAffichage* ACollection, const String& AID) : TAffichage(ACollection, AID, true) {}
  ~TAffichage() override;

  // The picture (none at first when the display does not own its pictures).
  const TBitmap* Image() const { return FImage; }
  // A display that owns its picture has an empty one of its own to fill.
  TBitmap* ImagePropre() const { return FImagePropre.get(); }
  bool PossedeImage() const { return FImagePropre != nullptr; }
  // Frees the previous picture when owned, then keeps AImage without owning it; the bitmap is
  // made again from the new picture.
  void SetImage(const TBitmap* AImage);
  bool Transparent = true;
  TColor CouleurTransparente = clFuchsia;

  // Its root's selection colour when the root is a work group, else 0.
  TColor GetCouleurSelection() const override;
  // The fifth state image: a square of the picture's height, transparent in magenta (and where
  // the picture's alpha is 0); none without a picture. Made once and kept.
  const TBitmap* GetBitmap() override;

 protected:
  // APossedeImage: whether the display owns its picture (the tab's cache lends them otherwise).
  TAffichage(TCollectionAffichage* ACollection, const String& AID, bool APossedeImage);

 private:
  std::unique_ptr<TBitmap> FImagePropre;
  const TBitmap* FImage = nullptr;
  std::unique_ptr<TBitmap> FBitmap;
};
