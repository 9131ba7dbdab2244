/*
 * Keeps loaded pictures under a key made of class and name, and makes a missing one on demand, by
 * a registered treatment if there is one, otherwise from the resources. A second map leads from
 * the address of a picture back to its key, so that its text can be found from the picture alone.
 * Both maps must be changed together. Treatments and texts survive an emptying, so dropped
 * pictures can be made again at the next request.
 */
#include "ui/controls/skins/GestionCacheImages.h"

#include "application/traduction/ChangementDeLangue.h"

// Both notifications of a language change empty the pictures; the module is never refused.
class TNotifiableGestionCacheImages : public INotifiableChangementDeLangue {
 public:
  explicit TNotifiableGestionCacheImages(TGestionCacheImages& ACache) : FCache(ACache) {}
  bool AvantChangementDeModule(const TModuleDeRessources&) override {
    FCache.Vider();
    return true;
  }
  // Drops what was loaded between the two notifications.
  void ApresChangementDeModule(const TModuleDeRessources&) override { FCache.Vider(); }

 private:
  TGestionCacheImages& FCache;
};

std::u16string NomClasseGraphique(TClasseGraphiqueOptionnelle AClasse) {
  switch (AClasse.value_or(TClasseGraphique::Png)) {
    case TClasseGraphique::Bitmap:
      return u"TBitmap";
    case TClasseGraphique::Icone:
      return u"TIcon";
    case TClasseGraphique::Png:
      return u"TKvPngImage";
    case TClasseGraphique::Jpeg:
      return u"TJPEGImage";
    case TClasseGraphique::Autre:
      break;
  }
  return u"TGraphic";
}

TGestionCacheImages::TGestionCacheImages(TChangementDeLangue* ALangue)
    : TObjetInterfacable(true),
      FLangue(ALangue != nullptr ? ALangue : &TChangementDeLangue::Instance()),
      FNotifiable(std::make_unique<TNotifiableGestionCacheImages>(*this)) {
  // The language object receives a bare pointer, which the destructor withdraws; that object must
  // therefore outlive the cache.
  FLangue->AjouterNotifiable(FNotifiable.get());
  AjouterTexteRemplacement(u"X", u"CocheVerte", TClasseGraphique::Png);
  AjouterTexteRemplacement(u"(X)", u"CocheGrise", TClasseGraphique::Png);
  AjouterTexteRemplacement(u"X", u"CocheCroixRouge", TClasseGraphique::Png);
  AjouterTexteRemplacement(u"(X)", u"CocheCroixGrise", TClasseGraphique::Png);
}

TGestionCacheImages::~TGestionCacheImages() { FLangue->EnleverNotifiable(FNotifiable.get()); }

// No class and the PNG class give the same key: CocheVerte becomes "TKvPngImage-#CocheVerte" in
// both cases.
std::u16string TGestionCacheImages::Cle(const std::u16string& ANom, TClasseGraphiqueOptionnelle AClasse) {
  return NomClasseGraphique(AClasse) + u"-#" + ANom;
}

TImagePartagee TGestionCacheImages::GetImage(TClasseGraphiqueOptionnelle AClasse, const std::u16string& ANom, bool ACopie) {
  const TClasseGraphique classe = AClasse.value_or(TClasseGraphique::Png);
  const std::u16string cle = Cle(ANom, classe);
  auto it = FImages.find(cle);
  if (it == FImages.end()) {
    TImagePartagee image;
    // Treatments are consulted only on a miss, so one registered after its picture was cached has
    // no effect until that picture is dropped.
    if (auto t = FTraitements.find(cle); t != FTraitements.end()) image = t->second->Traitement();
    // A treatment that made nothing leaves the resource picture.
    if (!image) image = std::make_shared<TBitmap>(ChargerImageRessource(classe, ANom));
    it = FImages.insert_or_assign(cle, TEntree{classe, ANom, std::move(image)}).first;
    // Decided once, at caching time: a text added later is not found for this picture until it is
    // dropped and loaded again.
    if (FTextesRemplacement.count(cle) != 0) FCleParImage[it->second.Image.get()] = cle;
  }
  // The copy has its own address, unknown to FCleParImage, so TexteRemplacement returns an empty
  // text for it.
  if (ACopie) return std::make_shared<TBitmap>(*it->second.Image);
  return it->second.Image;
}

void TGestionCacheImages::AjouterTraitement(const std::u16string& ACle, std::unique_ptr<TTraitementImage> ATraitement) {
  FTraitements[ACle] = std::move(ATraitement);
}

void TGestionCacheImages::Oublier(std::map<std::u16string, TEntree>::iterator AEntree) {
  // Must come first: the address is read from the entry about to go. Left behind, it could later
  // belong to another bitmap, which would then inherit this text.
  FCleParImage.erase(AEntree->second.Image.get());
  FImages.erase(AEntree);
}

void TGestionCacheImages::PurgerImagesDaltoniennes() {
  for (auto it = FImages.begin(); it != FImages.end();) {
    // The next position is taken before Oublier, which invalidates the iterator of the erased
    // entry alone.
    auto suivant = std::next(it);
    if (ImageDaltonienEnregistree(it->second.Classe, it->second.Nom)) Oublier(it);
    it = suivant;
  }
}

void TGestionCacheImages::Vider() {
  FCleParImage.clear();
  FImages.clear();
}

std::u16string TGestionCacheImages::TexteRemplacement(const TBitmap* AGraphic) {
  // The pointer is only compared, never followed, so a null or already destroyed picture can be
  // asked about.
  auto it = FCleParImage.find(AGraphic);
  if (it == FCleParImage.end()) return {};
  auto texte = FTextesRemplacement.find(it->second);
  return texte == FTextesRemplacement.end() ? std::u16string() : texte->second;
}

void TGestionCacheImages::AjouterTexteRemplacement(const std::u16string& ATexte, const std::u16string& ANom,
                                                   TClasseGraphiqueOptionnelle AClasse) {
  FTextesRemplacement[Cle(ANom, AClasse)] = ATexte;
}

TImagePartagee ObtenirImageCache(const std::u16string& ANom, TClasseGraphiqueOptionnelle AClasse, bool ACopie) {
  return ObtenirIGestionCacheImages()->GetImage(AClasse, ANom, ACopie);
}
