#pragma once
// TFicheListeUtilisateurs: the screen "Liste des utilisateurs du réseau" of the users tab. The
// network users (the guest left out) in login order in an editable list: login, name, first name,
// civility, the administrator mark, the password (a fixed mask), the password lock, e-mail,
// phones and the directory identifier. Every change goes at once to the user base through the
// user facades; the rules depend on whether the connected administrator is the supervisor "SPR":
// only he sets passwords, designates administrators and recovers a previous version; nobody
// changes the supervisor's identity. A new user is typed on the creation row, every column in turn
// (Tab goes on, Shift+Tab back), and made when Enter validates a cell from the first name on or
// Tab leaves the last one. The two import buttons open the
// import windows with this screen to refresh; the bottom panel queues the recovery of a previous
// version's user base. Main thread only.
#include <functional>
#include <memory>

#include "admin/principale/FormServeurLicences.h"
#include "admin/utilisateurs/AffUtilisateur.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/onglets/KvOnglet.h"
#include "ui/lists/grille/TypesListe.h"
#include "userbase/chiffrement/LoginChiffre.h"

class TKvSkinListe;
class TKvSkinPanelTitre;
class TKvbsSkinButton;
class TKvbsSkinComboBox;
class TLabel;
class TPanel;
class TQuilloStringList;
class TXiUtilisateur;
struct IUtilisateurConnecte;
struct TypeUtilisateur;
enum class TypeToucheDeValidation : uint8_t;

class TFicheListeUtilisateurs : public TKvSkinFrame, public SupAffichageSV::IActualisable, public INecessiteIUtilisateurConnecte {
  INTERFACES_COMPOSANT(TFicheListeUtilisateurs, ISkinnable, SupAffichageSV::IActualisable, INecessiteIUtilisateurConnecte)

 public:
  // The two fixed rows: the titles, then the creation row.
  static constexpr int LignesFixes = 2;
  // What the password column shows for a user with a password (whatever its length).
  static constexpr char16_t MasqueMotDePasse[] = u"********";

  explicit TFicheListeUtilisateurs(TWinControl* AParent = nullptr);
  ~TFicheListeUtilisateurs() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // The display table rebuilt, the row count set to it.
  void Actualiser() override;
  // Kept for the rights and the recovery; the supervisor flag follows it.
  void SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) override;
  bool SuperviseurConnecte() const { return FSuperviseur; }

  // The user of a grid row (0: the creation row, a fixed row, a row without user).
  Cardinal NumeroUtilisateurDeRangee(int ARow);
  // The grid row of a user, -1 when not listed.
  int RangeeDeUtilisateur(Cardinal ANumeroUtilisateur);
  // The text a cell shows (column by identifier; the creation row shows the pending login and name).
  String TexteCellule(const std::u16string& AColonne, int ARow);
  // Whether the connected administrator may not change that cell (painted as read only).
  bool CelluleEnLectureSeule(const std::u16string& AColonne, int ARow);
  // The hint of a data row (from 1).
  String HintLigne(int ALigne);

  // The edit of a cell, as the list runs it (entry in place or toggle, rules, service call).
  void EditerCellule(const std::u16string& AColonne, int ARow, TypeToucheDeValidation& ATouche, bool& AContinuer);
  // Where the entry goes after one ended by ATouche on ACell.
  void ContinuerEdition(TListCoord ACell, TypeToucheDeValidation ATouche, TListCoord& AOffset);
  // The deletion of the selected user, after the rules and the confirmation.
  void SupprimerSelection();

  void BtnImporterClick();
  void BtnImportAsciiClick();
  void BtnValiderClick();

  // The import windows (the real ones by default), given this screen to refresh.
  std::function<void(SupAffichageSV::IActualisable*)> OuvrirImportLDAP;
  std::function<void(SupAffichageSV::IActualisable*)> OuvrirImportTexte;

  const TypeLoginChiffre& LoginEnAttente() const { return FEnAttente.Login; }
  const String& NomEnAttente() const { return FEnAttente.Nom; }

  TKvSkinPanelTitre& PanelTitre() const { return *FPanelTitre; }
  TKvSkinListe& ListeUtilisateurs() const { return *FListeUtilisateurs; }
  TPanel& PanelRecupererUtilisateurs() const { return *FPanelRecupererUtilisateurs; }
  TLabel& LabelRecupererUtilisateurs() const { return *FLabelRecupererUtilisateurs; }
  TKvbsSkinComboBox& CBVersions() const { return *FCBVersions; }
  TKvbsSkinButton& BtnValider() const { return *FBtnValider; }
  TKvbsSkinButton& BtnImporter() const { return *FBtnImporter; }
  TKvbsSkinButton& BtnImportAscii() const { return *FBtnImportAscii; }

 protected:
  void InitialiserFrame() override;

 private:
  void DeclarerColonnes();
  void Disposer();
  void DessinerCellule(const std::u16string& AColonne, TQuilloStringList* AListe, int ARow, const TRect& ARect, TListQuilloDrawState AState);
  // The entries of each kind of column; each answers whether the entry may go on.
  bool EditerLogin(Cardinal ANumero, const TypeUtilisateur& AUtilisateur, int ACol, int ARow, TypeToucheDeValidation& ATouche);
  bool EditerTexte(const std::u16string& AColonne, Cardinal ANumero, const TypeUtilisateur& AUtilisateur, int ACol, int ARow,
                   TypeToucheDeValidation& ATouche);
  bool EditerMotDePasse(Cardinal ANumero, const TypeUtilisateur& AUtilisateur, int ACol, int ARow, TypeToucheDeValidation& ATouche);
  // A check column ("02", "04"): reached from the keyboard, a mark set with Space (applied when it
  // changed); else toggled at once, as a press does.
  bool EditerCoche(const std::u16string& AColonne, Cardinal ANumero, const TypeUtilisateur& AUtilisateur, int ACol, int ARow,
                   TypeToucheDeValidation& ATouche);
  void BasculerAdministrateur(Cardinal ANumero, const TypeUtilisateur& AUtilisateur);
  void BasculerVerrou(Cardinal ANumero, const TypeUtilisateur& AUtilisateur);
  // A typed text: True with the new value (with AVideAnnule, never empty); the entry's end key in ATouche.
  bool Saisir(int ACol, int ARow, int ALongueurMax, bool AVideAnnule, TypeToucheDeValidation& ATouche, String& ATexte);
  // A text of the creation row kept until the row is saved.
  void GarderEnAttente(const std::u16string& AColonne, const String& ATexte);
  // The creation row saved: the user made with what was typed on it (nothing without a first
  // name validated), the row emptied.
  void CreerUtilisateur();
  void ViderEnAttente();
  // The rest of the pending values written to the user just made.
  void CompleterUtilisateurCree(Cardinal ANumero);
  // "<text> '<Nom>' !" for the supervisor's row.
  void RefuserSurSuperviseur(const String& ATexte, const TypeUtilisateur& AUtilisateur);
  bool EstRangeeCreation(int ARow) const { return ARow == LignesFixes - 1; }

  TKvSkinPanelTitre* FPanelTitre = nullptr;
  TKvSkinListe* FListeUtilisateurs = nullptr;
  TPanel* FPanelRecupererUtilisateurs = nullptr;
  TLabel* FLabelRecupererUtilisateurs = nullptr;
  TKvbsSkinComboBox* FCBVersions = nullptr;
  TKvbsSkinButton* FBtnValider = nullptr;
  TKvbsSkinButton* FBtnImporter = nullptr;
  TKvbsSkinButton* FBtnImportAscii = nullptr;
  std::unique_ptr<TXiAffUtilisateur> FTable;
  std::unique_ptr<TBitmap> FCocheVerte;
  std::unique_ptr<TBitmap> FVerrouRouge;
  Ref<IUtilisateurConnecte> FUtilisateurConnecte;
  bool FSuperviseur = false;
  // What the creation row holds until it is saved.
  struct TUtilisateurEnAttente {
    TypeLoginChiffre Login;
    String Nom, Prenom, Civilite, MotDePasse, Email, TelephoneFixe, TelephonePortable;
    bool PrenomSaisi = false;
    bool MotDePasseSaisi = false;
    bool Administrateur = false;
    // As the base makes a user: his password locked.
    bool MDPModifiable = false;
  };
  TUtilisateurEnAttente FEnAttente;
  // The cell was empty before its entry (the chained entry moves on only then).
  bool FCelluleVide = false;
  // The user whose cell was edited last (0: the creation row).
  Cardinal FNumeroEdite = 0;
};
