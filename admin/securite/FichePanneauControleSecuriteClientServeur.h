#pragma once
// TFichePanneauControleSecuriteClientServeur: the screen "Liste des connexions" of the tab
// "Sécurité". It shows what the connection security (IAdminParametresSecuriteClientServeur)
// reports: a reminder of the security level (read once, at its creation), the recent saturations
// of the server and the addresses that connected recently with their blacklist state and their
// suspensions, sortable by time, address, state or suspensions. It only displays; "Rafraîchir"
// reads the report again. Main thread only.
#include <memory>

#include "admin/securite/RapportSurveillanceSecurite.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/onglets/KvOnglet.h"

class TKvSkinListe;
class TKvSkinPanelTitre;
class TKvbsSkinButton;
class TLabel;

// What a cell of the connection list shows.
struct TypeCellulePosteConnecte {
  String Texte;
  unsigned Style = 0;
  TColor CouleurTexte = clBlack;
  TColor CouleurFond = clWhite;
  bool Centre = false;
};

class TFichePanneauControleSecuriteClientServeur : public TKvSkinFrame, public SupAffichageSV::IActualisable {
  INTERFACES_COMPOSANT(TFichePanneauControleSecuriteClientServeur, ISkinnable, SupAffichageSV::IActualisable)

 public:
  static constexpr char16_t NomClasse[] = u"TFichePanneauControleSecuriteClientServeur";

  explicit TFichePanneauControleSecuriteClientServeur(TWinControl* AParent = nullptr);
  ~TFichePanneauControleSecuriteClientServeur() override;

  // Shows the level reminder again.
  void Actualiser() override;
  // "Rafraîchir": the report read and loaded again (not the level).
  void QuilloSpeedButtonRafraichirClick();
  // Loads a report text into the tables and sets the lists up.
  void ChargerRapport(const String& ATexte);

  // The sort order in use (TypeTriPosteConnecte).
  int Tri() const { return FTri; }
  Integer Niveau() const { return FNiveau; }
  // The cells of data row ALigne (from 1, in the order of the sort) by column name.
  TypeCellulePosteConnecte CellulePosteConnecte(int ALigne, const String& AColonne);
  String CelluleSaturation(int ALigne, const String& AColonne);
  TXiPointeurAffichageDateHeureSaturation& Saturations() { return *FSaturations; }
  TXiPointeurAffichageIPPosteConnecte& Connexions() { return *FConnexions; }

  TLabel* LabelRappelNiveauSecurite = nullptr;
  TKvSkinPanelTitre* Labeltitredernieresaturation = nullptr;
  TKvSkinListe* QuilloStringListSaturation = nullptr;
  TKvbsSkinButton* QuilloSpeedButtonRafraichir = nullptr;
  TLabel* LabelIPPosteConnecte = nullptr;
  TKvSkinPanelTitre* LabelDerniereConnexion = nullptr;
  TKvSkinListe* QuilloSortedStringListIPPosteConnecte = nullptr;

 protected:
  void InitialiserFrame() override;

 private:
  void CreerControles();
  void PreparerListes();
  void AfficherRappelNiveau();
  void Disposer();

  std::unique_ptr<TXiPointeurAffichageDateHeureSaturation> FSaturations;
  std::unique_ptr<TXiPointeurAffichageIPPosteConnecte> FConnexions;
  Integer FNiveau = 3;
  int FTri = TriPosteConnecteHeure;
  bool FPreparation = false;
};

std::unique_ptr<TWinControl> CreerFichePanneauControleSecuriteClientServeur(TWinControl* AOwner);
