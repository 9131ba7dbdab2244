#pragma once
// The display objects of the main window: a tree of work groups, tabs and displays, each level a
// TCollectionAffichage that owns its objects and keeps which one is current. The model knows no
// window: identifiers, texts, colours, visibility and enabled flags, and the activation protocol
// (every object of the chain is consulted top-down, then the old current objects are deactivated
// and the new ones activated). Main thread only.
#include <functional>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/graphique/Graphiques.h"

class TBitmap;
class TObjetAffichage;

// An ordered collection of display objects, which it owns (freed with it). Setting the current
// object is a plain store: no event.
class TCollectionAffichage {
 public:
  explicit TCollectionAffichage(TObject* AOwner);
  virtual ~TCollectionAffichage();
  TCollectionAffichage(const TCollectionAffichage&) = delete;
  TCollectionAffichage& operator=(const TCollectionAffichage&) = delete;

  TObject* Owner() const { return FOwner; }
  void SetOwner(TObject* AOwner) { FOwner = AOwner; }
  TObjetAffichage* ObjetAffichageCourant() const { return FObjetAffichageCourant; }
  void SetObjetAffichageCourant(TObjetAffichage* AObjet) { FObjetAffichageCourant = AObjet; }

  // -1 without adding when an object of the same ID (case ignored) is there: the caller keeps it.
  // Otherwise the collection takes it over at the end and answers its index.
  int Ajouter(TObjetAffichage* AObjetAffichage);
  // None when AIndex is past the end.
  TObjetAffichage* GetItemFromIndex(unsigned AIndex) const;
  // The first object whose ID, upper-cased, equals AID upper-cased; none otherwise.
  TObjetAffichage* GetItemFromID(const String& AID) const;
  int IndexOf(const TObjetAffichage* AObjetAffichage) const;
  int Nombre() const { return static_cast<int>(FList.size()); }
  int NombreVisibles() const;

 private:
  TObjetAffichage* FObjetAffichageCourant = nullptr;
  std::vector<TPossede<TObjetAffichage>> FList;
  TObject* FOwner;
};

class TObjetAffichage : public TObjetInterfacable {
  DECLARE_CLASS(TObjetAffichage, TObjetInterfacable)

 public:
  using TEvenementAvantActivation = std::function<void(TObjetAffichage* AObjetAffichage, bool AFromUserInterface, bool& AActivate)>;
  using TEvenementActivation = std::function<void(TObjetAffichage* AObjetAffichage, bool AFromUserInterface, bool AEstCible)>;
  using TEvenementDesactivation = std::function<void(TObjetAffichage* AObjetAffichage, bool AFromUserInterface)>;

  // Outside any collection.
  explicit TObjetAffichage(const String& AID);
  // Then added to ACollection when there is one (refused when its ID is taken: see Ajouter).
  TObjetAffichage(TCollectionAffichage* ACollection, const String& AID);
  ~TObjetAffichage() override;

  const String& ID() const { return FID; }
  // The texts, each bound to a resource string (read through the translations) or given as is.
  // All empty at first.
  String Libelle() const;
  String LibelleCourt() const;
  String Description() const;
  void SetLibelles(const TResourceString* ALibelle, const TResourceString* ALibelleCourt, const TResourceString* ADescription);
  void SetTextes(const String& ALibelle, const String& ALibelleCourt = String(), const String& ADescription = String());
  bool Visible = true;
  bool Actif() const { return FActif; }
  void SetActif(bool AValeur) { FActif = AValeur; }

  TCollectionAffichage* Collection() const { return FCollection; }
  // Its children (none for a leaf), owned.
  TCollectionAffichage* Enfants() const { return FEnfants.get(); }

  TEvenementAvantActivation OnAvantActivation;
  TEvenementActivation OnActivation;
  TEvenementDesactivation OnDesactivation;

  // Colours of its tab and of its pop-up menu, and the picture of its menu item.
  virtual TColor GetCouleurSelection() const { return 255; }
  virtual TColor GetCouleurFond() const { return clBtnFace; }
  virtual TColor GetCouleurSurbrillance() const { return clHighlight; }
  virtual TColor GetCouleurBordure() const { return clBlack; }
  virtual const TBitmap* GetBitmap() { return nullptr; }

  // -1 without collection.
  int IndexDansCollection() const;
  // Its index less the invisible objects before it; -1 without collection.
  int IndexVisible() const;
  bool EstCourant() const;
  // The owner of its collection when that is a display object.
  TObjetAffichage* GetParent() const;
  TObjetAffichage* GetRacine();
  // The ancestor just below the root on its path (itself under the root; none for the root).
  TObjetAffichage* GetAncetreSousRacine();

  // Consults the chain (the ancestors with AAvecParents, itself, its current descendants), then
  // switches it top-down; false, with nothing changed, when one object refuses.
  bool Activer(bool AAvecParents, bool AFromUserInterface);

 protected:
  void SetEnfants(std::unique_ptr<TCollectionAffichage> AEnfants) { FEnfants = std::move(AEnfants); }

 private:
  friend class TCollectionAffichage;
  friend class TSetupObjetAffichage;
  void Desactiver(bool AFromUserInterface);
  String FID;
  struct TTexte {
    const TResourceString* Chaine = nullptr;
    String Texte;
    String Lire() const { return Chaine != nullptr ? LoadResString(*Chaine) : Texte; }
  };
  TTexte FLibelle, FLibelleCourt, FDescription;
  bool FActif = true;
  TCollectionAffichage* FCollection = nullptr;
  std::unique_ptr<TCollectionAffichage> FEnfants;
};

class TSetupObjetAffichage {
 public:
  // Sets the flag only: nothing else is told.
  static void SetActif(TObjetAffichage* AObjetAffichage, bool AActif) { AObjetAffichage->FActif = AActif; }
};
