// The three levels of the display tree: work groups, tabs and displays.
#include <algorithm>

#include "ui/controls/onglets/Affichage.h"
#include "ui/controls/onglets/GroupeDeTravail.h"
#include "ui/controls/onglets/Onglet.h"

// The collection takes this group as its owner, which is where GetParent looks: with another owner
// the tabs would find no group and fall back to the fixed colours.
TGroupeDeTravail::TGroupeDeTravail(const String& AID) : TObjetAffichage(AID) { SetEnfants(std::make_unique<TOnglets>(this)); }

TGroupeDeTravail::TGroupeDeTravail(TCollectionAffichage* ACollection, const String& AID) : TObjetAffichage(ACollection, AID) {
  SetEnfants(std::make_unique<TOnglets>(this));
}

// The cast is unchecked. It holds because both constructors install a TOnglets, so the children
// must not be replaced by another kind of collection.
TOnglets* TGroupeDeTravail::Onglets() const { return static_cast<TOnglets*>(Enfants()); }

TOnglet* TOnglets::GetItemFromID(const String& AID) const { return dynamic_cast<TOnglet*>(TCollectionAffichage::GetItemFromID(AID)); }
TOnglet* TOnglets::GetItemFromIndex(unsigned AIndex) const {
  return dynamic_cast<TOnglet*>(TCollectionAffichage::GetItemFromIndex(AIndex));
}
TOnglet* TOnglets::OngletCourant() const { return dynamic_cast<TOnglet*>(ObjetAffichageCourant()); }
void TOnglets::SetOngletCourant(TOnglet* AOnglet) { SetObjetAffichageCourant(AOnglet); }

TOnglet::TOnglet(TCollectionAffichage* ACollection, const String& AID) : TObjetAffichage(ACollection, AID) {
  SetEnfants(std::make_unique<TAffichages>(this));
}

// Also none for a tab whose ID the collection refused, since its Collection() is then not set.
TGroupeDeTravail* TOnglet::GetGroupeDeTravail() const {
  return Collection() != nullptr ? dynamic_cast<TGroupeDeTravail*>(Collection()->Owner()) : nullptr;
}

TAffichages* TOnglet::GetAffichages() const { return static_cast<TAffichages*>(Enfants()); }

namespace {

// Read again from the group for each colour asked, with nothing kept in the tab, so a change of
// the group's set needs no notice here. AGroupe must not be null.
TJeuxCouleurs JeuDe(const TGroupeDeTravail* AGroupe) {
  TJeuxCouleurs jeu;
  AGroupe->GetJeuxCouleurs(jeu);
  return jeu;
}

}  // namespace

TColor TOnglet::GetCouleurSelection() const {
  const TGroupeDeTravail* groupe = GetGroupeDeTravail();
  return groupe != nullptr ? JeuDe(groupe).CouleurSombre : 0;
}
TColor TOnglet::GetCouleurFond() const {
  const TGroupeDeTravail* groupe = GetGroupeDeTravail();
  return groupe != nullptr ? JeuDe(groupe).CouleurClaire : clBtnFace;
}
TColor TOnglet::GetCouleurSurbrillance() const {
  const TGroupeDeTravail* groupe = GetGroupeDeTravail();
  return groupe != nullptr ? JeuDe(groupe).CouleurFoncee : clHighlight;
}
TColor TOnglet::GetCouleurBordure() const {
  const TGroupeDeTravail* groupe = GetGroupeDeTravail();
  return groupe != nullptr ? JeuDe(groupe).CouleurLight : clHighlight;
}

TAffichage* TAffichages::GetItemFromIndex(unsigned AIndex) const {
  return dynamic_cast<TAffichage*>(TCollectionAffichage::GetItemFromIndex(AIndex));
}
TAffichage* TAffichages::GetItemFromID(const String& AID) const {
  return dynamic_cast<TAffichage*>(TCollectionAffichage::GetItemFromID(AID));
}
TAffichage* TAffichages::AffichageCourant() const { return dynamic_cast<TAffichage*>(ObjetAffichageCourant()); }
void TAffichages::SetAffichageCourant(TAffichage* AAffichage) { SetObjetAffichageCourant(AAffichage); }

TAffichage::TAffichage(TCollectionAffichage* ACollection, const String& AID, bool APossedeImage) : TObjetAffichage(ACollection, AID) {
  if (APossedeImage) {
    FImagePropre = std::make_unique<TBitmap>();
    FImage = FImagePropre.get();
  }
}

TAffichage::~TAffichage() = default;

// AImage is kept as a plain pointer and must stay alive while the display uses it. The cut-out
// copy is dropped too, so a pointer obtained earlier from GetBitmap is no longer valid.
void TAffichage::SetImage(const TBitmap* AImage) {
  FImagePropre.reset();
  FImage = AImage;
  FBitmap.reset();
}

// Answers 0 unless the root is a group. The type test also stops a display that is its own root
// from calling itself without end.
TColor TAffichage::GetCouleurSelection() const {
  TObjetAffichage* racine = const_cast<TAffichage*>(this)->GetRacine();
  return dynamic_cast<TGroupeDeTravail*>(racine) != nullptr ? racine->GetCouleurSelection() : 0;
}

// Cuts the fifth square out of a row of squares as high as the picture, once, then answers the
// kept copy: pixels changed in the picture later show only after SetImage. An empty picture
// answers none and keeps nothing, so it is looked at again next time.
const TBitmap* TAffichage::GetBitmap() {
  if (FBitmap != nullptr) return FBitmap.get();
  if (FImage == nullptr || FImage->Empty()) return nullptr;
  const int cote = FImage->Height();
  auto bitmap = std::make_unique<TBitmap>(cote, cote);
  bitmap->Transparent = true;
  bitmap->TransparentColor = clFuchsia;
  const bool alpha = FImage->AlphaFormat();
  // With a height of 16 the columns 64 to 79 are taken; if the picture is 70 wide, only the first
  // 6 are copied.
  const int debut = 4 * cote;
  for (int y = 0; y < cote; ++y) {
    TypeCouleurRGB* ligne = bitmap->ScanLine(y);
    const TypeCouleurRGB* source = FImage->ScanLine(y);
    for (int x = 0; x < cote; ++x) {
      // A picture narrower than its five first states leaves the rest transparent.
      const int xs = debut + x;
      // The width is tested first so that the source is not read past the end of its row. Fully
      // transparent pixels take the key colour.
      if (xs >= FImage->Width() || (alpha && source[xs].Reserved == 0)) {
        ligne[x] = TypeCouleurRGB{0xFF, 0x00, 0xFF, 0xFF};
        continue;
      }
      ligne[x] = source[xs];
      // A partly transparent pixel becomes solid: only the key colour marks transparency in the
      // copy.
      ligne[x].Reserved = 0xFF;
    }
  }
  FBitmap = std::move(bitmap);
  return FBitmap.get();
}
