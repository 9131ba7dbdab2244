/*
 * Builds and serves the lines of a list that groups users under their profiles for one data
 * server, and carries out the changes asked for by click, Insert, drag or deletion.
 * ConstruireLignes reads the three user tables and sets FEditable, which the later actions test,
 * so it has to run before them. Each line carries its numbers in NumeroRef and ComplementRef, and
 * the other methods find their user or profile again from a row through LigneDeRang. Changes to
 * the base end in Changer, which lets the owner refresh the list.
 */
#include "admin/utilisateurs/ContenuSelecSV_Utilisateurs.h"

#include <set>

#include "admin/utilisateurs/ReglesUtilisateurs.h"
#include "application/messages/MessagesSimples.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "import/ecrans/OutilsEcrans.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/grille/RoutinesTexte.h"
#include "ui/lists/selection/EcranSelection.h"
#include "ui/lists/selection/ListeSelec.h"
#include "ui/lists/skinliste/KvSkinListe.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(ContenuSelecSV_Utilisateurs_RS_Code, u"Code");
RESOURCESTRING(ContenuSelecSV_Utilisateurs_RS_Nom, u"Nom");
RESOURCESTRING(ContenuSelecSV_Utilisateurs_RS_AffectationImpossible, u"Affectation impossible !");
RESOURCESTRING(ContenuSelecSV_Utilisateurs_RS_AdministrateurRequis,
               u"Un utilisateur doit être désigné comme administrateur (cf liste des utilisateurs) pour appartenir au profil "
               u"d'utilisation \"Administration\"");
RESOURCESTRING(ContenuSelecSV_Utilisateurs_RS_SuppressionImpossible, u"Suppression impossible !");
RESOURCESTRING(ContenuSelecSV_Utilisateurs_RS_AffectationsNonSupprimees, u"affectations n'ont pas pu être supprimées");

namespace {

// Gives an empty text when the user has no login or when reading its value throws, so that one
// unreadable login leaves a blank code and not a list that fails to build.
String LoginEnClair(TXiUtilisateur& AUtilisateurs, Cardinal ANumero) {
  TypeLoginChiffre login;
  if (!AUtilisateurs.LoginDeNumero(ANumero, login)) return String();
  try {
    return login.GetValeur();
  } catch (const Exception&) {
    return String();
  }
}

}  // namespace

TContenuSelecSV_Utilisateurs::TContenuSelecSV_Utilisateurs(Cardinal ANumeroServeurDonnees) : FServeurDonnees(ANumeroServeurDonnees) {
  SansCocheGlobale = true;
  SelectionnerUtilisateurs = [](TListeSelec* AListe, Cardinal AGroupe, Cardinal AServeur) {
    return SelectionnerUtilisateursAAffecter(AListe, AGroupe, AServeur);
  };
}

std::unique_ptr<TContenuSelecBalaise::TContenusLignes> TContenuSelecSV_Utilisateurs::ConstruireLignes() {
  auto lignes = std::make_unique<TContenusLignes>();
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  TXiAffectationUtilisateur* affectations = GetXiAffectationUtilisateur();
  // Computed before the table test, so that the right is up to date even when the list comes back
  // empty.
  FEditable = EstAdministrateurSurServeur(FUtilisateurConnecte, FServeurDonnees);
  if (utilisateurs == nullptr || groupes == nullptr || affectations == nullptr) return lignes;
  for (Cardinal groupe : groupes->ListeNumeros()) {
    TypeGroupeUtilisateurs g{};
    if (!groupes->LireArticleSiExiste(groupe, g)) continue;
    lignes->Add(TContenuLigne::CreateAvecTri(LigneProfil, groupe, int64_t(0), 0, cNonSelectionnable, TypeEtatCoche::cEtatDecoche,
                                             TypeSelectionLigne::cSelectionInitiale, g.Nom));
    for (Cardinal utilisateur : affectations->ListerUtilisateursDuGroupeSurServeur(groupe, FServeurDonnees)) {
      if (utilisateur == utilisateurs->NumeroSuperviseur() || utilisateur == utilisateurs->NumeroInvite()) continue;
      // The profile number goes in as int64_t because CreerAuClavier and DeposerSurLigne read it
      // back with std::get for int64_t, which needs that exact type. User 12 under profile 3 gives
      // NumeroRef 12 and ComplementRef 3.
      lignes->Add(TContenuLigne::CreateAvecTri(LigneUtilisateur, utilisateur, int64_t(groupe), 1, 0, TypeEtatCoche::cEtatDecoche,
                                               TypeSelectionLigne::cSelectionInitiale, LoginEnClair(*utilisateurs, utilisateur)));
    }
  }
  return lignes;
}

void TContenuSelecSV_Utilisateurs::GetTexteCellule(TListeSelec*, int Colonne, int Ligne, TypeFondCellule&, std::u16string& Texte) {
  Texte.clear();
  const TContenuLigne* ligne = LigneDeRang(Ligne);
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  if (ligne == nullptr || utilisateurs == nullptr || groupes == nullptr) return;
  // A profile has text in column 0 only, since DessinerCellule spreads its name over the whole
  // row.
  if (ligne->GenreLigne == LigneProfil) {
    TypeGroupeUtilisateurs g{};
    if (Colonne == 0 && groupes->LireArticleSiExiste(ligne->NumeroRef, g)) Texte = g.Nom;
  } else {
    Texte = Colonne == 0 ? LoginEnClair(*utilisateurs, ligne->NumeroRef) : utilisateurs->NomAffichage(ligne->NumeroRef);
  }
}

void TContenuSelecSV_Utilisateurs::GetTitreColonne(TListeSelec*, int Colonne, std::u16string& Texte) {
  Texte = Colonne == 0 ? ContenuSelecSV_Utilisateurs_RS_Code.Texte() : ContenuSelecSV_Utilisateurs_RS_Nom.Texte();
}

void TContenuSelecSV_Utilisateurs::DessinerCellule(TListeSelec* Liste, int Colonne, int Ligne, bool Selectionnee, TCanvas& Canvas,
                                                   const TRect& R) {
  const TContenuLigne* ligne = LigneDeRang(Ligne);
  if (ligne == nullptr) return;
  std::u16string texte;
  TypeFondCellule fond = TypeFondCellule::cFondInchangeCellule;
  GetTexteCellule(Liste, Colonne, Ligne, fond, texte);
  if (ligne->GenreLigne == LigneProfil) {
    // Over the whole row, bold, on the title colour, after the "add" picture.
    Canvas.Brush.Color = Liste->ListeChoix().Liste().CouleurLignesFixes();
    TFont police = Canvas.Font;
    police.Style |= fsBold;
    Canvas.Font = police;
    Canvas.FillRect(R);
    if (Colonne != 0) return;
    Ref<IGestionSkin> skin;
    if (ecrans_import::EssayerObtenirIGestionSkin(skin) && skin)
      if (const TBitmap* image = skin->ChercherImage(u"+AjoutItem", 1)) Canvas.Draw(R.Left + 4, R.Top + 4, *image);
    TRect rect = R;
    // Widened to the full list: with R.Left at 0 and a total width of 400, the name may run to 400
    // whatever the width of column 0. Its indent of 20 leaves room for the picture drawn at 4.
    rect.Right = R.Left + Liste->GetLargeurTotale();
    EffacerEtDessinerTexte(Canvas, rect, 20, 0, texte, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  EffacerEtDessinerTexte(Canvas, R, 5, 0, texte, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

bool TContenuSelecSV_Utilisateurs::AutoriserSelection(TListeSelec* Liste, int Ligne, int, bool) {
  const TContenuLigne* ligne = LigneDeRang(Ligne);
  if (ligne == nullptr) return false;
  if (ligne->GenreLigne == LigneUtilisateur) return true;
  // The keyboard goes through the profile lines (Insert then assigns users to the profile).
  if (Liste->SelectionAuClavier()) return true;
  // A click on a profile acts here and still refuses the selection: the dialog opens only when the
  // list is editable, and Changer follows only when it returns true.
  if (FEditable && SelectionnerUtilisateurs && SelectionnerUtilisateurs(Liste, ligne->NumeroRef, FServeurDonnees)) Changer();
  return false;
}

bool TContenuSelecSV_Utilisateurs::CreerAuClavier(TListeSelec* Liste, int Ligne) {
  const TContenuLigne* ligne = LigneDeRang(Ligne);
  if (ligne == nullptr) return false;
  // On a user line the profile is the one the line stands under, kept in ComplementRef.
  const Cardinal groupe = ligne->GenreLigne == LigneProfil ? ligne->NumeroRef : Cardinal(std::get<int64_t>(ligne->ComplementRef));
  if (FEditable && SelectionnerUtilisateurs && SelectionnerUtilisateurs(Liste, groupe, FServeurDonnees)) Changer();
  // True even when the dialog was cancelled or not allowed; false is kept for a row without line.
  return true;
}

std::vector<Cardinal> TContenuSelecSV_Utilisateurs::UtilisateursDeLignes(const TLignesSelec& ALignes) const {
  std::vector<Cardinal> r;
  for (int rang : ALignes)
    if (const TContenuLigne* ligne = LigneDeRang(rang); ligne != nullptr && ligne->GenreLigne == LigneUtilisateur)
      r.push_back(ligne->NumeroRef);
  return r;
}

std::u16string TContenuSelecSV_Utilisateurs::NomsUtilisateurs(const TLignesSelec& ALignes) const {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  std::u16string texte;
  if (utilisateurs == nullptr) return texte;
  for (Cardinal utilisateur : UtilisateursDeLignes(ALignes)) {
    if (!texte.empty()) texte += u"\r\n";
    texte += utilisateurs->NomAffichage(utilisateur);
  }
  return texte;
}

void TContenuSelecSV_Utilisateurs::GetTexteSuppression(TListeSelec*, const TLignesSelec& Lignes, std::u16string& Texte) {
  Texte = NomsUtilisateurs(Lignes);
}

void TContenuSelecSV_Utilisateurs::GetTexteDeplacement(TListeSelec*, const TLignesSelec& Lignes, std::u16string& Texte) {
  Texte = NomsUtilisateurs(Lignes);
}

int TContenuSelecSV_Utilisateurs::LigneSousPoint(TListeSelec* AListe, const TPoint& APoint) const {
  TQuilloStringList& grille = AListe->ListeChoix().Liste();
  // Fixed rows are taken off to get a data row: with one fixed row, grid row 3 gives 2 and the
  // title row gives -1. With 5 lines shown, 4 is the last row accepted.
  const int rang = grille.MouseCoord(APoint.X, APoint.Y).Y - grille.FixedRows();
  return rang >= 0 && rang < NbLignesAffichees() ? rang : -1;
}

void TContenuSelecSV_Utilisateurs::GetCouleursFantome(TListeSelec* Liste, TWinControl* Cible, const TPoint& Point, bool SurListe,
                                                      TColor& CouleurFond, TColor&) {
  if (!SurListe || Cible == nullptr) {
    CouleurFond = CouleurHorsListe;
    return;
  }
  TQuilloStringList& grille = Liste->ListeChoix().Liste();
  // Point is relative to Cible, which need not be the grid, so it goes through screen coordinates;
  // Deplacer converts the same way, and the colour therefore matches the row that will take the
  // drop.
  const TPoint p = grille.ScreenToClient(Cible->ClientToScreen(Point));
  CouleurFond = LigneSousPoint(Liste, p) >= 0 ? CouleurSurLigne : CouleurSousListe;
}

// Assigns one by one and does not stop at a refused user: of three users dropped on an
// administration profile, one of them not designated, the other two go on to be assigned and one
// message follows the loop. A drop on a user line counts for the profile above it.
void TContenuSelecSV_Utilisateurs::DeposerSurLigne(const TLignesSelec& ALignes, int ALigneCible) {
  const TContenuLigne* cible = LigneDeRang(ALigneCible);
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  if (!FEditable || cible == nullptr || utilisateurs == nullptr || groupes == nullptr) return;
  const Cardinal groupe = cible->GenreLigne == LigneProfil ? cible->NumeroRef : Cardinal(std::get<int64_t>(cible->ComplementRef));
  TypeGroupeUtilisateurs g{};
  const bool administration = groupes->LireArticleSiExiste(groupe, g) && g.Autorisations == GA_Admin;
  bool ecarte = false;
  for (Cardinal utilisateur : UtilisateursDeLignes(ALignes)) {
    if (administration && !utilisateurs->EstAdminPotentiel(utilisateur)) {
      ecarte = true;
      continue;
    }
    JournaliserAffectation(AffecterUtilisateur(utilisateur, groupe, FServeurDonnees), utilisateur, groupe, FServeurDonnees);
  }
  if (ecarte) AfficherErreur(ContenuSelecSV_Utilisateurs_RS_AdministrateurRequis, ContenuSelecSV_Utilisateurs_RS_AffectationImpossible);
  Changer();
}

bool TContenuSelecSV_Utilisateurs::RetirerAffectations(const TLignesSelec& ALignes) {
  const std::vector<Cardinal> selection = UtilisateursDeLignes(ALignes);
  TXiAffectationUtilisateur* affectations = GetXiAffectationUtilisateur();
  // False is kept for a selection without users. Past this test the request counts as handled,
  // even when the list is not editable and nothing is removed.
  if (selection.empty()) return false;
  if (!FEditable || affectations == nullptr) return true;
  // The numbers are gathered before the first deletion, and the set keeps an assignment from being
  // deleted twice when a user is selected on two rows. Users without an assignment give 0 and are
  // left out.
  std::set<Cardinal> numeros;
  for (Cardinal utilisateur : selection)
    if (const Cardinal n = affectations->ChercherAffectation(FServeurDonnees, utilisateur); n != 0) numeros.insert(n);
  int echecs = 0;
  for (Cardinal n : numeros) {
    TypeAffectationUtilisateur affectation{};
    // Read before the deletion, because the journal needs the content of a record that will be
    // gone. When the record cannot be read, the deletion is still tried, but not journalled.
    const bool lue = affectations->LireArticleSiExiste(n, affectation);
    const bool supprimee = SupprimerAffectationUtilisateur(n);
    if (lue) JournaliserRetraitAffectation(supprimee, affectation);
    if (!supprimee) ++echecs;
  }
  // The second figure counts the selected users, not the assignments found: 1 failure for 3
  // selected users begins with 1/3.
  if (echecs > 0)
    AfficherInformationAvecTitre(Format(u"%d/%d %s", {echecs, int(selection.size()), ContenuSelecSV_Utilisateurs_RS_AffectationsNonSupprimees.Texte()}),
                                 ContenuSelecSV_Utilisateurs_RS_SuppressionImpossible);
  Changer();
  return true;
}

void TContenuSelecSV_Utilisateurs::Deplacer(TListeSelec* Liste, const TLignesSelec& Lignes, TWinControl* Cible, const TPoint& Point,
                                            bool SurListe) {
  // Handled before Cible is looked at, since a drop outside the list needs neither a target nor a
  // row.
  if (!SurListe) {
    RetirerAffectations(Lignes);
    return;
  }
  if (Cible == nullptr) return;
  TQuilloStringList& grille = Liste->ListeChoix().Liste();
  const int rang = LigneSousPoint(Liste, grille.ScreenToClient(Cible->ClientToScreen(Point)));
  // Below the last row: nothing.
  if (rang >= 0) DeposerSurLigne(Lignes, rang);
}

bool TContenuSelecSV_Utilisateurs::Supprimer(TListeSelec*, const TLignesSelec& Lignes) { return RetirerAffectations(Lignes); }

void TContenuSelecSV_Utilisateurs::Changer() {
  // SurChangement is optional, and calling an empty std::function would throw.
  if (SurChangement) SurChangement();
}
