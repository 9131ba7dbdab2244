#pragma once
// TEcranSelec: the small skinned dialog that opens beside the control an administrator clicked
// to add users to a usage profile of a data server. It lists, login and display name, the users
// that can still be assigned there (not yet assigned on that data server, neither the supervisor
// nor the guest, and for an administration profile only those who may administer) in the order
// of the user table's display index; the rows chosen are assigned to the profile on "Valider" (or
// a double click), in row order, each through AffecterUtilisateur (one refused does not stop the
// others: the assignment service reports it). Its rows live in a small table of its own,
// TXiSelec, which exists while a dialog runs. Main thread only.
#include <functional>
#include <memory>

#include "foundation/types/TypeInfo.h"
#include "store/tables/XiCourant.h"
#include "ui/controls/fenetres/FormArrondie.h"

class TKvSkinListe;
class TKvbsSkinButton;
class TPanel;

// One user offered: its Ident, its rank in the display index.
struct TypeSelec {
  Cardinal NoElement;
  Cardinal NoTri;
  bool EstCoche;
};
DECLARE_RECORD(TypeSelec, NoElement, NoTri, EstCoche)

class TXiSelec : public TXi<TypeSelec, TXiCourant> {
 public:
  TXiSelec();
  // Unique on NoElement; NoTri, not unique.
  TIndexComparaison_* IndexElement() const { return FIndexElement; }
  TIndexComparaison_* IndexTri() const { return FIndexTri; }
  TypeSelec& Fenetre() { return *static_cast<TypeSelec*>(GestionCourant()->Fenetre()); }

 private:
  TIndexComparaison_* FIndexElement;
  TIndexComparaison_* FIndexTri;
};

class TEcranSelec : public TKvSkinFormArrondie {
 public:
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  explicit TEcranSelec(TWinControl* AParent = nullptr);
  ~TEcranSelec() override;

  TKvSkinListe& ListeSelection() const { return *FListeSelection; }
  TPanel& PanelBoutons() const { return *FPanelBoutons; }
  TKvbsSkinButton& BoutonAnnuler() const { return *FBoutonAnnuler; }
  TKvbsSkinButton& BoutonValider() const { return *FBoutonValider; }

  Cardinal NumeroProfil = 0;
  Cardinal NumeroServeurDonnees = 0;
  // Asked by "Valider": True lets the dialog close.
  std::function<bool()> OnValider;

  // The users that can be offered, into the shared table; False (after the error message, the
  // modal result Cancel) when there is none.
  bool RemplirSelection();
  // The two columns, the width and the list's options.
  void PreparerListe();
  // Shown beside ARect (screen coordinates) until a modal result is set; the modal result.
  int AfficherPres(const TRect& ARect, std::function<bool()> AOnValider, TWinControl* ASender);
  // Where AfficherPres puts the dialog for ARect: beside it, or centred, within AZone.
  void PlacerPres(const TRect& ARect, const TRect& AZone);
  // The zone the dialog keeps to (screen coordinates): the window of the control it is opened for
  // when the dialog fits in it, so that it never lies half outside it; else the screen.
  TRect ZoneDePlacement(const TWinControl* AControle) const;
  // Each selected row's user assigned to the profile on the data server, in row order. True.
  bool AffecterSelection();

  // The shared table while a dialog runs (nil otherwise).
  static TXiSelec* TableSelection();

 protected:
  void InitialiserFormeArrondie() override;

 private:
  bool AccederRang(Integer ARang);
  void DessinerCelluleUtilisateur(TCanvas& ACanvas, int AColonne, const TRect& R);
  void BoutonValiderClick();
  void PanelBoutonsPostResize();
  TKvSkinListe* FListeSelection = nullptr;
  TPanel* FPanelBoutons = nullptr;
  TKvbsSkinButton* FBoutonAnnuler = nullptr;
  TKvbsSkinButton* FBoutonValider = nullptr;
  std::unique_ptr<TBitmap> FCocheVerte;
};

// Opens the dialog beside AControle for the profile and the data server; True when it was
// validated ("Valider" or a double click), False when closed, or when nobody could be offered.
bool SelectionnerUtilisateursAAffecter(TWinControl* AControle, Cardinal ANumeroProfil, Cardinal ANumeroServeurDonnees);
