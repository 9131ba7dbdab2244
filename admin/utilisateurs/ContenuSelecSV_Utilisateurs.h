#pragma once
// TContenuSelecSV_Utilisateurs: the assignments of one planning (data server), as the selection
// list of the assignment screen shows them: a line per usage profile (kind 1) and, under it, a
// line per user assigned to it there (kind 2), the supervisor and the guest never among them. Only
// user lines are selected; a click on a profile line opens the user selection dialog for that
// profile. Selected users dragged onto a line are assigned to that line's profile (a user not
// designated as administrator is kept out of an administration profile, said once); dragged out
// of the list, or deleted, they lose their assignment there. Editable only for an administrator of
// that planning: otherwise clicks, drops and deletions do nothing. Main thread only.
#include <functional>

#include "ui/lists/selection/ContenuSelecBalaise.h"

class TContenuSelecSV_Utilisateurs : public TContenuSelecBalaise {
  DECLARE_CLASS(TContenuSelecSV_Utilisateurs, TContenuSelecBalaise)

 public:
  static constexpr TypeGenreLigne LigneProfil = 1;
  static constexpr TypeGenreLigne LigneUtilisateur = 2;
  // The drag colours: over a row of the list, below its last row, elsewhere.
  static constexpr TColor CouleurSurLigne = 32768, CouleurSousListe = 8388608, CouleurHorsListe = 255;

  explicit TContenuSelecSV_Utilisateurs(Cardinal ANumeroServeurDonnees);
  void SetUtilisateurConnecte(Cardinal ANumeroUtilisateur) { FUtilisateurConnecte = ANumeroUtilisateur; }
  Cardinal ServeurDonnees() const { return FServeurDonnees; }
  // Computed with the lines.
  bool Editable() const { return FEditable; }

  // The user selection dialog of a profile (the real one by default): True when validated.
  std::function<bool(TListeSelec* AListe, Cardinal AGroupe, Cardinal AServeurDonnees)> SelectionnerUtilisateurs;
  // Asked after a change (the screen refreshes).
  std::function<void()> SurChangement;

  // The users of the selected rows that are user lines.
  std::vector<Cardinal> UtilisateursDeLignes(const TLignesSelec& ALignes) const;
  // The drop of the users of ALignes on row ALigneCible (a row without line: nothing).
  void DeposerSurLigne(const TLignesSelec& ALignes, int ALigneCible);
  // The assignments of the users of ALignes removed; false when there was none to remove.
  bool RetirerAffectations(const TLignesSelec& ALignes);

  std::unique_ptr<TContenusLignes> ConstruireLignes() override;
  void GetTexteCellule(TListeSelec* Liste, int Colonne, int Ligne, TypeFondCellule& Fond, std::u16string& Texte) override;
  void GetTitreColonne(TListeSelec* Liste, int Colonne, std::u16string& Texte) override;
  void DessinerCellule(TListeSelec* Liste, int Colonne, int Ligne, bool Selectionnee, TCanvas& Canvas, const TRect& R) override;
  bool AutoriserSelection(TListeSelec* Liste, int Ligne, int Colonne, bool ExtensionSelection) override;
  // Insert on a profile line, or on a user line (its profile): the user selection dialog, as a
  // click on the profile line.
  bool CreerAuClavier(TListeSelec* Liste, int Ligne) override;
  void GetTexteSuppression(TListeSelec* Liste, const TLignesSelec& Lignes, std::u16string& Texte) override;
  void GetTexteDeplacement(TListeSelec* Liste, const TLignesSelec& Lignes, std::u16string& Texte) override;
  void GetCouleursFantome(TListeSelec* Liste, TWinControl* Cible, const TPoint& Point, bool SurListe, TColor& CouleurFond,
                          TColor& CouleurForme) override;
  void Deplacer(TListeSelec* Liste, const TLignesSelec& Lignes, TWinControl* Cible, const TPoint& Point, bool SurListe) override;
  bool Supprimer(TListeSelec* Liste, const TLignesSelec& Lignes) override;

 protected:
  ~TContenuSelecSV_Utilisateurs() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  // The display names of the users of ALignes, one a line.
  std::u16string NomsUtilisateurs(const TLignesSelec& ALignes) const;
  // The data row under a point of the list's grid, -1 below the last row.
  int LigneSousPoint(TListeSelec* AListe, const TPoint& APoint) const;
  void Changer();
  Cardinal FServeurDonnees;
  Cardinal FUtilisateurConnecte = 0;
  bool FEditable = false;
};
