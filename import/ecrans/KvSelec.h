#pragma once
// TKvSelec: the small pop-up window in which the administrator picks one or several items of a
// list next to the control that opened it, and validates. It hosts a selection list (TListeSelec)
// fed by a content and sizes itself from what the list asks; it goes 5 pixels right of and below
// its anchor, kept inside the work area of the anchor's monitor. A window not modal closes with
// Cancel as soon as another window is activated (a click outside), unless its options keep it.
// TContenuSelecStrings: the content made of a plain string list. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "foundation/support/Types.h"
#include "ui/controls/fenetres/FormArrondie.h"
#include "ui/lists/selection/ContenuSelec.h"
#include "ui/lists/selection/ListeSelec.h"

class TKvbsSkinButton;
class TPanel;

// The text of row i is the list's string i; the list is not owned.
class TContenuSelecStrings : public TContenuSelecSimple {
  DECLARE_CLASS(TContenuSelecStrings, TContenuSelecSimple)

 public:
  explicit TContenuSelecStrings(const std::vector<String>* AListe) : FListe(AListe) {}
  void GetTexteCellule(TListeSelec* Liste, int Colonne, int Ligne, TypeFondCellule& Fond, std::u16string& Texte) override;

 protected:
  ~TContenuSelecStrings() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  const std::vector<String>* FListe;
};

// The options of Selectionner.
enum TOptionKvSelec : Byte {
  KvSelecModal = 1 << 0,
  KvSelecResteOuverte = 1 << 1,  // stays open when another window is activated
  KvSelecRetourImmediat = 1 << 2,  // freed on close; Selectionner returns at once
  KvSelecLibererContenu = 1 << 3,
  KvSelecRedimensionnable = 1 << 4,
};

// The modes of the list: 0 shows without validation, 1 one item, 2 several items, 3 check boxes.
enum TModeKvSelec : int { KvSelecAffichage = 0, KvSelecUnique = 1, KvSelecMultiple = 2, KvSelecCoches = 3 };

class TKvSelec : public TKvSkinFormArrondie, public IContainerListeSelec {
  INTERFACES_COMPOSANT(TKvSelec, IContainerListeSelec, ISkinnable, IArrondissable)

 public:
  explicit TKvSelec(TWinControl* AParent = nullptr);
  ~TKvSelec() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // The window with the skin of the skin manager when one is published, the title as caption and
  // the anchor (screen coordinates; none: centred on the main form).
  static std::unique_ptr<TKvSelec> Creer(const String& ATitre, std::optional<TRect> AAncre);

  // Shows the list of ANbItems rows of AContenu with the preselected rows and returns the rows
  // selected, in increasing order, or nothing when the window closed otherwise than validated.
  std::vector<int> Selectionner(Ref<TContenuSelec> AContenu, int ANbItems, int AMode, Byte AOptions,
                                const std::vector<int>& APreselection);

  TPanel* PanelPrincipal = nullptr;
  TPanel* PanelBoutons = nullptr;
  TKvbsSkinButton* BoutonFermer = nullptr;
  TKvbsSkinButton* BoutonValider = nullptr;
  TKvbsSkinButton* BoutonCustom = nullptr;
  TListeSelec& Liste() { return *FListe; }

  // IContainerListeSelec.
  void SelectionModifiee(TListeSelec* Liste) override;
  void ValidationEffectuee(TListeSelec* Liste, int Resultat) override;
  void ContenuModifie(TListeSelec*, int, int) override {}
  void EditionEnCours(TListeSelec* Liste, bool EnCours) override;
  void DemanderTaille(TListeSelec* Liste, int Largeur, int Hauteur) override;

  void WndProc(TMessage& AMessage) override;

 private:
  void CreerControles();
  void Disposer();
  void Placer();
  void ActualiserValider();
  bool SansValidation() const { return FMode == KvSelecAffichage; }

  std::unique_ptr<TListeSelec> FListe;
  std::optional<TRect> FAncre;
  Byte FOptions = 0;
  int FMode = KvSelecMultiple;
  bool FEdition = false;
  bool FTransmission = false;
};
