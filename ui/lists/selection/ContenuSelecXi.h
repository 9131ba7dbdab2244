#pragma once
// TContenuSelecXi: a selection content listing an optional block of fixed text rows followed by
// the records of an object-store table, in the order of one of its comparison indexes (every
// record of the index, or only given numbers, each kept when the optional filter accepts it). The
// first fill turns the initial selection into Plus; the validated selection and pending sets are
// kept by record number, so that a refill finds them again on the records' new rows. A fixed row
// and a record row are never checked together unless LignesFixesSelectionnables. A derived class
// gives the texts of the record rows (GetTexteObjet). Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "foundation/conteneurs/TypeEnsemble.h"
#include "foundation/support/Types.h"
#include "ui/lists/selection/ContenuSelec.h"

class TCustomXi;
class TIndexComparaison_;

class TContenuSelecXi : public TContenuSelec {
  DECLARE_CLASS(TContenuSelecXi, TContenuSelec)

 public:
  // A record-number set and a fixed-row set.
  struct TPartage {
    TypeEnsembleCardinal Objets;
    TypeEnsembleInteger Lignes;
  };

  // Lists ANumeros (when they pass the index); ASelection: the records checked at first.
  TContenuSelecXi(TIndexComparaison_* AComparaison, const std::vector<Cardinal>& ANumeros, const std::vector<Cardinal>& ASelection);
  // Lists every record of the index at each fill.
  TContenuSelecXi(TIndexComparaison_* AComparaison, const std::vector<Cardinal>& ASelection);

  TIndexComparaison_* Comparaison;
  TCustomXi* Table;
  bool ToutesLesFiches = false;
  std::vector<Cardinal> Numeros;
  // The record of each record row, after the fixed rows.
  std::vector<Cardinal> Objets;
  std::vector<std::u16string> TextesFixes;
  // Records for which it answers False are left out (none: all kept).
  std::function<bool(Cardinal)> Filtre;
  bool LignesFixesSelectionnables = false;

  // Forgets the listed records, takes AObjets and the fixed rows ALignes as the selection and has
  // the list refilled without its pending sets.
  void DefinirSelection(TListeSelec* Liste, const std::vector<Cardinal>& AObjets, const std::vector<int>& ALignes);
  // True with the record number when ALigne is a record row.
  bool EstLigneObjet(int ALigne, Cardinal& AObjet) const;
  TCustomXi* GetTable() const { return Table; }
  const TPartage& Selection() const { return FSelection; }
  const TPartage& PlusValide() const { return FPlus; }
  const TPartage& MoinsValide() const { return FMoins; }

  bool Valider(TListeSelec* Liste, const TLignesSelec& Plus, const TLignesSelec& Moins) override;
  bool Remplir(TListeSelec* Liste, TLignesSelec& Plus, TLignesSelec& Moins, int& NbLignes, bool Conserver) override;
  TypeEtatCoche GetEtatCocheGlobal(TListeSelec* Liste) override;
  bool CocherTout(TListeSelec* Liste, TypeEtatCoche EtatGlobal, TLignesSelec& Lignes) override;
  bool SontCompatibles(TListeSelec* Liste, int Ligne, int AutreLigne) override;
  void GetTexteCellule(TListeSelec* Liste, int Colonne, int Ligne, TypeFondCellule& Fond, std::u16string& Texte) override;
  void FormaterCellule(TListeSelec* Liste, int Colonne, int Ligne, bool Selectionnee, TFont& Font, TBrush& Brush,
                       std::u16string& Texte, TRect& R, bool& Centre) override;

  // The text of a cell of a record row.
  virtual void GetTexteObjet(Cardinal Objet, int Colonne, TypeFondCellule& Fond, std::u16string& Texte) = 0;
  // The last change before a cell is drawn (Objet 0 for a fixed row).
  virtual void FormaterObjet(Cardinal Objet, int Colonne, bool Selectionnee, TFont& Font, TBrush& Brush, std::u16string& Texte,
                             TRect& R, bool& Centre) {}

 protected:
  ~TContenuSelecXi() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
  int NbFixes() const { return static_cast<int>(TextesFixes.size()); }
  // Rows split into records and fixed rows.
  TPartage Partager(const TLignesSelec& ALignes) const;

 private:
  TPartage FSelection, FPlus, FMoins;
};
