#pragma once
// TContenuServeurDonnees: the plannings of the assignment screen, the data servers of the user base
// in the order of their system names, only those the connected administrator administers, one
// column "Nom" (the system name). The data servers selected before are selected again.
#include "ui/lists/selection/ContenuServeurDonnees.h"

class TContenuServeurDonnees : public TContenuSelecXiServeurDonnees {
 public:
  TContenuServeurDonnees(Cardinal AUtilisateurConnecte, const std::vector<Cardinal>& ASelection);
  void GetTexteContenu(Cardinal AArticle, const TypeServeurDonnees& ARecord, std::u16string& ATexte, TypeFondCellule& AFond,
                       int AColonne) override;
  bool SaisirCellule(TListeSelec*, int, TypeServeurDonnees&, const TRect&, int) override { return false; }
  void GetTitreColonne(TListeSelec* Liste, int Colonne, std::u16string& Texte) override;

 protected:
  ~TContenuServeurDonnees() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};
