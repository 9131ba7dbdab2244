/*
 * Shows a modal picker of the users not yet assigned to a data server and assigns the chosen ones
 * to a profile on it. SelectionnerUtilisateursAAffecter builds the form, creates the temporary
 * table, then calls RemplirSelection, PreparerListe and AfficherPres in that order. The table sits
 * in a static shared by these steps, and its current record links the list to the code:
 * AccederRang moves it to the wanted record, then drawing and assignment read it from Fenetre().
 * The temporary records hold an identifier and a rank rather than names, so the user table is
 * consulted again at each drawing.
 */
#include "ui/lists/selection/EcranSelection.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <set>

#include "application/messages/MessagesSimples.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/Comparaisons.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/lists/grille/RoutinesTexte.h"
#include "ui/lists/skinliste/KvSkinListe.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(EcranSelection_RS_Utilisateurs, u"Utilisateurs");
RESOURCESTRING(EcranSelection_RS_Valider, u"Valider");
RESOURCESTRING(EcranSelection_RS_Fermer, u"Fermer");
RESOURCESTRING(EcranSelection_RS_AffectationImpossible, u"Affectation impossible !");
RESOURCESTRING(EcranSelection_RS_PasDAdministrateur, u"Pas d'administrateur disponible.");
RESOURCESTRING(EcranSelection_RS_PasDUtilisateur, u"Pas d'utilisateur disponible.");

namespace {

// The form's own settings, as stored with it; its controls are built in code.
constexpr const char* KDescriptionEcranSelec =
    "object EcranSelec: TEcranSelec\n"
    "  ClientWidth = 282\n"
    "  ClientHeight = 288\n"
    "  KeyPreview = True\n"
    "  Caption = 'Utilisateurs'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "end\n";

constexpr int KLargeurColonneUtilisateur = 150;
constexpr int KHauteurLigneUtilisateur = 17;
constexpr int KHauteurPanelBoutons = 30;

// The identifier of a column's value, compared as unsigned.
template <Cardinal TypeSelec::*Champ>
Integer ComparerSelec(const void*, const void* A, const void* B, Integer) {
  int resultat = 0;
  ComparerCardinaux(static_cast<const TypeSelec*>(A)->*Champ, static_cast<const TypeSelec*>(B)->*Champ, resultat);
  return resultat;
}

// Null except while SelectionnerUtilisateursAAffecter runs, hence the null tests around
// TableSelection. The slot holds one table, so the code relies on one picker being open at a time.
std::unique_ptr<TXiSelec>& TableSelec() {
  static std::unique_ptr<TXiSelec> table;
  return table;
}

// The screen's size (the primary monitor's bounds).
TRect RectEcran() {
  IMoniteurs& moniteurs = Moniteurs();
  for (int i = 0; i < moniteurs.MonitorCount(); ++i)
    if (moniteurs.Monitors(i).Primary) return moniteurs.Monitors(i).BoundsRect;
  // With no monitor flagged as primary the first one serves, and with no monitor at all a fixed
  // 1024 by 768 area, so placement has a rectangle to work in.
  return moniteurs.MonitorCount() > 0 ? moniteurs.Monitors(0).BoundsRect : Rect(0, 0, 1024, 768);
}

}  // namespace

// The first index compares the users' identifiers, the second the ranks that RemplirSelection
// stores in NoTri; the list shows its rows in the order of the second.
TXiSelec::TXiSelec() {
  FIndexElement = TIndexComparaison_::CreerParFonction(this, TIndexComparaison_::DeclarationIndex(true), &ComparerSelec<&TypeSelec::NoElement>,
                                                       nullptr, {});
  FIndexTri = TIndexComparaison_::CreerParFonction(this, TIndexComparaison_::DeclarationIndex(false), &ComparerSelec<&TypeSelec::NoTri>,
                                                   nullptr, {});
}

const TClasseDescriptible& TEcranSelec::Classe() {
  return ClasseDescriptionIntegree<TEcranSelec, TKvSkinFormArrondie>(u"TEcranSelec", KDescriptionEcranSelec);
}

TEcranSelec::TEcranSelec(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {}

TEcranSelec::~TEcranSelec() = default;

TXiSelec* TEcranSelec::TableSelection() { return TableSelec().get(); }

void TEcranSelec::InitialiserFormeArrondie() {
  TKvSkinFormArrondie::InitialiserFormeArrondie();
  auto panel = std::make_unique<TPanel>(this);
  // The raw pointer is taken before the move, because Posseder receives the ownership and leaves
  // the local pointer empty. The buttons and the list follow the same pattern.
  FPanelBoutons = panel.get();
  Posseder(std::move(panel));
  FPanelBoutons->SetAlign(TAlign::alBottom);
  FPanelBoutons->SetBounds(0, 0, Width(), KHauteurPanelBoutons);
  FPanelBoutons->BevelOuter = TBevelCut::bvNone;
  FPanelBoutons->SetParentColor(true);
  // Left and width given here are provisional, as PanelBoutonsPostResize replaces them; top and
  // height are kept.
  auto bouton = [this](int AResultat) {
    auto b = std::make_unique<TKvbsSkinButton>(FPanelBoutons);
    TKvbsSkinButton* r = b.get();
    FPanelBoutons->Posseder(std::move(b));
    r->SetSkinDataName(u"button");
    r->SetBounds(0, 0, 75, 25);
    r->ModalResult = AResultat;
    return r;
  };
  FBoutonAnnuler = bouton(mrCancel);
  FBoutonAnnuler->Cancel = true;
  FBoutonValider = bouton(mrOk);
  FBoutonValider->OnClick = [this](TWinControl*) { BoutonValiderClick(); };
  FPanelBoutons->OnResize = [this](TWinControl*) { PanelBoutonsPostResize(); };

  auto liste = std::make_unique<TKvSkinListe>(this);
  FListeSelection = liste.get();
  Posseder(std::move(liste));
  FListeSelection->SetAlign(TAlign::alClient);
  FListeSelection->SetScrollBars(TScrollStyle::ssVertical);
  TQuilloStringList& g = FListeSelection->Liste();
  g.SetDefaultRowHeight(KHauteurLigneUtilisateur);
  g.SetFixedRows(0);
  g.SetFixedCols(0);
  g.SetBorderStyle(TListBorderStyle::bsNone);
  for (TInfosLibelle* libelle : {&FListeSelection->LibelleExtraction(), &FListeSelection->LibelleSelection()}) {
    TFont police = libelle->Label().Font;
    police.Name = u"Arial";
    police.Color = clWhite;
    libelle->Label().SetFont(police);
  }
  FCocheVerte = std::make_unique<TBitmap>(ChargerImageRessource(TClasseGraphique::Png, u"COCHEVERTE"));

  // The row drawn or chosen is the record of that rank in the sort index.
  auto acceder = [this](TWinControl*, TListCoord ACellule) { AccederRang(ACellule.Y - FListeSelection->Liste().FixedRows() + 1); };
  // Rows count from 0 and ranks from 1: with no fixed row, row 0 is rank 1 and row 4 is rank 5.
  // Both callbacks go straight to the rank, so neither depends on where the current record was
  // before.
  g.SurAccederAuPremier = acceder;
  g.SurAvancer = acceder;
  g.SurRequeteSelection = [this](TWinControl*, TListCoord ACellule) {
    AccederRang(ACellule.Y - FListeSelection->Liste().FixedRows() + 1);
    return true;
  };
  // Access by rank moves the table's current record, so the list is given the means to save it and
  // put it back. The table is looked up at each call because it is created after the form and
  // destroyed before it.
  g.SurSauverPointeurs = [](TWinControl*) {
    if (TXiSelec* table = TableSelection()) table->GestionCourant()->Sauver();
  };
  g.SurRestaurerPointeurs = [](TWinControl*) {
    if (TXiSelec* table = TableSelection()) table->GestionCourant()->Restaurer();
  };
  // The panel got its size before the resize handler was installed, so the buttons are laid out
  // once by hand.
  PanelBoutonsPostResize();
}

// On success Fenetre() holds the record of that rank in the sort index; callers must not read it
// after a false, which also covers a missing table.
bool TEcranSelec::AccederRang(Integer ARang) {
  TXiSelec* table = TableSelection();
  return table != nullptr && table->GestionCourant()->AccederParRang(table->IndexTri(), ARang);
}

// Climbs to the topmost parent of the control and uses its bounds if it is visible and at least as
// large as the picker. A picker of 320 by 320 is thus placed within a window of 800 by 600, but
// within the screen for one of 300 by 200. A null control, or one that is itself the topmost
// window, also gives the screen.
TRect TEcranSelec::ZoneDePlacement(const TWinControl* AControle) const {
  const TWinControl* fenetre = AControle;
  while (fenetre != nullptr && fenetre->Parent() != nullptr) fenetre = fenetre->Parent();
  if (fenetre != nullptr && fenetre != AControle && fenetre->Visible()) {
    const TRect f = fenetre->BoundsRect();
    if (f.Width() >= Width() && f.Height() >= Height()) return f;
  }
  return RectEcran();
}

// The halves are whole pixels: a panel 317 wide gives two buttons of 158 and leaves the last pixel
// column uncovered.
void TEcranSelec::PanelBoutonsPostResize() {
  const int moitie = FPanelBoutons->Width() / 2;
  FBoutonAnnuler->SetBounds(0, FBoutonAnnuler->Top(), moitie, FBoutonAnnuler->Height());
  FBoutonValider->SetBounds(moitie, FBoutonValider->Top(), moitie, FBoutonValider->Height());
}

// Creates one temporary record for each user who can still be assigned, and returns true if there
// is at least one. Otherwise it shows the error itself, so the caller only has to give up.
// NumeroProfil and NumeroServeurDonnees must be set first, since they decide who qualifies.
bool TEcranSelec::RemplirSelection() {
  TXiSelec* table = TableSelection();
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  TXiAffectationUtilisateur* affectations = GetXiAffectationUtilisateur();
  bool administration = false;
  int crees = 0;
  if (table != nullptr && utilisateurs != nullptr && groupes != nullptr && affectations != nullptr) {
    administration = groupes->EstGroupeAdministration(NumeroProfil);
    for (Cardinal numero : utilisateurs->ListeNumeros()) {
      TypeUtilisateur utilisateur{};
      if (!utilisateurs->LireArticleSiExiste(numero, utilisateur)) continue;
      if (administration && !utilisateur.AdminPotentiel) continue;
      if (numero == utilisateurs->NumeroSuperviseur() || numero == utilisateurs->NumeroInvite()) continue;
      TypeAffectationUtilisateur affectation{};
      // The search takes no profile, so a user already assigned to this data server is left out
      // whatever the profile of that assignment.
      if (affectations->ChercherEtLireAffectation(numero, NumeroServeurDonnees, affectation)) continue;
      // The rank in the name index becomes the sort key, which gives the list its name order
      // without storing names: users of ranks 9, 2 and 4 appear as 2, 4, 9. The ranks are a
      // snapshot taken at this moment.
      table->Fenetre() = TypeSelec{utilisateur.Ident, static_cast<Cardinal>(utilisateurs->IndexNomPrenom()->RangDuNumero(numero)), false};
      // A creation that returns 0 is not counted, so the picker does not open on an empty table.
      if (table->GestionCourant()->CreerEtAcceder() != 0) ++crees;
    }
  }
  if (crees > 0) return true;
  AfficherErreur(administration ? String(EcranSelection_RS_PasDAdministrateur) : String(EcranSelection_RS_PasDUtilisateur),
                 EcranSelection_RS_AffectationImpossible);
  SetModalResult(mrCancel);
  return false;
}

// Has to run before AfficherPres, because it sets the client width and the placement is computed
// from the form's width.
void TEcranSelec::PreparerListe() {
  Ref<IRestaurationVisibilite> restauration;
  FListeSelection->ViderColonnes(false, restauration);
  auto dessin = [this](TQuilloStringList* L, int ACol, int, TRect R, TListQuilloDrawState) {
    if (TCanvas* c = L->CanvasCourant()) DessinerCelluleUtilisateur(*c, ACol, R);
  };
  // No cell is really edited: AContinuer is set to false, the selected users are assigned and mrOk
  // ends the loop of AfficherPres. This path calls AffecterSelection directly, without OnValider.
  auto edition = [this](TQuilloStringList*, int, int, TypeToucheDeValidation&, bool& AContinuer) {
    AContinuer = false;
    AffecterSelection();
    SetModalResult(mrOk);
  };
  for (const char16_t* nom : {u"1", u"2"})
    FListeSelection->AjouterColonneProcedures(nom, KLargeurColonneUtilisateur, u"", edition, dessin, dessin, dessin);
  SetClientWidth(2 * KLargeurColonneUtilisateur + GetSystemMetrics(SM_CYVSCROLL));
  TQuilloStringList& g = FListeSelection->Liste();
  g.SetQuilloOptions(AvecMultiSelec | AvecModification);
  g.SetOptions(g.Options() | goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine);
}

// Receives no row number: it draws the table's current record, which the list's access callbacks
// must have placed beforehand. Column 0 shows the login and the other column the display name;
// nothing is drawn for a user that can no longer be read.
void TEcranSelec::DessinerCelluleUtilisateur(TCanvas& ACanvas, int AColonne, const TRect& R) {
  TXiSelec* table = TableSelection();
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  if (table == nullptr || utilisateurs == nullptr) return;
  const Cardinal numero = utilisateurs->NumeroParIdent(table->Fenetre().NoElement);
  TypeUtilisateur utilisateur{};
  if (numero == 0 || !utilisateurs->LireArticleSiExiste(numero, utilisateur)) return;
  const std::u16string texte = AColonne == 0 ? utilisateur.LoginUtilisateur.GetValeur() : utilisateurs->NomAffichage(numero);
  EffacerEtDessinerTexte(ACanvas, R, 2, 2, texte, DT_LEFT | DT_SINGLELINE);
}

// Tries to set the form beside ARect, 12 pixels above its top, within AZone. A coordinate of ARect
// that is 0 counts as not given, so with Left and Top both 0 the form keeps its position.
void TEcranSelec::PlacerPres(const TRect& ARect, const TRect& AZone) {
  const TRect& ecran = AZone;
  const int centreX = ecran.Left + (ecran.Width() - Width()) / 2, centreY = ecran.Top + (ecran.Height() - Height()) / 2;
  int x = Left(), y = Top();
  if (ARect.Top > 0) {
    y = ARect.Top - 12;
    // In a zone from 0 to 800, a form 320 high beside a control at 600 would end at 588 + 320 =
    // 908, so it is centred with y = 240. The horizontal choice below may still replace x and keep
    // this y.
    if (y + Height() > ecran.Bottom) {
      x = centreX;
      y = centreY;
    }
  }
  if (ARect.Left != 0) {
    // The right side is tried first, then the left, then the centre. With a form 317 wide in a
    // zone from 0 to 1000, a control from 100 to 250 puts x at 250; one from 700 to 900 would
    // reach 1217, so x becomes 700 - 317 = 383.
    if (ARect.Right + Width() < ecran.Right) {
      x = ARect.Right;
    } else if (ARect.Left - Width() > ecran.Left) {
      x = ARect.Left - Width();
    } else {
      x = centreX;
      y = centreY;
    }
  }
  SetBounds(x, y, Width(), Height());
}

int TEcranSelec::AfficherPres(const TRect& ARect, std::function<bool()> AOnValider, TWinControl* ASender) {
  TQuilloStringList& g = FListeSelection->Liste();
  g.DeselectionnerTout();
  TXiSelec* table = TableSelection();
  FListeSelection->InitialiserNbLignes(static_cast<int>(TCustomXi::GetNombreArticles(table)), 0, 1);
  Position = TPosition::poDesigned;
  PlacerPres(ARect, ZoneDePlacement(ASender));
  OnValider = std::move(AOnValider);
  // Must be cleared before the loop, which a result left from earlier would end at once.
  SetModalResult(mrNone);
  // The control that had the keyboard (the list the picker was opened from) gets it back after.
  const QPointer<QWidget> focusAvant = QApplication::focusWidget();
  Show();
  // The dialog takes the keyboard, in its list: Down chooses, Shift+Tab goes to "Valider".
  Handle()->activateWindow();
  if (g.CanFocus()) g.SetFocus();
  TApplication* application = TApplication::Instance();
  // Local modal loop: messages are handled here until something sets ModalResult. An application
  // that is absent or terminating counts as a cancellation, otherwise the loop would have no way
  // out.
  while (ModalResult() == mrNone) {
    if (application == nullptr || application->Terminated()) {
      SetModalResult(mrCancel);
      break;
    }
    application->HandleMessage();
  }
  Hide();
  // The QPointer turns null if the widget was destroyed while the loop ran, so the focus goes back
  // only to a widget that still exists and is visible.
  if (focusAvant && focusAvant->isVisible()) {
    focusAvant->window()->activateWindow();
    focusAvant->setFocus(Qt::OtherFocusReason);
  }
  return ModalResult();
}

void TEcranSelec::BoutonValiderClick() {
  // Hiding does not itself end the loop of AfficherPres, which waits for a ModalResult.
  if (!OnValider || OnValider()) Hide();
}

// Returns true on every path, even with no table or nothing selected, so as OnValider it does not
// hold the form open.
bool TEcranSelec::AffecterSelection() {
  TXiSelec* table = TableSelection();
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  if (table == nullptr || utilisateurs == nullptr) return true;
  // The selection is copied, so the walk does not depend on what the list does while records are
  // accessed and users assigned.
  const std::set<int> selection = FListeSelection->Liste().Selection();
  for (int numero : selection) {
    if (!AccederRang(numero)) continue;
    // The identifier is turned back into a record number now; 0 means the user was not found, and
    // that entry is skipped.
    const Cardinal utilisateur = utilisateurs->NumeroParIdent(table->Fenetre().NoElement);
    // A refusal is reported by the assignment service; the others still go.
    if (utilisateur != 0)
      JournaliserAffectation(AffecterUtilisateur(utilisateur, NumeroProfil, NumeroServeurDonnees), utilisateur, NumeroProfil,
                             NumeroServeurDonnees);
  }
  return true;
}

bool SelectionnerUtilisateursAAffecter(TWinControl* AControle, Cardinal ANumeroProfil, Cardinal ANumeroServeurDonnees) {
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> { return CreerForme<TEcranSelec>(); };
  std::unique_ptr<TWinControl> composant = CreerFicheSkinnee(fabrique);
  auto* ecran = dynamic_cast<TEcranSelec*>(composant.get());
  if (ecran == nullptr) return false;
  // Releases the table on every return path from here on. Being declared after composant, it is
  // destroyed first, and the form's callbacks then find a null table rather than a dangling one.
  struct TFinTable {
    ~TFinTable() { TableSelec().reset(); }
  } finTable;
  ecran->NumeroProfil = ANumeroProfil;
  ecran->NumeroServeurDonnees = ANumeroServeurDonnees;
  ecran->SetCaption(EcranSelection_RS_Utilisateurs);
  ecran->BoutonValider().SetCaption(EcranSelection_RS_Valider);
  ecran->BoutonAnnuler().SetCaption(EcranSelection_RS_Fermer);
  TableSelec() = std::make_unique<TXiSelec>();
  if (!ecran->RemplirSelection()) return false;
  ecran->PreparerListe();
  TRect rect;
  if (AControle != nullptr) {
    // The form is placed in screen coordinates, so the control's client origin is converted before
    // its size is added.
    const TPoint haut = AControle->ClientToScreen({0, 0});
    rect = Bounds(haut.X, haut.Y, AControle->Width(), AControle->Height());
  }
  // The lambda's raw pointer stays valid because composant owns the form until this function
  // returns. True means the picker was closed with mrOk, not that each assignment succeeded.
  return ecran->AfficherPres(rect, [ecran] { return ecran->AffecterSelection(); }, AControle) == mrOk;
}
