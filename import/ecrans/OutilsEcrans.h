#pragma once
// What the import windows share: the skin manager's look-up, the control made in a parent that
// owns it, and a form built through the skin manager when one is published.
#include <filesystem>
#include <memory>
#include <utility>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/Control.h"
#include "ui/controls/skins/GestionSkin.h"

namespace ecrans_import {

DECLARE_OBTENIR(IGestionSkin)

// The lines a preview shows when not asked for all.
constexpr int KLimiteApercu = 10;

// A child of T named ANom, made in AParent and owned by it, at the given bounds.
template <class T>
T* Ajouter(TWinControl& AParent, const std::u16string& ANom, int ALeft = 0, int ATop = 0, int AWidth = 0, int AHeight = 0) {
  auto controle = std::make_unique<T>(&AParent);
  T* cree = controle.get();
  AParent.Posseder(std::move(controle));
  cree->Name = ANom;
  if (AWidth > 0 || AHeight > 0) cree->SetBounds(ALeft, ATop, AWidth, AHeight);
  return cree;
}

// The form made by AFabrique, through the skin manager (skin 1) when one is published.
template <class T, class F>
std::unique_ptr<T> CreerFicheSkinnee(F AFabrique) {
  Ref<IGestionSkin> gestion;
  std::unique_ptr<TWinControl> composant = EssayerObtenirIGestionSkin(gestion)
                                               ? gestion->CreerFiche([&](TWinControl* P) -> std::unique_ptr<TWinControl> { return AFabrique(P); })
                                               : AFabrique(nullptr);
  return std::unique_ptr<T>(static_cast<T*>(composant.release()));
}

// Raises a flag for the object's lifetime, then gives it back its previous value.
class TDrapeauLeve {
 public:
  explicit TDrapeauLeve(bool& ADrapeau) : FDrapeau(ADrapeau), FAvant(std::exchange(ADrapeau, true)) {}
  ~TDrapeauLeve() { FDrapeau = FAvant; }
  TDrapeauLeve(const TDrapeauLeve&) = delete;
  TDrapeauLeve& operator=(const TDrapeauLeve&) = delete;

 private:
  bool& FDrapeau;
  bool FAvant;
};

// The text of an exception as a message shows it.
inline String TexteException(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
  return Utf8Decode(E.what());
}

inline bool FichierExiste(const String& AFichier) {
  std::error_code erreur;
  return !AFichier.empty() && std::filesystem::is_regular_file(Utf8Encode(AFichier), erreur);
}

}  // namespace ecrans_import
