/*
 * Shows the connection surveillance report of a server in two lists, the recent saturations and
 * the connected addresses, under a reminder of the security level. A report text is parsed into
 * two indexed collections, and the lists keep no copy of it: each cell is computed from those
 * collections when it is drawn. Loading a report or changing the sort goes through PreparerListes,
 * which rebuilds the columns, sets the row counts and lays the frame out again. FTri, worked out
 * there, decides both the order of the rows and the way an address is written. InitialiserFrame
 * must have run first, since it creates the collections and the controls.
 */
#include "admin/securite/FichePanneauControleSecuriteClientServeur.h"

#include <algorithm>
#include <initializer_list>

#include "application/messages/MessagesSimples.h"
#include "comm/securite/ParametreSecuriteClientServeur.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/standard/Label.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/lists/grille/RoutinesTexte.h"
#include "ui/lists/skinliste/KvSkinListe.h"

RESOURCESTRING(PanneauSecurite_RS_Rafraichir, u"Rafraîchir");
RESOURCESTRING(PanneauSecurite_RS_AdressesConnectees, u"Adresses IP connectées");
RESOURCESTRING(PanneauSecurite_RS_DernieresSaturations, u"Dernières saturations du serveur sur le réseau local (1 heure)");
RESOURCESTRING(PanneauSecurite_RS_Rappel1, u"Rappel du niveau de sécurité : Désactivé");
RESOURCESTRING(PanneauSecurite_RS_Rappel2, u"Rappel du niveau de sécurité : Faible (seuil de 200 connexions/seconde)");
RESOURCESTRING(PanneauSecurite_RS_Rappel3, u"Rappel du niveau de sécurité : Moyen (seuil de 100 connexions/seconde)");
RESOURCESTRING(PanneauSecurite_RS_Rappel4, u"Rappel du niveau de sécurité : Elevé (seuil de 50 connexions/seconde)");
RESOURCESTRING(PanneauSecurite_RS_Connexions60, u"Dernières connexions (60 dernières minutes)");
RESOURCESTRING(PanneauSecurite_RS_Connexions30, u"Dernières connexions (30 dernières minutes)");
RESOURCESTRING(PanneauSecurite_RS_Connexions10, u"Dernières connexions (10 dernières minutes)");
RESOURCESTRING(PanneauSecurite_RS_Date, u"Date");
RESOURCESTRING(PanneauSecurite_RS_Heure, u"Heure");
RESOURCESTRING(PanneauSecurite_RS_IP, u"IP");
RESOURCESTRING(PanneauSecurite_RS_AdresseIP, u"Adresse IP");
RESOURCESTRING(PanneauSecurite_RS_Etat, u"État");
RESOURCESTRING(PanneauSecurite_RS_HintEtat,
               u"S : Machine dont l'adresse IP est suspendue, elle n'a momentanément pas accès au serveur");
RESOURCESTRING(PanneauSecurite_RS_NbSus, u"Nb. sus.");
RESOURCESTRING(PanneauSecurite_RS_NombreSuspensions, u"Nombre de suspensions");
RESOURCESTRING(PanneauSecurite_RS_Titre, u"Liste des connexions");

namespace {

constexpr int KMarge = 8;
constexpr int KHauteurTitre = 22;
// A TColor keeps red in its lowest byte, so 255 is pure red.
constexpr TColor KRouge = 255;
// The order matters: the column at index i stands for sort criterion i + 1 in FTri. PreparerListes
// converts in both directions, so a column moved here must keep matching the index numbers of the
// collection.
constexpr const char16_t* KColonnesPostes[4] = {u"ColPosteconnecteHeure", u"ColPosteconnecteIP", u"ColPosteconnecteEtat",
                                                 u"ColPosteconnecteNbSusp"};

String Adresse(const TypePointeurAffichageIPPosteConnecte& APoste) {
  return Format(u"%d.%d.%d.%d", {APoste.IP_1, APoste.IP_2, APoste.IP_3, APoste.IP_4});
}

void TitreGras(TQuilloStringList* AListe, TRect ARect, const String& ATitre) {
  TCanvas& canvas = *AListe->CanvasCourant();
  canvas.Font.Style = canvas.Font.Style | fsBold;
  EffacerEtDessinerTexte(canvas, ARect, 2, 0, ATitre, DT_CENTER | DT_VCENTER);
}

}  // namespace

TFichePanneauControleSecuriteClientServeur::TFichePanneauControleSecuriteClientServeur(TWinControl* AParent)
    : TKvSkinFrame(AParent) {}

TFichePanneauControleSecuriteClientServeur::~TFichePanneauControleSecuriteClientServeur() = default;

std::unique_ptr<TWinControl> CreerFichePanneauControleSecuriteClientServeur(TWinControl* AOwner) {
  return CreerKvFrame<TFichePanneauControleSecuriteClientServeur>(AOwner);
}

// The collections and controls come first because ChargerRapport fills the former and rebuilds the
// columns of the latter. The level and the report are read in one try: if the first call fails,
// the second is not made, and FNiveau keeps its earlier value.
void TFichePanneauControleSecuriteClientServeur::InitialiserFrame() {
  FSaturations = std::make_unique<TXiPointeurAffichageDateHeureSaturation>();
  FConnexions = std::make_unique<TXiPointeurAffichageIPPosteConnecte>();
  CreerControles();
  String rapport;
  try {
    Ref<IAdminParametresSecuriteClientServeur> securite = ObtenirIAdminParametresSecuriteClientServeur();
    FNiveau = securite->GetNiveauSecurite();
    rapport = securite->GetInfosSurveillance();
  } catch (const std::exception& e) {
    AfficherErreur(Utf8Decode(e.what()), PanneauSecurite_RS_Titre);
  }
  // Called even after a failure, with an empty text, because this is also what creates the columns
  // and the first layout.
  ChargerRapport(rapport);
  AfficherRappelNiveau();
}

void TFichePanneauControleSecuriteClientServeur::CreerControles() {
  LabelRappelNiveauSecurite = AjouterControle<TLabel>(*this, KMarge, 6, 600, 16);
  TFont police = LabelRappelNiveauSecurite->Font;
  police.Style = fsBold;
  LabelRappelNiveauSecurite->SetFont(police);
  LabelRappelNiveauSecurite->SetTransparent(true);

  Labeltitredernieresaturation = AjouterControle<TKvSkinPanelTitre>(*this, KMarge, 30, 205, KHauteurTitre);
  Labeltitredernieresaturation->SetTypeTitre(EnumTypeTitre::TT_Secondaire);
  Labeltitredernieresaturation->SetBouton(TBoutonTitre::Fermer, false);
  Labeltitredernieresaturation->SetCaption(PanneauSecurite_RS_DernieresSaturations);
  QuilloStringListSaturation = AjouterControle<TKvSkinListe>(*this, KMarge, 60, 205, 200);
  QuilloSpeedButtonRafraichir = AjouterControle<TKvbsSkinButton>(*this, KMarge, 270, 100, 25);
  QuilloSpeedButtonRafraichir->SetSkinDataName(u"button");
  QuilloSpeedButtonRafraichir->SetCaption(PanneauSecurite_RS_Rafraichir);
  QuilloSpeedButtonRafraichir->OnClick = [this](TWinControl*) { QuilloSpeedButtonRafraichirClick(); };

  LabelIPPosteConnecte = AjouterControle<TLabel>(*this, 240, 30, 300, 16);
  LabelIPPosteConnecte->SetCaption(PanneauSecurite_RS_AdressesConnectees);
  LabelIPPosteConnecte->SetTransparent(true);
  LabelDerniereConnexion = AjouterControle<TKvSkinPanelTitre>(*this, 240, 50, 340, KHauteurTitre);
  LabelDerniereConnexion->SetTypeTitre(EnumTypeTitre::TT_Secondaire);
  LabelDerniereConnexion->SetBouton(TBoutonTitre::Fermer, false);
  QuilloSortedStringListIPPosteConnecte = AjouterControle<TKvSkinListe>(*this, 240, 76, 340, 200);
  // A single sort level, the one PreparerListes reads and restores as number 1.
  QuilloSortedStringListIPPosteConnecte->SetNombreTris(1);
  QuilloSortedStringListIPPosteConnecte->ShowHint = true;
  QuilloSortedStringListIPPosteConnecte->HintSurLignesFixes = true;
  // A new sort rebuilds the whole list, since FTri also changes the text of the address cells. The
  // flag keeps PreparerListes from being started again by the sort it sets itself.
  QuilloSortedStringListIPPosteConnecte->SurTrierColonnes = [this](TKvSkinListe*, const TypeTrisChanges&) {
    if (!FPreparation) PreparerListes();
  };
  for (TKvSkinListe* liste : {QuilloStringListSaturation, QuilloSortedStringListIPPosteConnecte}) {
    liste->SetScrollBars(TScrollStyle::ssVertical);
    liste->Liste().SetFixedCols(0);
    // Row 0 holds the titles. This is why the row counts add 1 and why the drawing procedures turn
    // a row into a rank with ARow - FixedRows + 1: row 1 is rank 1.
    liste->Liste().SetFixedRows(1);
    liste->Liste().SetDefaultRowHeight(18);
    liste->Liste().SetQuilloOptions(0);
  }
  OnResize = [this](TWinControl*) { Disposer(); };
}

// Works from left to right, because the right-hand list starts where the left one ends. With a
// height of 400, hauteur is 340: the saturation list gets 260 and ends at 320, the button goes to
// 328, and the address list gets 320 from 76, ending at 396. The floor of 120 keeps the list
// heights positive (40 and 100) when the frame is very small.
void TFichePanneauControleSecuriteClientServeur::Disposer() {
  const int hauteur = std::max(Height() - 60, 120);
  QuilloStringListSaturation->SetBounds(QuilloStringListSaturation->Left(), QuilloStringListSaturation->Top(),
                                        QuilloStringListSaturation->GetLargeurIdeale(), hauteur - 80);
  Labeltitredernieresaturation->SetBounds(KMarge, 30, QuilloStringListSaturation->Width(), Labeltitredernieresaturation->Height());
  QuilloSpeedButtonRafraichir->SetBounds(KMarge, QuilloStringListSaturation->Top() + QuilloStringListSaturation->Height() + 8,
                                         QuilloSpeedButtonRafraichir->Width(), QuilloSpeedButtonRafraichir->Height());
  // A left list 205 wide starting at 8 puts the right-hand part at 8 + 205 + 24 = 237.
  const int gauche = QuilloStringListSaturation->Left() + QuilloStringListSaturation->Width() + 3 * KMarge;
  TKvSkinListe& postes = *QuilloSortedStringListIPPosteConnecte;
  LabelIPPosteConnecte->SetBounds(gauche, 30, LabelIPPosteConnecte->Width(), LabelIPPosteConnecte->Height());
  postes.SetBounds(gauche, 76, postes.GetLargeurIdeale(), hauteur - 20);
  LabelDerniereConnexion->SetBounds(gauche, 50, postes.Width(), LabelDerniereConnexion->Height());
}

void TFichePanneauControleSecuriteClientServeur::AfficherRappelNiveau() {
  // Keeps the index niveau - 1 within the two arrays of four texts: a level of 0 is shown as 1,
  // and 7 as 4.
  const Integer niveau = std::clamp(FNiveau, Integer(1), Integer(4));
  const String rappels[4] = {PanneauSecurite_RS_Rappel1, PanneauSecurite_RS_Rappel2, PanneauSecurite_RS_Rappel3,
                             PanneauSecurite_RS_Rappel4};
  // Levels 2 and 3 share the 30-minute title, so the repeated entry is needed to keep the array
  // aligned with the levels.
  const String titres[4] = {PanneauSecurite_RS_Connexions60, PanneauSecurite_RS_Connexions30, PanneauSecurite_RS_Connexions30,
                            PanneauSecurite_RS_Connexions10};
  LabelRappelNiveauSecurite->SetCaption(rappels[niveau - 1]);
  LabelDerniereConnexion->SetCaption(titres[niveau - 1]);
}

// Rewrites the two captions from FNiveau as it stands; neither the level nor the report is asked
// of the server again.
void TFichePanneauControleSecuriteClientServeur::Actualiser() { AfficherRappelNiveau(); }

void TFichePanneauControleSecuriteClientServeur::QuilloSpeedButtonRafraichirClick() {
  String rapport;
  try {
    rapport = ObtenirIAdminParametresSecuriteClientServeur()->GetInfosSurveillance();
  } catch (const std::exception& e) {
    AfficherErreur(Utf8Decode(e.what()), PanneauSecurite_RS_Titre);
    // Leaves before ChargerRapport, so the lists go on showing the previous report when the server
    // cannot be read.
    return;
  }
  ChargerRapport(rapport);
}

// The parsing must come before PreparerListes, which takes its row counts from the two
// collections.
void TFichePanneauControleSecuriteClientServeur::ChargerRapport(const String& ATexte) {
  ChargerRapportSurveillance(ATexte, *FSaturations, *FConnexions);
  PreparerListes();
}

// Empties and recreates the columns of both lists, keeping the sort the user chose. FPreparation
// stays set until the sort and the row counts are in place.
void TFichePanneauControleSecuriteClientServeur::PreparerListes() {
  FPreparation = true;
  TKvSkinListe& saturations = *QuilloStringListSaturation;
  Ref<IRestaurationVisibilite> restauration;
  saturations.ViderColonnes(true, restauration);
  const struct {
    const char16_t* Nom;
    String Titre;
  } colonnesSaturation[] = {{u"ColSaturationDate", PanneauSecurite_RS_Date}, {u"ColSaturationHeure", PanneauSecurite_RS_Heure}};
  for (const auto& c : colonnesSaturation) {
    // Local copies, because the drawing procedures capture them by value and run long after this
    // loop and its array are gone.
    const String nom = c.Nom, titre = c.Titre;
    saturations.AjouterColonneProcedures(
        nom, 100, u"", nullptr,
        [this, nom](TQuilloStringList* L, int, int ARow, TRect R, TListQuilloDrawState) {
          EffacerEtDessinerTexte(*L->CanvasCourant(), R, 3, 0, CelluleSaturation(ARow - L->FixedRows() + 1, nom), DT_LEFT | DT_VCENTER);
        },
        nullptr, [titre](TQuilloStringList* L, int, int, TRect R, TListQuilloDrawState) { TitreGras(L, R, titre); });
  }
  saturations.Liste().SetRowCount(1 + int(FSaturations->GetNombreArticles()));
  // Releases what ViderColonnes handed back once the first list is complete; the same variable
  // then serves the second list.
  restauration = nullptr;

  TKvSkinListe& postes = *QuilloSortedStringListIPPosteConnecte;
  // The sort chosen before the columns are made again.
  const String colonneTri = postes.GetNomColParNumTri(1);
  // The hour is the fallback when no known column is sorted. Otherwise the index found gives the
  // criterion: ColPosteconnecteIP, at index 1, gives 2.
  FTri = TriPosteConnecteHeure;
  for (int i = 0; i < 4; ++i)
    if (colonneTri == KColonnesPostes[i]) FTri = i + 1;
  postes.ViderColonnes(true, restauration);
  const struct {
    const char16_t* Nom;
    int Largeur;
    String Titre;
    String Hint;
  } colonnesPostes[] = {{KColonnesPostes[0], 80, PanneauSecurite_RS_Heure, String()},
                        {KColonnesPostes[1], 130, PanneauSecurite_RS_IP, PanneauSecurite_RS_AdresseIP},
                        {KColonnesPostes[2], 40, PanneauSecurite_RS_Etat, PanneauSecurite_RS_HintEtat},
                        {KColonnesPostes[3], 80, PanneauSecurite_RS_NbSus, PanneauSecurite_RS_NombreSuspensions}};
  for (const auto& c : colonnesPostes) {
    const String nom = c.Nom, titre = c.Titre;
    postes.AjouterColonneProcedures(
        nom, c.Largeur, c.Hint, nullptr,
        [this, nom](TQuilloStringList* L, int, int ARow, TRect R, TListQuilloDrawState) {
          const TypeCellulePosteConnecte cellule = CellulePosteConnecte(ARow - L->FixedRows() + 1, nom);
          TCanvas& canvas = *L->CanvasCourant();
          canvas.Font.Style = cellule.Style;
          canvas.Font.Color = cellule.CouleurTexte;
          canvas.Brush.Color = cellule.CouleurFond;
          EffacerEtDessinerTexte(canvas, R, 3, 0, cellule.Texte, (cellule.Centre ? DT_CENTER : DT_LEFT) | DT_VCENTER);
          // The canvas is shared by the cells, so the red of a suspended machine must not carry
          // over to what is drawn next.
          canvas.Font.Color = clBlack;
          canvas.Brush.Color = clWhite;
        },
        nullptr, [titre](TQuilloStringList* L, int, int, TRect R, TListQuilloDrawState) { TitreGras(L, R, titre); });
  }
  // Gives the sort back to the new column, the reverse of the search above: FTri 2 names
  // KColonnesPostes[1].
  postes.SetNomColParNumTri(1, KColonnesPostes[FTri - 1]);
  postes.Liste().SetRowCount(1 + int(FConnexions->GetNombreArticles()));
  restauration = nullptr;
  FPreparation = false;
  // Comes after the columns are made, because Disposer takes the width of both lists from their
  // ideal width.
  Disposer();
  saturations.Invalidate();
  postes.Invalidate();
}

String TFichePanneauControleSecuriteClientServeur::CelluleSaturation(int ALigne, const String& AColonne) {
  // Ranks start at 1 and lead to an article number; 0 means that no article has this rank, and the
  // cell stays empty.
  const Cardinal numero = FSaturations->Index()->NumeroParRang(ALigne);
  if (numero == 0) return String();
  const TDateTime date = FSaturations->Article(numero).DateHeureSaturation;
  return FormatDateTime(AColonne == u"ColSaturationDate" ? u"ddddd" : u"t", date);
}

// Builds the text and the look of one cell without drawing it. Fields left untouched keep the
// defaults of TypeCellulePosteConnecte, which is also what a rank without an article returns.
TypeCellulePosteConnecte TFichePanneauControleSecuriteClientServeur::CellulePosteConnecte(int ALigne, const String& AColonne) {
  TypeCellulePosteConnecte cellule;
  // The rank is looked up in the index of the current sort, so sorting moves no data: the same row
  // simply leads to another article.
  TIndexComparaison_* index = FConnexions->Index(FTri);
  const Cardinal numero = index->NumeroParRang(ALigne);
  if (numero == 0) return cellule;
  const TypePointeurAffichageIPPosteConnecte poste = FConnexions->Article(numero);
  if (AColonne == KColonnesPostes[0]) {
    cellule.Texte = FormatDateTime(u"t", poste.Heure);
  } else if (AColonne == KColonnesPostes[1]) {
    const String adresse = Adresse(poste);
    if (FTri != TriPosteConnecteIP) {
      cellule.Texte = poste.IdentifiantMachine.empty() ? adresse : adresse + u" - " + poste.IdentifiantMachine;
    } else if (poste.IdentifiantMachine.empty()) {
      cellule.Texte = adresse;
      cellule.Style = fsBold;
    } else {
      Integer premier = 0;
      // A machine that is the only line of its address has no group to belong to, so it keeps the
      // ordinary form. premier is filled by the call but not used here.
      if (FConnexions->NombreLignesAdresse(poste, premier) <= 1) {
        cellule.Texte = adresse + u" - " + poste.IdentifiantMachine;
      } else {
        cellule.Texte = u"   " + poste.IdentifiantMachine + u" (" + adresse + u")";
        cellule.Style = fsItalic;
      }
    }
  } else if (AColonne == KColonnesPostes[2]) {
    if (poste.EnBlackListe) {
      cellule.Texte = std::u16string(1, u'S');  // not from a literal: g++ 12 warns of a false overlap
      cellule.CouleurFond = KRouge;
      cellule.Centre = true;
    }
  } else if (AColonne == KColonnesPostes[3]) {
    // The points are shown in debug mode only. With 3 suspensions and 12 points the cell reads "3,
    // (12)" in debug and "3" otherwise, in red; with no suspension it reads "(12)" in debug and is
    // empty otherwise.
    const bool debug = OptionsLibrairies().Debug;
    if (poste.NombreSuspension > 0) {
      cellule.CouleurTexte = KRouge;
      cellule.Texte = debug ? Format(u"%d, (%d)", {poste.NombreSuspension, poste.PointBlackList}) : UIntToStr(poste.NombreSuspension);
    } else if (debug) {
      cellule.Texte = Format(u"(%d)", {poste.PointBlackList});
    }
  }
  return cellule;
}
