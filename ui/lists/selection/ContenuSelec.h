#pragma once
// TContenuSelec: the content of a selection list (TListeSelec). The list owns no rows: the content
// fills them, gives cell texts, titles and hints, states each row's initial check state, accepts
// or refuses selections and checks, edits, creates, deletes and moves rows, and validates the
// final choice. Rows are data rows numbered from 0; the creation row and the title rows are
// negative; column -1 is the check column. Row sets travel sorted: Plus = rows the user checked
// (or selected) that were not so at first, Moins = rows the user unchecked that were checked.
// Reference-counted (freed at zero). TContenuSelecSimple: rows set by the list itself, never
// refilled, all read-only. Main thread only.
#include <exception>
#include <string>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "platform/vcl/graphique/Graphiques.h"

class TCanvas;
class TListeSelec;
class TWinControl;

enum class TypeEtatCoche { cEtatDecoche, cEtatCoche, cEtatMixte, cEtatPseudoCoche, cEtatPseudoMixte };
enum class TypeEtatValidation { cValidationOk, cValidationAbort, cValidationDebut };
enum class TypeModeEditionSelec { cEditSelecCellule, cEditSelecLigne, cEditSelecNouveau };
enum class TypeFondCellule { cFondInchangeCellule, cFondNonEditableCellule, cFondNonEditableLigne, cFondRecouvertCellule };

// The operation codes given to TraiterException.
enum TypeOperationSelec : int { cOpEditionCellule = 0, cOpModification = 1, cOpCreation = 2, cOpSuppression = 3 };

using TLignesSelec = std::vector<int>;

class TContenuSelec : public TObjetInterfacable {
  DECLARE_CLASS(TContenuSelec, TObjetInterfacable)

 public:
  TContenuSelec() : TObjetInterfacable(true) {}

  // True: the choice is accepted.
  virtual bool Valider(TListeSelec* Liste, const TLignesSelec& Plus, const TLignesSelec& Moins) = 0;
  // Gives the row count and the pending sets to show; AConserver: the sets given in are the
  // current ones and are carried over. True: nothing was refilled.
  virtual bool Remplir(TListeSelec* Liste, TLignesSelec& Plus, TLignesSelec& Moins, int& NbLignes, bool Conserver) = 0;
  virtual void Initialiser(TListeSelec* Liste) {}
  virtual TypeEtatCoche GetEtatCocheInitial(TListeSelec* Liste, int Ligne) { return TypeEtatCoche::cEtatDecoche; }
  // True: the sets were changed and the list stores them.
  virtual bool AjusterSelection(TListeSelec* Liste, bool Ajout, TLignesSelec& Plus, TLignesSelec& Moins) { return false; }
  virtual TypeEtatCoche GetEtatCocheGlobal(TListeSelec* Liste) { return TypeEtatCoche::cEtatPseudoCoche; }
  virtual bool AutoriserSelection(TListeSelec* Liste, int Ligne, int Colonne, bool ExtensionSelection) { return true; }
  virtual void DecocherLigne(TListeSelec* Liste, int Ligne) {}
  virtual void ClicLigneTitre(TListeSelec* Liste, int LigneTitre, int Colonne) {}
  // Insert in the list, on the row Ligne (the first selected one, -1 none): what the content
  // creates from the keyboard; True when it took the key.
  virtual bool CreerAuClavier(TListeSelec* Liste, int Ligne) { return false; }
  // Lignes: the rows that must end checked; True: apply.
  virtual bool CocherTout(TListeSelec* Liste, TypeEtatCoche EtatGlobal, TLignesSelec& Lignes) {
    Lignes.clear();
    return false;
  }
  virtual bool EditerCellule(TListeSelec* Liste, TypeModeEditionSelec Mode, int& Ligne, int Colonne, const TRect& R) { return false; }
  virtual bool Modifier(TListeSelec* Liste, TypeEtatValidation Etat, int& Ligne) { return false; }
  virtual void Creer(TListeSelec* Liste, TypeEtatValidation Etat) {}
  // True: handled; otherwise the exception goes on.
  virtual bool TraiterException(int Operation, const std::exception& E) { return false; }
  virtual bool Supprimer(TListeSelec* Liste, const TLignesSelec& Lignes) { return false; }
  virtual void Deplacer(TListeSelec* Liste, const TLignesSelec& Lignes, TWinControl* Cible, const TPoint& Point, bool SurListe) {}
  virtual void GetTexteSuppression(TListeSelec* Liste, const TLignesSelec& Lignes, std::u16string& Texte) {}
  virtual void GetTexteDeplacement(TListeSelec* Liste, const TLignesSelec& Lignes, std::u16string& Texte) {}
  virtual void GetCouleursFantome(TListeSelec* Liste, TWinControl* Cible, const TPoint& Point, bool SurListe, TColor& CouleurFond,
                                  TColor& CouleurForme) {}
  // The row found, -1 none, -2: the list's own prefix search.
  virtual int Rechercher(TListeSelec* Liste, const std::u16string& Texte) { return -2; }
  virtual void SetColonnesTri(TListeSelec* Liste, int Colonne1, int Colonne2) {}
  virtual bool SontCompatibles(TListeSelec* Liste, int Ligne, int AutreLigne) { return true; }
  virtual void Deployer(TListeSelec* Liste, bool Deployee) {}
  virtual void GetTexteCellule(TListeSelec* Liste, int Colonne, int Ligne, TypeFondCellule& Fond, std::u16string& Texte) { Texte.clear(); }
  virtual void FormaterCellule(TListeSelec* Liste, int Colonne, int Ligne, bool Selectionnee, TFont& Font, TBrush& Brush,
                               std::u16string& Texte, TRect& R, bool& Centre) {}
  virtual void GetTitreColonne(TListeSelec* Liste, int Colonne, std::u16string& Texte) { Texte.clear(); }
  virtual void FormaterCelluleTitre(TListeSelec* Liste, int LigneTitre, int Colonne, TFont& Font, TBrush& Brush, std::u16string& Texte,
                                    TRect& R, bool& Centre) {}
  virtual void DessinerCellule(TListeSelec* Liste, int Colonne, int Ligne, bool Selectionnee, TCanvas& Canvas, const TRect& R) {}
  virtual void DessinerCelluleTitre(TListeSelec* Liste, int LigneTitre, int Colonne, TCanvas& Canvas, const TRect& R) {}
  // True: the list then draws the check picture. A special row draws its text instead.
  virtual bool DessinerCoche(TListeSelec* Liste, int Ligne, const TRect& R, TypeEtatCoche Etat, TCanvas& Canvas);
  virtual bool EstLigneSpeciale(int Ligne) { return false; }
  virtual bool EstLigneNonEditable(TListeSelec* Liste, int Ligne) { return false; }
  virtual void GetHintCellule(TListeSelec* Liste, int Colonne, int Ligne, bool& AutoriserHint, std::u16string& Texte);
  virtual void GetHintColonne(TListeSelec* Liste, int Colonne, std::u16string& Texte) { Texte.clear(); }
  // Whether a double click may validate: something changed.
  virtual bool SelectionValide(TListeSelec* Liste, const TLignesSelec& Plus, const TLignesSelec& Moins) {
    return !Plus.empty() || !Moins.empty();
  }
  virtual bool EstLigneRecherchable(TListeSelec* Liste, int Ligne) { return true; }
  virtual void SurLigneTrouvee(TListeSelec* Liste, int Ligne) {}
  virtual void SurColonnesDefinies(TListeSelec* Liste) {}
  virtual void GetNomColonne(int Colonne, std::u16string& Nom) { Nom.clear(); }

 protected:
  ~TContenuSelec() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

class TContenuSelecSimple : public TContenuSelec {
  DECLARE_CLASS(TContenuSelecSimple, TContenuSelec)

 public:
  bool Valider(TListeSelec*, const TLignesSelec&, const TLignesSelec&) override { return true; }
  bool Remplir(TListeSelec*, TLignesSelec&, TLignesSelec&, int&, bool) override { return true; }
  bool EstLigneNonEditable(TListeSelec*, int) override { return true; }

 protected:
  ~TContenuSelecSimple() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};
