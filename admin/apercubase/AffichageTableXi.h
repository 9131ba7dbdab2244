#pragma once
// TAffichageTableXi: the rows of the table the object-base browser shows, read as text from the
// table's inspection dumps (TDbgXi: the field names, then each article's number and values), one
// row an article in the table's creation order, the first column "Numero". The scrambled logins
// and passwords of the user base are masked as they are read: no clear value of theirs is kept.
// A display order lists the visible rows sorted on one column (integers, doubles, or text in the
// user's locale order, case-sensitive; reversed on demand; rows that compare equal, or whose
// values do not convert, keep the table's order). Selection by rank, range and all. Columns of a
// referenced table are joined after a reference column, and a reference column's cells checked.
// A load and a join tell their window how far they are (IAvancementAffichage). Main thread.
#include <map>
#include <vector>

#include "admin/apercubase/LigneTable.h"

class TCustomXi;
class TInfoChamp;
class TXiClientServeur_;

// One column: its field (none for "Numero"), the table owning it when the field is a declared
// reference of that table, and for a joined column the reference field it was joined through.
struct TColonneInfo {
  const TInfoChamp* Champ = nullptr;
  const TXiClientServeur_* Table = nullptr;
  const TInfoChamp* Parent = nullptr;
  bool Masquee = false;
};

// What a load or a join tells its window as it goes: the status line's text, the progress bar
// shown from 0 to a maximum, its position (every KPasAvancement rows and at the last), and the
// bar hidden with the status cleared once the work is done (after a failure too).
class IAvancementAffichage {
 public:
  virtual void Statut(const String& ATexte) = 0;
  virtual void MontrerProgression(int AMaximum) = 0;
  virtual void Progression(int APosition) = 0;
  virtual void CacherProgression() noexcept = 0;

 protected:
  ~IAvancementAffichage() = default;
};

inline constexpr int KPasAvancement = 1024;

// The text shown in place of a scrambled login or password.
inline constexpr char16_t KValeurMasquee[] = u"********";

class TAffichageTableXi {
 public:
  // The window told how a load or a join goes (not owned; none: nobody).
  void SetAvancement(IAvancementAffichage* AAvancement) { FAvancement = AAvancement; }

  // Frees the rows, then reads every article of ATable; the sort column becomes 0. A table
  // without articles gives no row; a dump that cannot be read stops the load, keeping the rows
  // made so far. With articles, the progress bar is shown while "Sérialisation table..." reads
  // them and "Découpage des données..." cuts them into rows (the bar over the rows made).
  void Charger(const TCustomXi* ATable);
  void Vider();

  // Columns: "Numero" then the table's fields (the text before the first blank of each entry).
  const std::vector<String>& NomsColonnes() const { return FNomsColonnes; }
  int NombreColonnes() const { return int(FNomsColonnes.size()); }
  // The field of a column (none for "Numero" and past the end).
  const TInfoChamp* Champ(int ACol) const;
  const TColonneInfo& Info(int ACol) const { return FInfos.at(size_t(ACol)); }
  TTypeSimple TypeSimpleColonne(int ACol) const;
  bool ColonneMasquee(int ACol) const;

  // The rows in the table's order.
  int NombreLignes() const { return int(FLignes.size()); }
  TypeLigneTable& Ligne(int AIndice) { return FLignes.at(size_t(AIndice)); }
  const TypeLigneTable& Ligne(int AIndice) const { return FLignes.at(size_t(AIndice)); }

  // Sort: the column and the reverse flag, then the display order made again.
  int ColonneTri() const { return FColonneTri; }
  bool Inverse() const { return FInverse; }
  void Trier(int AColonne, bool AInverse);
  // The display order made again (after a change of visibility or values).
  void ActualiserVues();
  // Negative, 0 or positive on the sort column.
  int ComparerLignes(const TypeLigneTable& A, const TypeLigneTable& B) const;

  // The visible rows in display order (ranks from 0).
  int NombreLignesVisibles() const { return int(FOrdre.size()); }
  // The row at a rank (none past them), the rank of an article number (-1: not shown).
  TypeLigneTable* LigneAuRang(int ARang);
  int RangDeLigne(const String& ANumero) const;
  // Whether every row is visible.
  bool ToutesVisibles() const { return int(FOrdre.size()) == NombreLignes(); }
  // The article numbers of the selected visible rows, in display order.
  std::vector<String> ListeSelection() const;
  void BasculerSelection(int ARang);
  void SelectionnerLigne(int ARang, bool AValeur);
  void SelectionnerTout(bool AValeur);
  // From the first selected row to the clicked one, in display order; only the clicked one when
  // none was selected.
  void SelectionnerPlage(int ARang);
  // A row in the table's order shown or hidden; the display order follows.
  void ChangerVisibilite(int AIndice, bool AValeur);
  // The row of an article number removed (its article was deleted); the display order follows.
  void RetirerLigne(const String& ANumero);

  // Joins the fields AChamps of ATableJointe after the reference column AColonne: every row takes
  // the values of the article its reference gives ("0" in a numeric column, empty text otherwise
  // when it gives none), in columns named "#JOIN# <field> [<class>]". False when AColonne is no
  // reference column. The joined table is loaded as Charger does, then "Jointure en cours" with
  // the progress bar over the rows.
  bool Joindre(int AColonne, const TXiClientServeur_* ATableJointe, const std::vector<const TInfoChamp*>& AChamps);
  // A column and its values removed from every row ("Numero" stays): the sort goes back to the
  // first column when it was on that one. False for "Numero" or past the end.
  bool RetirerColonne(int AColonne);
  // Marks the cells of the reference column AColonne whose reference does not lead to an article
  // (or whose owning article is missing); the number marked, -1 when AColonne is no reference column.
  int MarquerReferencesInvalides(int AColonne);

 private:
  // The article number, in the table owning the column's field, of a row (0: none).
  Cardinal NumeroParent(int ACol, int ALigne) const;

  std::vector<String> FNomsColonnes;
  std::vector<TColonneInfo> FInfos;  // FInfos[0]: "Numero"
  // For each joined reference field, the article of the referenced table each row leads to.
  std::map<const TInfoChamp*, std::vector<Cardinal>> FNumerosJoints;
  std::vector<TypeLigneTable> FLignes;
  std::vector<int> FOrdre;
  IAvancementAffichage* FAvancement = nullptr;
  int FColonneTri = 0;
  bool FInverse = false;
};
