#pragma once
// The classes that stored descriptions may name: each declares once its name, its parent class,
// how to create one in a parent, and the table of its properties stored with the form (each entry
// writes one read value to the control). Events are properties whose value is the name of a method
// of the description's root, published in its TMethodesPubliees. The registry finds a class by
// name without case. Main thread only; classes are registered by the static initialisers of their
// module and live for the whole run.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controles/Control.h"
#include "platform/vcl/descriptions/Description.h"

// The methods of a root (form or frame) that its descriptions bind by name.
class TMethodesPubliees {
 public:
  template <class F>
  void Publier(const std::u16string& ANom, F AMethode) {
    FMethodes[ANom] = std::move(AMethode);
  }
  // The method of that name and type; raises EDescription naming it when it is missing or of
  // another type.
  template <class F>
  F Trouver(const std::u16string& ANom, int ALigne) const {
    const std::any* methode = Chercher(ANom);
    if (methode == nullptr) throw EDescription("Méthode " + VersUtf8(ANom) + " non trouvée, ligne " + std::to_string(ALigne));
    if (const F* typee = std::any_cast<F>(methode)) return *typee;
    throw EDescription("Méthode " + VersUtf8(ANom) + " de type incompatible, ligne " + std::to_string(ALigne));
  }

 private:
  const std::any* Chercher(const std::u16string& ANom) const;
  std::map<std::u16string, std::any> FMethodes;
};

// What a property writer receives besides the value: the root's methods.
struct TContexteLecture {
  const TMethodesPubliees& Methodes;
};

struct TProprieteStockee {
  std::u16string Nom;
  std::function<void(TWinControl& AControle, const TValeurLue& AValeur, const TContexteLecture& AContexte)> Ecrire;
};

struct TClasseDescriptible {
  std::u16string Nom;
  const TClasseDescriptible* Parent = nullptr;
  // Creates a control of the class in AParent (none for a class that a description cannot create).
  std::function<std::unique_ptr<TWinControl>(TWinControl* AParent)> Creer;
  std::vector<TProprieteStockee> Proprietes;

  // The property of this class or of its ancestors, or none.
  const TProprieteStockee* Propriete(const std::u16string& ANom) const;
  bool HeriteDe(const TClasseDescriptible& AAncetre) const;
};

void RegisterClass(const TClasseDescriptible& AClasse);
// The registered class of that name, or none.
const TClasseDescriptible* FindClass(const std::u16string& ANom);

// Readers of values for the property tables; each raises EDescription with the value's line when
// the value is not of the expected kind or out of range.
int ValeurEntiere(const TValeurLue& AValeur);
bool ValeurBooleenne(const TValeurLue& AValeur);
std::u16string ValeurChaine(const TValeurLue& AValeur);
std::u16string ValeurIdentifiant(const TValeurLue& AValeur);
// A colour: a number or a cl name (clBlack, clWhite, clBtnFace...).
TColor ValeurCouleur(const TValeurLue& AValeur);
// An event: the named method of the root, of type F.
template <class F>
F ValeurEvenement(const TValeurLue& AValeur, const TContexteLecture& AContexte) {
  return AContexte.Methodes.Trouver<F>(ValeurIdentifiant(AValeur), AValeur.Ligne);
}

// The control as the class T of a property table; a description naming a property of another
// class raises EDescription.
template <class T>
T& Comme(TWinControl& AControle, const TValeurLue& AValeur) {
  auto* controle = dynamic_cast<T*>(&AControle);
  if (controle == nullptr) throw EDescription("Propriété d'une autre classe, ligne " + std::to_string(AValeur.Ligne));
  return *controle;
}

// The index of an enumeration value among its names (case ignored); an unknown name raises.
template <size_t N>
int ValeurEnumeration(const TValeurLue& AValeur, const char16_t* const (&ANoms)[N]) {
  const std::u16string nom = ValeurIdentifiant(AValeur);
  for (size_t i = 0; i < N; ++i)
    if (MemeIdentifiant(nom, ANoms[i])) return int(i);
  throw EDescription("Valeur « " + VersUtf8(nom) + " » inconnue, ligne " + std::to_string(AValeur.Ligne));
}

// A property of class T written by AEcrire(T&, value, context).
template <class T, class F>
TProprieteStockee Propriete(const char16_t* ANom, F AEcrire) {
  return {ANom, [AEcrire](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { AEcrire(Comme<T>(c, v), v, x); }};
}

// Align values: alNone, alTop, alBottom, alLeft, alRight, alClient.
TAlign ValeurAlign(const TValeurLue& AValeur);

// The classes of the kernel: TWinControl (position, size, colour, font, visibility, hint, border
// width, mouse, key and paint events) and TForm (caption, client size, key preview, form events).
const TClasseDescriptible& ClasseWinControl();
const TClasseDescriptible& ClasseForm();
