#pragma once
// "MP": a change of a group of the base's named parameters, addressed to the "PARAMBASE" datum.
// Body after the target's name: the group name, the int32 operation (its meaning is the group
// handler's), the int32 count of parameters, then per parameter its name and the parameter object
// (its class meta-information name, then its value in the elements form).
#include <vector>

#include "store/netbase/CommandeModification.h"
#include "store/modele/DictionnaireParametres.h"

class TCustomNetDonnee;

class TCommandeModificationParametreBase : public TCommandeModification {
  DECLARE_CLASS(TCommandeModificationParametreBase, TCommandeModification)

 public:
  TCommandeModificationParametreBase() = default;
  // Written to the file and broadcast; each parameter is copied under its own name.
  TCommandeModificationParametreBase(TCustomNetDonnee* ADonnee, const std::vector<ICustomParametre*>& AParametres,
                                     Integer AOperation, const String& ANom);

  void EcrireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // A count beyond the bytes that remain, or a parameter object that is none or no named
  // parameter, is refused (EReadError).
  void LireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  const String& Nom() const { return FNom; }
  Integer Operation() const { return FOperation; }
  const TDictionnaireParametres& Parametres() const { return FParametres; }

 private:
  String FNom;
  Integer FOperation = 0;
  TDictionnaireParametres FParametres;
};
