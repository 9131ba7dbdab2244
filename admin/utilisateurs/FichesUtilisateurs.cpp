/*
 * Registers the two user frames under their class names, each with a factory run only when a frame
 * is asked for, and hands over the function that opens the password screen.
 */
#include "admin/utilisateurs/FichesUtilisateurs.h"

#include "admin/principale/FormServeurLicences.h"
#include "admin/principale/OngletsSV.h"
#include "admin/utilisateurs/EcranMotDePasse.h"
#include "admin/utilisateurs/FicheListeUtilisateurs.h"
#include "admin/utilisateurs/FicheListesAffectationUtilisateurs.h"

// Called by the initialiser of gFichesEnregistrees, whose comma expression runs it and then yields
// true; the constant exists only for that call.
void EnregistrerFichesUtilisateurs() {
  EnregistrerClasseFiche(u"TFicheListeUtilisateurs",
                         [](TWinControl* AOwner) -> std::unique_ptr<TWinControl> { return CreerKvFrame<TFicheListeUtilisateurs>(AOwner); });
  EnregistrerClasseFiche(u"TFicheListesAffectationUtilisateurs", [](TWinControl* AOwner) -> std::unique_ptr<TWinControl> {
    return CreerKvFrame<TFicheListesAffectationUtilisateurs>(AOwner);
  });
  EnregistrerEcranMotDePasse([](TWinControl* AFenetre) { ModifierMotDePasseUtilisateurConnecte(AFenetre); });
}

namespace {
// The library is linked whole: its classes are known before the main window is made.
const bool gFichesEnregistrees = (EnregistrerFichesUtilisateurs(), true);
}  // namespace
