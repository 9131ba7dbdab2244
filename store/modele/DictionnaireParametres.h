#pragma once
// TDictionnaireParametres: named parameters keyed by their name (one per name). The dictionary
// holds its own parameters: an added parameter is copied, so the caller's object may go away.
#include <map>

#include "store/modele/Parametre.h"

class TDictionnaireParametres {
 public:
  using TConteneur = std::map<String, Ref<ICustomParametre>>;

  // A copy of the parameter (same class, name, flag and value) under its name; it replaces a
  // parameter of that name. Nothing for none.
  void Ajouter(ICustomParametre* AParametre);
  // Takes the parameter (an object read from a stream, owned by nobody else) under ANom; it is
  // freed with its last reference.
  void AjouterPossede(TCustomParametre* AParametre, const String& ANom);
  // The parameter of that name; none when absent.
  Ref<ICustomParametre> Chercher(const String& ANom) const;
  Integer Nombre() const { return static_cast<Integer>(FParametres.size()); }
  void Vider() { FParametres.clear(); }

  // In name order (the order carries no meaning).
  TConteneur::const_iterator begin() const { return FParametres.begin(); }
  TConteneur::const_iterator end() const { return FParametres.end(); }

 private:
  TConteneur FParametres;
};
