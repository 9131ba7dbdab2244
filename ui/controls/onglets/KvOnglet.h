#pragma once
// The tabs and displays of the main window: TKvOnglet keeps the pictures its displays borrow
// (read once by name from the resource module); TKvAffichage borrows its picture and creates the
// frame of its screen; TAffichageSV records the frame's class. Both take, when built, the
// before-activation handler of their root group (that of the groups' collection when the root
// belongs to one). IActualisable: the frames and the journal refresh through it. Main thread only.
#include <functional>
#include <map>
#include <memory>

#include "foundation/objets/Interface.h"
#include "ui/controls/onglets/Affichage.h"
#include "ui/controls/onglets/Onglet.h"

class TWinControl;

// Refreshes its implementer.
struct IActualisable : IInterface {
  DECLARE_IID(IActualisable, "{4A9C3747-3532-4017-B1C4-A976183B9E78}")
  virtual void Actualiser() = 0;
};

namespace SupAffichageSV {
// The refresh of the frames shown in displays.
struct IActualisable : IInterface {
  DECLARE_IID(IActualisable, "{F3076B9D-4678-4094-BD29-BD8D54B30AF7}")
  virtual void Actualiser() = 0;
};
}  // namespace SupAffichageSV

// The before-activation handler a new tab or display of that root takes.
TObjetAffichage::TEvenementAvantActivation GestionnaireAvantActivationRacine(TObjetAffichage* AObjet);

class TKvOnglet : public TOnglet {
  DECLARE_CLASS(TKvOnglet, TOnglet)

 public:
  TKvOnglet(TCollectionAffichage* ACollection, const String& AID);
  ~TKvOnglet() override;
  // The picture cached under AName, else the PNG resource AName read, cached and answered: the
  // same picture on every later call, owned by the tab.
  const TBitmap* ChargerImage(const String& AName);

 private:
  std::map<String, std::unique_ptr<TBitmap>> FImages;
};

class TAffichageCommun : public TAffichage {
  DECLARE_CLASS(TAffichageCommun, TAffichage)

 public:
  using TAffichage::TAffichage;
};

// Makes the frame of a display, with its owner.
using TClasseFiche = std::function<std::unique_ptr<TWinControl>(TWinControl* AOwner)>;

class TKvAffichage : public TAffichageCommun {
  DECLARE_CLASS(TKvAffichage, TAffichageCommun)

 public:
  // Does not own its picture: the tab's cache lends it.
  TKvAffichage(TCollectionAffichage* ACollection, const String& AID);
  // A new frame of AClasseFiche with owner AOwner; none without a class.
  virtual std::unique_ptr<TWinControl> CreerFiche(TWinControl* AOwner, const TClasseFiche& AClasseFiche);
};

class TAffichageSV : public TKvAffichage {
  DECLARE_CLASS(TAffichageSV, TKvAffichage)

 public:
  using TKvAffichage::TKvAffichage;
  void SetClasseFiche(TClasseFiche AClasse) { FClasseFiche = std::move(AClasse); }
  const TClasseFiche& ClasseFiche() const { return FClasseFiche; }

 private:
  TClasseFiche FClasseFiche;
};
