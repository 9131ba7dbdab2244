#pragma once
// "PARAMBASE": the datum to which changes of the base's named parameters are addressed ("MP"
// commands). It has no content in the base file; it keeps a table from parameter-group name to
// the group's handler, which receives the operation and the parameters of each command for it.
#include <map>

#include "store/modele/DictionnaireParametres.h"
#include "store/netbase/NetDonnee.h"

constexpr const char16_t* kNomNetDonneeParametresBase = u"PARAMBASE";

// The handler of one parameter group: applies the change of a received "MP" command. The
// operation code is the handler's own.
struct IGestionnaireGroupeParametresBase : IInterface {
  DECLARE_IID(IGestionnaireGroupeParametresBase, "{8C2F4E71-9A3D-4B06-B5E8-1D7F60C2A94B}")
  virtual void AppliquerModificationParametres(Integer AOperation, const TDictionnaireParametres& AParametres) = 0;
};

class TNetDonneeParametresBase : public TNetDonneeSansContenu {
  DECLARE_CLASS(TNetDonneeParametresBase, TNetDonneeSansContenu)

 public:
  explicit TNetDonneeParametresBase(TObject* ABase) : TNetDonneeSansContenu(ABase, kNomNetDonneeParametresBase) {}

  // The handler of a group; it replaces the one registered under that name (none removes it).
  void DeclarerGroupe(const String& ANom, const Ref<IGestionnaireGroupeParametresBase>& AGestionnaire);
  void RetirerGroupe(const String& ANom) { FGroupes.erase(ANom); }
  // The handler of a group; none when the group is not registered.
  Ref<IGestionnaireGroupeParametresBase> GetGroupe(const String& ANom) const;

  // Hands an "MP" command to the handler of its group; a group without handler is ignored. A
  // command of another kind, or a handler's exception, becomes the error.
  void AppliquerCommande(ICommandeModification* ACommande, Ref<IErreur>& AErreur) override;

 private:
  std::map<String, Ref<IGestionnaireGroupeParametresBase>> FGroupes;
};
