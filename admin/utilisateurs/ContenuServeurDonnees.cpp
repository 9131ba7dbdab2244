/*
 * Hands the base class the system-name index, which sets the order, and a filter on the connected
 * user's rights, then supplies the text and title of the single column.
 */
#include "admin/utilisateurs/ContenuServeurDonnees.h"

#include "admin/utilisateurs/ReglesUtilisateurs.h"
#include "foundation/support/ResourceString.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"

RESOURCESTRING(ContenuServeurDonnees_RS_Nom, u"Nom");

TContenuServeurDonnees::TContenuServeurDonnees(Cardinal AUtilisateurConnecte, const std::vector<Cardinal>& ASelection)
    : TContenuSelecXiServeurDonnees(GetXiServeurDonnees()->IndexNomSysteme(), ASelection) {
  // Captured by value, as the filter outlives the constructor's argument; the right is asked
  // afresh for each server tested.
  Filtre = [AUtilisateurConnecte](Cardinal AServeur) { return EstAdministrateurSurServeur(AUtilisateurConnecte, AServeur); };
}

void TContenuServeurDonnees::GetTexteContenu(Cardinal, const TypeServeurDonnees& ARecord, std::u16string& ATexte, TypeFondCellule&,
                                             int) {
  ATexte = ARecord.NomSysteme;
}

void TContenuServeurDonnees::GetTitreColonne(TListeSelec*, int, std::u16string& Texte) { Texte = ContenuServeurDonnees_RS_Nom.Texte(); }
