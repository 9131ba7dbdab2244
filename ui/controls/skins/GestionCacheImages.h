#pragma once
// The process-wide picture cache: every picture the interface loads by name, read once per
// graphic class, or made by an image treatment registered under its key; the text equivalents of
// some pictures, read by the lists' text captures; emptied when the language module changes (its
// pictures may come from that module). Pictures are handed out as shared references: one taken
// without copy stays drawable after the cache drops it (language change, colour-blind purge); the
// cache only ever lets go of its own reference. Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "ui/controls/skins/ImagesRessources.h"

class TChangementDeLangue;

// A graphic class, or none (read as the PNG class).
using TClasseGraphiqueOptionnelle = std::optional<TClasseGraphique>;
using TImagePartagee = std::shared_ptr<TBitmap>;

struct IGestionCacheImages : IInterface {
  DECLARE_IID(IGestionCacheImages, "{61D38BE1-8361-4210-A72C-F5B20F6DD396}")
  // The cached picture of that name and class; with ACopie a new copy of it, the caller's alone.
  virtual TImagePartagee GetImage(TClasseGraphiqueOptionnelle AClasse, const std::u16string& ANom, bool ACopie) = 0;
  // Registers a treatment under an image key (replacing one there); the cache owns it.
  virtual void AjouterTraitement(const std::u16string& ACle, std::unique_ptr<TTraitementImage> ATraitement) = 0;
  // "<class name>-#<name>".
  virtual std::u16string Cle(const std::u16string& ANom, TClasseGraphiqueOptionnelle AClasse) = 0;
  // Drops the cached pictures that have a colour-blind variant.
  virtual void PurgerImagesDaltoniennes() = 0;
};
DECLARE_OBTENIR(IGestionCacheImages)

struct IFournisseurTexteRemplacementImage : IInterface {
  DECLARE_IID(IFournisseurTexteRemplacementImage, "{B268A32E-2232-4E78-A41A-84C91F311B9D}")
  // The text of a picture the cache handed out under a key that had a text when it was cached;
  // empty for any other picture.
  virtual std::u16string TexteRemplacement(const TBitmap* AGraphic) = 0;
  virtual void AjouterTexteRemplacement(const std::u16string& ATexte, const std::u16string& ANom,
                                        TClasseGraphiqueOptionnelle AClasse) = 0;
};

// The class name of a graphic class as the image keys write it ("TKvPngImage" for none).
std::u16string NomClasseGraphique(TClasseGraphiqueOptionnelle AClasse);

class TNotifiableGestionCacheImages;

class TGestionCacheImages : public TObjetInterfacable, public IGestionCacheImages, public IFournisseurTexteRemplacementImage {
  DECLARE_CLASS(TGestionCacheImages, TObjetInterfacable)
  INTERFACES(TGestionCacheImages, TObjetInterfacable, IGestionCacheImages, IFournisseurTexteRemplacementImage)

 public:
  // Listens to the changes of ALangue (the process's by default) while it lives.
  explicit TGestionCacheImages(TChangementDeLangue* ALangue = nullptr);

  TImagePartagee GetImage(TClasseGraphiqueOptionnelle AClasse, const std::u16string& ANom, bool ACopie) override;
  void AjouterTraitement(const std::u16string& ACle, std::unique_ptr<TTraitementImage> ATraitement) override;
  std::u16string Cle(const std::u16string& ANom, TClasseGraphiqueOptionnelle AClasse) override;
  void PurgerImagesDaltoniennes() override;
  std::u16string TexteRemplacement(const TBitmap* AGraphic) override;
  void AjouterTexteRemplacement(const std::u16string& ATexte, const std::u16string& ANom,
                                TClasseGraphiqueOptionnelle AClasse) override;

 protected:
  ~TGestionCacheImages() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  friend class TNotifiableGestionCacheImages;
  struct TEntree {
    TClasseGraphique Classe;
    std::u16string Nom;
    TImagePartagee Image;
  };
  // Drops every picture (the language module changed).
  void Vider();
  void Oublier(std::map<std::u16string, TEntree>::iterator AEntree);

  std::map<std::u16string, TEntree> FImages;
  std::map<std::u16string, std::unique_ptr<TTraitementImage>> FTraitements;
  std::map<std::u16string, std::u16string> FTextesRemplacement;
  // Only the pictures whose key had a text when they were cached.
  std::map<const TBitmap*, std::u16string> FCleParImage;
  TChangementDeLangue* FLangue;
  std::unique_ptr<TNotifiableGestionCacheImages> FNotifiable;
};

// GetImage of the published cache (raises the locator's error when none is published).
TImagePartagee ObtenirImageCache(const std::u16string& ANom, TClasseGraphiqueOptionnelle AClasse, bool ACopie);
