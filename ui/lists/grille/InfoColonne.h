#pragma once
// TInfoColonne: one named column of a TQuilloStringList: its persistent name, its width, whether it
// may be shown and edited, and the drawing of its cells (data, title, creation row) and the edit of
// a cell, which derived classes give. TInfoColonneCallbacks does that work through given procedures
// or methods. The list owns its columns. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/vcl/graphique/Canvas.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/lists/grille/TypesListe.h"

class TQuilloStringList;

class TInfoColonne {
 public:
  TInfoColonne(const std::u16string& ANom, int ALargeur, const std::u16string& ADefaultHintCelluleTitre);
  virtual ~TInfoColonne() = default;
  TInfoColonne(const TInfoColonne&) = delete;
  TInfoColonne& operator=(const TInfoColonne&) = delete;

  // A column of class T built in two steps, so that T's own Initialiser runs: T is constructed
  // (from the name, width and title hint, then AAutres), Initialiser runs, then the name, width and
  // hint are set again, Autorisee and Editable come back to True and LargeurMM to 0.
  template <class T, class... A>
  static std::unique_ptr<T> Creer(const std::u16string& ANom, int ALargeur, const std::u16string& AHint, A&&... AAutres) {
    auto colonne = std::make_unique<T>(ANom, ALargeur, AHint, std::forward<A>(AAutres)...);
    colonne->Initialiser();
    colonne->Nom = ANom;
    colonne->Largeur = ALargeur;
    colonne->FDefaultHintCelluleTitre = AHint;
    colonne->Autorisee = true;
    colonne->FEditable = true;
    colonne->LargeurMM = 0;
    return colonne;
  }
  // The first step of a derived class's set-up (through Creer); nothing here.
  virtual void Initialiser() {}

  virtual bool GetEditable() const { return FEditable; }
  void SetEditable(bool AValeur) { FEditable = AValeur; }
  virtual std::u16string HintCelluleTitre() const { return FDefaultHintCelluleTitre; }
  void SetHintCelluleTitre(const std::u16string& AValeur) { FDefaultHintCelluleTitre = AValeur; }
  virtual void DessinerCellule(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) {}
  virtual void DessinerCelluleTitre(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) {}
  virtual void DessinerCelluleCreation(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) {}
  virtual void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition) {}
  virtual bool EditableAvecProcedureEdition() const { return GetEditable(); }
  // The canvas of the owning list's drawing (none outside it).
  TCanvas* GetCanvas() const;

  TQuilloStringList* QuilloStringList = nullptr;
  std::u16string Nom;
  int Largeur = 0;
  // A second width the list does not use; 0 once Largeur follows a width changed in the grid.
  int LargeurMM = 0;
  int Numero = 0;
  bool Autorisee = true;

 private:
  bool FEditable = true;
  std::u16string FDefaultHintCelluleTitre;
};

class TInfoColonneCallbacks : public TInfoColonne {
 public:
  using TQuilloDrawCellProc = std::function<void(TQuilloStringList* ASender, int ACol, int ARow, TRect ARect, TListQuilloDrawState AState)>;
  using TQuilloEditCellProc =
      std::function<void(TQuilloStringList* ASender, int ACol, int ARow, TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition)>;
  using TInfoColonne::TInfoColonne;

  // The plain procedures go first; the methods when no procedure is set.
  TQuilloDrawCellProc ProcedureDrawCellTitre, ProcedureDrawCellCreation, ProcedureDrawCell;
  TQuilloEditCellProc ProcedureEdition;
  TQuilloDrawCellProc ProcedureDrawCellTitreObj, ProcedureDrawCellCreationObj, ProcedureDrawCellObj;
  TQuilloEditCellProc ProcedureEditionObj;

  void DessinerCellule(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) override;
  void DessinerCelluleTitre(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) override;
  void DessinerCelluleCreation(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) override;
  void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition) override;
  bool AvecProcedureEdition() const { return ProcedureEdition || ProcedureEditionObj; }
  bool EditableAvecProcedureEdition() const override { return GetEditable() && AvecProcedureEdition(); }
};
