#pragma once
// TContenuSelecXiEditable<T>: a selection content over the records T of a table whose rows the
// user edits in place: one cell, a whole row (modification) or a new row on the creation line.
// The edit itself is run by TEditeurSelecXi<T>, which keeps a copy of the record being edited so
// that, while the edit lasts, its row (or the creation row) shows the edited values instead of
// the stored ones. At most one edit is in progress: none, the modification of one article, or a
// creation. A derived class gives the texts (GetTexteContenu), the entry of a cell
// (SaisirCellule) and what creating and storing mean (CreerArticle, ModifierArticle,
// ModifierCellule); the base CreerArticle creates nothing. Main thread only.
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "store/tables/CustomXi.h"
#include "store/tables/IndexXi.h"
#include "ui/lists/selection/ContenuSelecXi.h"
#include "ui/lists/selection/ListeSelec.h"

// What the editor asks of the content it edits.
template <class T>
struct IEditableSelecXi {
  virtual ~IEditableSelecXi() = default;
  virtual TCustomXi* GetTable() const = 0;
  // False (article 0) for a row that shows no article.
  virtual bool EstLigneObjet(int ALigne, Cardinal& AArticle) const = 0;
  virtual void InitialiserNouveau(T& ARecord) = 0;
  // AArticle: the article created, 0 for none.
  virtual void CreerArticle(const T& ARecord, Cardinal& AArticle) = 0;
  virtual void ModifierArticle(const T& ARecord, Cardinal AArticle) = 0;
  virtual void ModifierCellule(Cardinal AArticle, const T& ARecord, int AColonne) = 0;
  // AArticle 0 for the creation row.
  virtual void GetTexteContenu(Cardinal AArticle, const T& ARecord, std::u16string& ATexte, TypeFondCellule& AFond, int AColonne) = 0;
  virtual void DessinerContenu(TListeSelec* AListe, Cardinal AArticle, const TRect& R, TCanvas& ACanvas, bool ASelectionne, int ALigne,
                               int AColonne, const T& ARecord) = 0;
  // The entry of a cell over R; True: accepted, ARecord holds the value entered.
  virtual bool SaisirCellule(TListeSelec* AListe, int AColonne, T& ARecord, const TRect& R, int ALigne) = 0;
};

template <class T>
class TEditeurSelecXi {
 public:
  // Given the list and a rectangle, the new records to create (the custom entry of a creation).
  using TMethodeSaisieCustom = std::function<std::vector<T>(TListeSelec* AListe, const TRect& R)>;
  // FNumeroArticleEnEdition while a new row is being created.
  static constexpr Cardinal KNouvelArticle = std::numeric_limits<Cardinal>::max();

  explicit TEditeurSelecXi(IEditableSelecXi<T>* AEditable, TMethodeSaisieCustom ASaisieCustom = nullptr)
      : FEditable(AEditable), FSaisieCustom(std::move(ASaisieCustom)) {}

  // The article edited (0 when refused or for a custom creation; the new-row marker while
  // creating); AContenu: the record entered.
  Cardinal OnEdit(TListeSelec* ASender, TypeModeEditionSelec AModeEdit, int& ARow, int ACol, const TRect& ASenderRect, T& AContenu) {
    if (AModeEdit == TypeModeEditionSelec::cEditSelecCellule) {
      Cardinal article = 0;
      if (!FEditable->EstLigneObjet(ARow, article) || !FEditable->GetTable()->Lire(article, &AContenu) ||
          !FEditable->SaisirCellule(ASender, ACol, AContenu, ASenderRect, ARow))
        return 0;
      FEditable->ModifierCellule(article, AContenu, ACol);
      return article;
    }
    if (AModeEdit == TypeModeEditionSelec::cEditSelecNouveau && FSaisieCustom) {
      for (const T& nouveau : FSaisieCustom(ASender, ASenderRect)) {
        Cardinal cree = 0;
        FEditable->CreerArticle(nouveau, cree);
      }
      ASender->Actualiser(true);
      return 0;
    }
    if (!FEditable->SaisirCellule(ASender, ACol, FContenuEdition, ASenderRect, ARow)) return 0;
    AContenu = FContenuEdition;
    return FNumeroArticleEnEdition;
  }

  Cardinal OnNouveau(TListeSelec*, TypeEtatValidation AEtat) {
    switch (AEtat) {
      case TypeEtatValidation::cValidationDebut:
        FNumeroArticleEnEdition = KNouvelArticle;
        FContenuEdition = T{};
        FEditable->GetTable()->InitialiserDonnees(&FContenuEdition);
        FEditable->InitialiserNouveau(FContenuEdition);
        return 0;
      case TypeEtatValidation::cValidationOk: {
        FNumeroArticleEnEdition = 0;
        Cardinal cree = 0;
        FEditable->CreerArticle(FContenuEdition, cree);
        return cree;
      }
      default:
        FNumeroArticleEnEdition = 0;
        return 0;
    }
  }

  Cardinal OnMultiEdit(TListeSelec*, TypeEtatValidation AEtat, int ARow) {
    switch (AEtat) {
      case TypeEtatValidation::cValidationDebut: {
        FNumeroArticleEnEdition = 0;
        Cardinal article = 0;
        if (!FEditable->EstLigneObjet(ARow, article) || !FEditable->GetTable()->Lire(article, &FContenuEdition)) return 0;
        FNumeroArticleEnEdition = article;
        return article;
      }
      case TypeEtatValidation::cValidationOk: {
        const Cardinal article = std::exchange(FNumeroArticleEnEdition, 0);
        if (article == 0 || article == KNouvelArticle) return 0;
        FEditable->ModifierArticle(FContenuEdition, article);
        return article;
      }
      default:
        FNumeroArticleEnEdition = 0;
        return 0;
    }
  }

  // True when the row is the creation row or the article being modified: the text then comes
  // from the record being edited (empty on the creation row while nothing is created).
  bool GetTexte(TListeSelec* ASender, int ACol, int ARow, TypeFondCellule& AFond, std::u16string& ATexte) {
    Cardinal article = 0;
    if (!LigneEditee(ASender, ARow, article)) return false;
    ATexte.clear();
    if (article != 0 || FNumeroArticleEnEdition == KNouvelArticle) FEditable->GetTexteContenu(article, FContenuEdition, ATexte, AFond, ACol);
    return true;
  }

  bool DessinerCellule(TListeSelec* ASender, int ACol, int ARow, bool ASelectionne, TCanvas& ACanvas, const TRect& R) {
    Cardinal article = 0;
    if (!LigneEditee(ASender, ARow, article)) return false;
    if (article != 0 || FNumeroArticleEnEdition == KNouvelArticle)
      FEditable->DessinerContenu(ASender, article, R, ACanvas, ASelectionne, ARow, ACol, FContenuEdition);
    return true;
  }

  Cardinal NumeroArticleEnEdition() const { return FNumeroArticleEnEdition; }
  const T& ContenuEdition() const { return FContenuEdition; }

 private:
  // The creation row (article 0), or the row of the article being modified.
  bool LigneEditee(TListeSelec* ASender, int ARow, Cardinal& AArticle) const {
    AArticle = 0;
    if (ASender != nullptr && ASender->EstLigneCreation(ARow)) return true;
    if (FNumeroArticleEnEdition == 0 || FNumeroArticleEnEdition == KNouvelArticle) return false;
    Cardinal article = 0;
    if (!FEditable->EstLigneObjet(ARow, article) || article != FNumeroArticleEnEdition) return false;
    AArticle = article;
    return true;
  }

  T FContenuEdition{};
  Cardinal FNumeroArticleEnEdition = 0;
  IEditableSelecXi<T>* FEditable;
  TMethodeSaisieCustom FSaisieCustom;
};

template <class T>
class TContenuSelecXiEditable : public TContenuSelecXi, public IEditableSelecXi<T> {
 public:
  TContenuSelecXiEditable(TIndexComparaison_* AComparaison, const std::vector<Cardinal>& ANumeros, const std::vector<Cardinal>& ASelection)
      : TContenuSelecXi(AComparaison, ANumeros, ASelection), FEditeur(std::make_unique<TEditeurSelecXi<T>>(this)) {}
  TContenuSelecXiEditable(TIndexComparaison_* AComparaison, const std::vector<Cardinal>& ASelection)
      : TContenuSelecXi(AComparaison, ASelection), FEditeur(std::make_unique<TEditeurSelecXi<T>>(this)) {}

  TEditeurSelecXi<T>& Editeur() { return *FEditeur; }

  // The editable's questions.
  TCustomXi* GetTable() const override { return Table; }
  bool EstLigneObjet(int ALigne, Cardinal& AArticle) const override { return TContenuSelecXi::EstLigneObjet(ALigne, AArticle); }
  void InitialiserNouveau(T&) override {}
  void CreerArticle(const T&, Cardinal& AArticle) override { AArticle = 0; }
  void ModifierArticle(const T&, Cardinal) override {}
  void ModifierCellule(Cardinal, const T&, int) override {}
  void DessinerContenu(TListeSelec*, Cardinal, const TRect&, TCanvas&, bool, int, int, const T&) override {}

  // The frame's questions.
  bool EditerCellule(TListeSelec* Liste, TypeModeEditionSelec Mode, int& Ligne, int Colonne, const TRect& R) override {
    T contenu{};
    return FEditeur->OnEdit(Liste, Mode, Ligne, Colonne, R, contenu) != 0;
  }
  bool Modifier(TListeSelec* Liste, TypeEtatValidation Etat, int& Ligne) override { return FEditeur->OnMultiEdit(Liste, Etat, Ligne) != 0; }
  void Creer(TListeSelec* Liste, TypeEtatValidation Etat) override {
    const Cardinal article = FEditeur->OnNouveau(Liste, Etat);
    if (article == 0) return;
    DefinirSelection(Liste, {article}, {});
    const auto it = std::find(Objets.begin(), Objets.end(), article);
    if (it != Objets.end()) Liste->RendreLigneVisible(NbFixes() + static_cast<int>(it - Objets.begin()));
  }
  void GetTexteCellule(TListeSelec* Liste, int Colonne, int Ligne, TypeFondCellule& Fond, std::u16string& Texte) override {
    if (!FEditeur->GetTexte(Liste, Colonne, Ligne, Fond, Texte)) TContenuSelecXi::GetTexteCellule(Liste, Colonne, Ligne, Fond, Texte);
  }
  void GetTexteObjet(Cardinal Objet, int Colonne, TypeFondCellule& Fond, std::u16string& Texte) override {
    T r{};
    Texte.clear();
    if (Table->Lire(Objet, &r)) this->GetTexteContenu(Objet, r, Texte, Fond, Colonne);
  }
  void DessinerCellule(TListeSelec* Liste, int Colonne, int Ligne, bool Selectionnee, TCanvas& Canvas, const TRect& R) override {
    if (FEditeur->DessinerCellule(Liste, Colonne, Ligne, Selectionnee, Canvas, R)) return;
    Cardinal article = 0;
    T r{};
    if (TContenuSelecXi::EstLigneObjet(Ligne, article) && Table->Lire(article, &r))
      DessinerContenu(Liste, article, R, Canvas, Selectionnee, Ligne, Colonne, r);
  }

 protected:
  ~TContenuSelecXiEditable() override = default;
  template <class U, class... A>
  friend U* ::Creer(A&&... AArgs);

 private:
  std::unique_ptr<TEditeurSelecXi<T>> FEditeur;
};
