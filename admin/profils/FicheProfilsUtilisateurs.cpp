/*
 * Builds and runs the editor of usage profiles: a list of profiles on the left, and on the right
 * the categories, the group boxes of rights and the automatic disconnection of the selected one.
 * InitialiserFrame creates the controls, the group boxes coming from the tables of
 * CasesDroitsProfil. FNumeroGroupe holds the current profile (0 for none), FNumerosGroupes maps
 * list rows to profile numbers, FCategorie remembers the category and FDroits the rights on
 * display. Handlers read the profile again, apply and journal the change, then end in Actualiser,
 * which redraws from the stored data.
 */
#include "admin/profils/FicheProfilsUtilisateurs.h"

#include <algorithm>
#include <map>

#include "admin/droits/facades/FacadesGroupesUtilisateurs.h"
#include "admin/principale/OngletsSV.h"
#include "application/messages/MessagesSimples.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/lists/grille/RoutinesSaisie.h"
#include "ui/lists/grille/RoutinesTexte.h"
#include "ui/lists/skinliste/KvSkinListe.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(FicheProfilsUtilisateurs_RS_ProfilsUtilisation, u"Profils d'utilisation");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_Nouveau, u"Nouveau");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_CreerProfil, u"Créer un profil");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_Nom, u"Nom");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_Type, u"Type");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_Categorie, u"Catégorie");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_AutorisationsDuProfil, u"Autorisations du profil");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_AutorisationsProfilModification, u"Autorisations de profil de modification");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_Admin, u"ADMIN");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_Modif, u"MODIF");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_Consult, u"CONSULT");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_GroupeExistant, u"Groupe déjà existant");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_CreationImpossible, u"Création impossible !");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_ModificationImpossible, u"Modification impossible !");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_ConfirmezModification, u"Confirmez-vous cette modification ?");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_ProfilAdministration,
               u"Il est impossible de modifier ou de supprimer le profil d'utilisation \"Administration\".");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_ProfilAffecte,
               u"Impossible de modifier ou de supprimer un profil d'utilisation dans lequel sont affectés des utilisateurs "
               u"pour au moins un planning !");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_VoulezVousSupprimer, u"Voulez-vous vraiment supprimer le profil d'utilisation");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_UtilisateursAffectes, u"Des utilisateurs sont affectés dans le profil d'utilisation");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_ConfirmezSuppression, u"Confirmez-vous cette suppression ?");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_DeconnexionAutomatique, u"Déconnexion automatique");
// The spaces around %d are needed: CouperTexteDeconnexion looks for them to split the sentence
// around the entry field.
RESOURCESTRING(FicheProfilsUtilisateurs_RS_DeconnecterUtilisateurs,
               u"Déconnecter les utilisateurs de ce profil en cas d'inactivité supérieure à %d mn.");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_NoteSecretariat,
               u"(*) Autorisations utilisées aussi lors de la connexion à l'Espace Secrétariat");
// The first %s takes the action and the second the profile's name, the order in which
// JournaliserProfil passes them.
RESOURCESTRING(FicheProfilsUtilisateurs_RS_ActionProfil, u"%s du profil d'utilisation %s");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_JCreation, u"Création");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_JRenommage, u"Renommage en \"%s\"");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_JType, u"Changement de type");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_JSuppression, u"Suppression");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_JDroits, u"Modification des autorisations (%s)");
RESOURCESTRING(FicheProfilsUtilisateurs_RS_JDeconnexion, u"Modification de la déconnexion automatique");

namespace {

// AAction on the profile named ANom journaled as done or failed.
void JournaliserProfil(bool AReussi, const String& AAction, const String& ANom) {
  // Callers usually pass the storing call itself as AReussi, so a failure is journaled as well as
  // a success.
  JournaliserActionFenetre(AReussi, Format(FicheProfilsUtilisateurs_RS_ActionProfil.Texte(), {AAction, ANom}));
}

constexpr int KHauteurTitre = 24;
constexpr int KLargeurCategories = 150;
constexpr int KLargeurBoite = 400;
constexpr int KMarge = 8;
constexpr int KHauteurLigne = 18;
constexpr int KLargeurNom = 150;
constexpr int KLargeurType = 60;
constexpr int KLongueurNom = 32;
// In minutes. The delay is stored multiplied by 60, so the largest value is 599940, which fits a
// 32-bit integer.
constexpr int KDelaiMaximum = 9999;
// The list's bottom strip (its counts) and frame.
constexpr int KHauteurBandeListe = 28;

// The panel starts at the full size of its parent; a caller that aligns it to a side must then set
// its width.
TPanel* PanelSansBord(TWinControl& AParent, TAlign AAlign) {
  TPanel* panel = AjouterControle<TPanel>(AParent, 0, 0, AParent.Width(), AParent.Height());
  panel->BevelOuter = TBevelCut::bvNone;
  panel->SetParentColor(true);
  panel->SetAlign(AAlign);
  return panel;
}

String MotNiveau(TypeGenreAutorisation AAutorisation) {
  // A level other than the two named here is shown as a consultation one.
  switch (AAutorisation) {
    case GA_Admin:
      return FicheProfilsUtilisateurs_RS_Admin;
    case GA_Modif:
      return FicheProfilsUtilisateurs_RS_Modif;
    default:
      return FicheProfilsUtilisateurs_RS_Consult;
  }
}

void DessinerTitre(TQuilloStringList* AListe, const TRect& ARect, const String& ATitre) {
  TCanvas& canvas = *AListe->CanvasCourant();
  // The font is copied, changed and assigned back, so the canvas receives the bold style as a new
  // font.
  TFont police = canvas.Font;
  police.Style |= fsBold;
  canvas.Font = police;
  EffacerEtDessinerTexte(canvas, ARect, 4, 0, ATitre, DT_LEFT | DT_VCENTER);
}

// The group box's height for a client area of AHauteur (its band and frame around).
void AjusterHauteurClient(TWinControl& ABoite, int AHauteur) {
  // The band and frame are what the client area leaves of the total height. A box 100 high with a
  // client area of 80 has 20 of frame, so a request for 64 makes it 84 high.
  const int cadre = ABoite.Height() - ABoite.ClientRect().Height();
  ABoite.SetBounds(ABoite.Left(), ABoite.Top(), ABoite.Width(), cadre + AHauteur);
}

// The data row (from 1) of a grid row.
int LigneDonnees(const TQuilloStringList& AListe, int ARow) { return ARow - AListe.FixedRows() + 1; }

// The resource text of the disconnection cut at its first " %d ": the check box's caption before,
// the label's after (all of it to the check box without " %d ").
void CouperTexteDeconnexion(const String& ATexte, String& AAvant, String& AApres) {
  const std::size_t position = ATexte.find(u" %d ");
  if (position == String::npos) {
    AAvant = ATexte;
    AApres.clear();
    return;
  }
  AAvant = ATexte.substr(0, position);
  // Skips the four characters of " %d ". The French text gives "… supérieure à" to the check box
  // and "mn." to the label, both without the spaces next to the field.
  AApres = ATexte.substr(position + 4);
}

}  // namespace

TFicheProfilsUtilisateurs::TFicheProfilsUtilisateurs(TWinControl* AParent) : TKvSkinFrame(AParent) {}

TFicheProfilsUtilisateurs::~TFicheProfilsUtilisateurs() = default;

// Creates the whole frame before the first refresh. The order matters because Actualiser tests
// only FListeProfils for null and then uses the title, the details panel, the category list and
// the disconnection group directly.
void TFicheProfilsUtilisateurs::InitialiserFrame() {
  SetBounds(0, 0, 820, 540);
  TPanel* gauche = PanelSansBord(*this, TAlign::alLeft);
  // PanelSansBord gave the panel the whole width of the frame; this narrows it and leaves the rest
  // to the client-aligned panel on the right.
  gauche->SetBounds(0, 0, LargeurPanneauProfils, Height());
  TPanel* droite = PanelSansBord(*this, TAlign::alClient);

  FTitreListeProfils = AjouterControle<TKvSkinPanelTitre>(*gauche, 0, 0, LargeurPanneauProfils, KHauteurTitre);
  FTitreListeProfils->HorsDescription = true;
  FTitreListeProfils->SetAlign(TAlign::alTop);
  FTitreListeProfils->SetCaption(u" " + FicheProfilsUtilisateurs_RS_ProfilsUtilisation.Texte());
  FTitreListeProfils->SetIdentifiantAide(u"MFicheProfilsUtilisation");
  CreerListeProfils(*gauche);

  FPanelTitreAutorisations = AjouterControle<TKvSkinPanelTitre>(*droite, 0, 0, droite->Width(), KHauteurTitre);
  FPanelTitreAutorisations->HorsDescription = true;
  FPanelTitreAutorisations->SetAlign(TAlign::alTop);
  FPanelTitreAutorisations->SetTypeTitre(EnumTypeTitre::TT_Secondaire);
  FPanelTitreAutorisations->SetIdentifiantAide(u"MFicheProfil");
  FPanelDetails = PanelSansBord(*droite, TAlign::alClient);
  CreerListeCategorie(*FPanelDetails);
  CreerBoites(*FPanelDetails);
  CreerDeconnexion(*FPanelDetails);

  FCategorie = 0;
  // No profile is selected yet, so the refresh below fills the list but hides the details.
  FNumeroGroupe = 0;
  Actualiser();
}

void TFicheProfilsUtilisateurs::CreerListeProfils(TWinControl& AParent) {
  FListeProfils = AjouterControle<TKvSkinListe>(AParent, 0, KHauteurTitre, LargeurPanneauProfils, AParent.Height() - KHauteurTitre);
  FListeProfils->SetAlign(TAlign::alClient);
  TQuilloStringList& liste = FListeProfils->Liste();
  liste.SetFixedCols(0);
  liste.SetDefaultRowHeight(KHauteurLigne);
  liste.SetQuilloOptions(AvecCreation | AvecSuppression | AvecModification);
  // The rows above the data hold the column titles and the creation row. EditerNom takes any edit
  // above the first data row for a creation.
  liste.SetFixedRows(2);
  liste.LibelleCreationCourt = FicheProfilsUtilisateurs_RS_Nouveau;
  liste.LibelleCreationLong = FicheProfilsUtilisateurs_RS_CreerProfil;
  FListeProfils->SetScrollBars(TScrollStyle::ssVertical);
  FListeProfils->ShowHint = true;
  // The title is captured by value, since the drawing function outlives this call and the argument
  // it was built from.
  const auto titre = [](String ATitre) {
    return [ATitre](TQuilloStringList* L, int, int, TRect R, TListQuilloDrawState) { DessinerTitre(L, R, ATitre); };
  };
  // Both columns share this function; DessinerProfil picks the content from the column's name,
  // "00" or "01".
  const auto cellule = [this](TQuilloStringList* L, int ACol, int ARow, TRect R, TListQuilloDrawState S) {
    DessinerProfil(L, ACol, ARow, R, S);
  };
  FListeProfils->AjouterColonneProcedures(
      u"00", KLargeurNom, u"",
      [this](TQuilloStringList* L, int ACol, int ARow, TypeToucheDeValidation&, bool& AContinuer) { EditerNom(L, ACol, ARow, AContinuer); },
      cellule, nullptr, titre(FicheProfilsUtilisateurs_RS_Nom));
  FListeProfils->AjouterColonneProcedures(
      u"01", KLargeurType, u"",
      [this](TQuilloStringList* L, int, int ARow, TypeToucheDeValidation&, bool& AContinuer) {
        // A click on the type switches the level at once through BasculerType; there is no text to
        // enter in this column.
        AContinuer = false;
        // The creation row has no type to switch.
        if (ARow >= L->FixedRows()) BasculerType(LigneDonnees(*L, ARow));
      },
      cellule, nullptr, titre(FicheProfilsUtilisateurs_RS_Type));
  liste.SetOrdreEdition(1, 1);
  FListeProfils->SurSelection = [this](TWinControl*) {
    TQuilloStringList& l = FListeProfils->Liste();
    // Anything but exactly one selected row becomes row 0, which SelectionnerProfil treats as no
    // current profile.
    SelectionnerProfil(l.GetNbLignesSelectionnees() == 1 ? l.GetLigneSelectionnee(1) : 0);
  };
  // The list asks about a grid cell, while ModificationAutorisee expects a data row. The same
  // question covers renaming, switching the type and deleting.
  const auto requete = [this](TWinControl*, TListCoord ACellule) {
    return ModificationAutorisee(LigneDonnees(FListeProfils->Liste(), ACellule.Y));
  };
  FListeProfils->SurRequeteModification = requete;
  FListeProfils->SurRequeteSuppression = requete;
  FListeProfils->SurSuppression = [this](TWinControl*) { SupprimerProfilCourant(); };
  // The profile is created by ValiderNom as soon as its name has been entered, so nothing remains
  // to be done here.
  FListeProfils->SurTerminerCreation = [](TWinControl*) { return false; };
  // A row's hint is its profile's name, however wide the column.
  FListeProfils->SurAutoriserHint = [](TWinControl*, int ALigne, const std::u16string&) { return ALigne > 0; };
  FListeProfils->SurAccederHint = [this](TWinControl*, int, int ALigne, std::u16string&, int&) -> std::u16string {
    TypeGroupeUtilisateurs groupe{};
    TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
    // The name is read again at each hint, so a profile renamed since the last drawing shows its
    // present name, and one that has gone shows an empty hint.
    const Cardinal numero = NumeroProfilDeLigne(ALigne);
    if (groupes == nullptr || numero == 0 || !groupes->LireArticleSiExiste(numero, groupe)) return std::u16string();
    return groupe.Nom;
  };
}

void TFicheProfilsUtilisateurs::CreerListeCategorie(TWinControl& AParent) {
  // The height is provisional; Actualiser sets it again for the 12 or 8 rows of the current
  // layout.
  FListeCategorie = AjouterControle<TKvSkinListe>(AParent, 0, 0, KLargeurCategories, 12 * KHauteurLigne + KHauteurLigne + 6);
  TQuilloStringList& liste = FListeCategorie->Liste();
  liste.SetFixedCols(0);
  liste.SetDefaultRowHeight(KHauteurLigne);
  liste.SetFixedRows(1);
  FListeCategorie->SetScrollBars(TScrollStyle::ssNone);
  FListeCategorie->AjouterColonneProcedures(
      u"Categorie", KLargeurCategories - 6, u"", nullptr,
      [this](TQuilloStringList* L, int, int ARow, TRect R, TListQuilloDrawState) {
        const int ligne = LigneDonnees(*L, ARow);
        // The layout is looked up when the row is drawn, not when the list is built. A change of
        // FDispositionComplete therefore needs the list invalidated, as Actualiser does.
        const char16_t* libelle = [&]() -> const char16_t* {
          if (FDispositionComplete) return ligne >= 1 && ligne <= 12 ? CategoriesCompletes[std::size_t(ligne - 1)].Libelle : u"";
          return ligne >= 1 && ligne <= 8 ? CategoriesRestreintes[std::size_t(ligne - 1)].Libelle : u"";
        }();
        EffacerEtDessinerTexte(*L->CanvasCourant(), R, 4, 0, libelle, DT_LEFT | DT_VCENTER);
      },
      nullptr,
      [](TQuilloStringList* L, int, int, TRect R, TListQuilloDrawState) {
        DessinerTitre(L, R, FicheProfilsUtilisateurs_RS_Categorie);
      });
  FListeCategorie->SurSelection = [this](TWinControl*) {
    TQuilloStringList& l = FListeCategorie->Liste();
    // An empty selection leaves the category and the box on screen as they are.
    if (l.GetNbLignesSelectionnees() == 1) SelectionnerCategorie(l.GetLigneSelectionnee(1));
  };
}

void TFicheProfilsUtilisateurs::CreerBoites(TWinControl& AParent) {
  const int gauche = KLargeurCategories + KMarge;
  // FBoites is filled in the order of BoitesDroitsProfil, so the Boite position of a category is
  // valid in both. Skipping or sorting a box here would make MontrerBoiteCategorie open the wrong
  // one.
  for (const TypeBoiteDroitsProfil& definition : BoitesDroitsProfil) {
    TBoite boite{&definition, AjouterControle<TKvSkinGroupBox>(AParent, gauche, 0, KLargeurBoite, 100), {}, nullptr};
    boite.Controle->Name = definition.Nom;
    boite.Controle->SetCaption(definition.Titre);
    boite.Controle->GestionActivation = false;
    boite.Controle->Hide();
    // The box of general rights is recognised by its first check box naming a panel. This needs at
    // least one entry in each table, as front() has no meaning on an empty span.
    const bool generalites = definition.Cases.front().Panneau != TypePanneauDroits::Aucun;
    if (generalites) {
      FPanneauModif = AjouterControle<TPanel>(*boite.Controle, 0, 0, KLargeurBoite - 2 * KMarge, 10);
      FPanneauModif->Name = u"PanelModif";
      FPanneauModifEtConsult = AjouterControle<TPanel>(*boite.Controle, 0, 0, KLargeurBoite - 2 * KMarge, 10);
      FPanneauModifEtConsult->Name = u"PanelModifEtConsult";
      for (TPanel* panneau : {FPanneauModif, FPanneauModifEtConsult}) {
        panneau->BevelOuter = TBevelCut::bvNone;
        panneau->SetParentColor(true);
      }
    }
    // The panels must exist by now: a check box assigned to one is created directly inside it, so
    // that hiding the panel hides its boxes together.
    for (const TypeCaseDroitProfil& c : definition.Cases) {
      TWinControl& parent = c.Panneau == TypePanneauDroits::Modif           ? static_cast<TWinControl&>(*FPanneauModif)
                            : c.Panneau == TypePanneauDroits::ModifEtConsult ? static_cast<TWinControl&>(*FPanneauModifEtConsult)
                                                                             : static_cast<TWinControl&>(*boite.Controle);
      // Keeps the address of the table entry, which lasts as long as the program; the labels stay
      // null when the entry has none.
      TCase cas{&c, nullptr, nullptr, nullptr};
      if (c.Intertitre != nullptr) {
        cas.Intertitre = AjouterControle<TLabel>(parent, 0, 0, KLargeurBoite - 3 * KMarge, KHauteurLigne);
        cas.Intertitre->SetCaption(c.Intertitre);
        TFont police = cas.Intertitre->Font;
        police.Style |= fsBold;
        cas.Intertitre->SetFont(police);
      }
      cas.Controle = AjouterControle<TKvSkinCheckBox>(parent, 0, 0, KLargeurBoite - 3 * KMarge, KHauteurLigne);
      cas.Controle->Name = c.Nom;
      cas.Controle->SetWordWrap(true);
      cas.Controle->SetCaption(LibelleCaseDroit(c.Index));
      // The handler captures only the frame and finds its entry again through CaseDe. A reference
      // to cas would dangle, since cas is a local copied into boite.Cases at the end of each turn.
      cas.Controle->OnClick = [this](TWinControl* ASender) {
        if (auto* controle = dynamic_cast<TKvSkinCheckBox*>(ASender)) CliquerCaseDroit(*controle);
      };
      if (c.Note != nullptr) {
        cas.Note = AjouterControle<TLabel>(parent, 0, 0, KLargeurBoite - 3 * KMarge, 2 * KHauteurLigne);
        cas.Note->WordWrap = true;
        cas.Note->AutoSize = false;
        cas.Note->SetCaption(c.Note);
      }
      boite.Cases.push_back(cas);
    }
    if (definition.NoteSecretariat) {
      boite.NoteSecretariat = AjouterControle<TLabel>(*boite.Controle, 0, 0, KLargeurBoite - 3 * KMarge, 2 * KHauteurLigne);
      boite.NoteSecretariat->WordWrap = true;
      boite.NoteSecretariat->AutoSize = false;
      boite.NoteSecretariat->SetCaption(FicheProfilsUtilisateurs_RS_NoteSecretariat);
    }
    FBoites.push_back(std::move(boite));
  }
  for (TBoite& boite : FBoites) DisposerBoite(boite);
}

void TFicheProfilsUtilisateurs::CreerDeconnexion(TWinControl& AParent) {
  // Under the category list, where the tallest box of rights leaves room.
  FGroupeDeconnexion = AjouterControle<TKvSkinGroupBox>(AParent, 0, 0, KLargeurCategories, 64);
  FGroupeDeconnexion->SetCaption(FicheProfilsUtilisateurs_RS_DeconnexionAutomatique);
  FGroupeDeconnexion->GestionActivation = false;
  String avant, apres;
  // One translatable sentence feeds two controls, with the entry field standing in place of the
  // number.
  CouperTexteDeconnexion(FicheProfilsUtilisateurs_RS_DeconnecterUtilisateurs, avant, apres);
  FCaseDeconnexion = AjouterControle<TKvSkinCheckBox>(*FGroupeDeconnexion, 4, 4, KLargeurCategories - 12, KHauteurLigne);
  FCaseDeconnexion->Name = u"CBDeconnexionAutomatique";
  FCaseDeconnexion->SetWordWrap(true);
  FCaseDeconnexion->SetCaption(avant);
  FCaseDeconnexion->OnClick = [this](TWinControl*) { CliquerDeconnexion(); };
  // The field goes under the check box, indented by 14 from it. It runs from 18 to 68 and the
  // label from 74 to 134, within the group's width of 150.
  const int ligne = FCaseDeconnexion->Top() + FCaseDeconnexion->Height() + 2;
  FEditDelai = AjouterControle<TKvbsSkinPanelEdit>(*FGroupeDeconnexion, 4 + 14, ligne, 50, 20);
  FEditDelai->Name = u"EditDelaiDeconnexion";
  FEditDelai->OnClick = [this](TWinControl*) { SaisirDelaiDeconnexion(); };
  FLabelDelai = AjouterControle<TLabel>(*FGroupeDeconnexion, 4 + 14 + 50 + 6, ligne + 3, 60, KHauteurLigne);
  FLabelDelai->Name = u"LabelDelaiDeconnexion";
  FLabelDelai->SetCaption(apres);
  FLabelDelai->OnClick = [this](TWinControl*) { CliquerLibelleDeconnexion(); };
  // Room for the field's 20 pixels and a margin below: with a check box 18 high placed at 4, ligne
  // is 24 and the client height 52.
  AjusterHauteurClient(*FGroupeDeconnexion, ligne + 20 + KMarge);
}

// --- what the lists show

Cardinal TFicheProfilsUtilisateurs::NumeroProfilDeLigne(int ALigne) const {
  // Rows count from 1 and 0 means none. With FNumerosGroupes holding 7, 3, 9, row 2 gives 3 and
  // row 4 gives 0.
  return ALigne >= 1 && ALigne <= int(FNumerosGroupes.size()) ? FNumerosGroupes[std::size_t(ALigne - 1)] : 0;
}

int TFicheProfilsUtilisateurs::LigneDeProfil(Cardinal ANumeroGroupe) const {
  const auto trouve = std::ranges::find(FNumerosGroupes, ANumeroGroupe);
  // The reverse lookup: with 7, 3, 9, profile 3 is on row 2 and an unknown number gives 0. Number
  // 0 is refused outright because it stands for no profile.
  return ANumeroGroupe != 0 && trouve != FNumerosGroupes.end() ? int(trouve - FNumerosGroupes.begin()) + 1 : 0;
}

void TFicheProfilsUtilisateurs::DessinerProfil(TQuilloStringList* AListe, int ACol, int ARow, const TRect& ARect,
                                               unsigned AState) {
  TypeGroupeUtilisateurs groupe{};
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  const Cardinal numero = NumeroProfilDeLigne(LigneDonnees(*AListe, ARow));
  // A profile deleted since the last refresh leaves its cell undrawn until Actualiser rebuilds the
  // rows.
  if (groupes == nullptr || numero == 0 || !groupes->LireArticleSiExiste(numero, groupe)) return;
  TCanvas& canvas = *AListe->CanvasCourant();
  // An administration profile gets its own background, except on a selected row, which keeps the
  // brush of the selection.
  if (groupe.Autorisations == GA_Admin && (AState & gdSelected) == 0)
    canvas.Brush.Color = TKvSkinListe::CouleurFondSkinDeListe(AListe);
  // ACol counts from 0 and the lookup from 1. Asking for the name of the displayed column lets the
  // content follow the column rather than a fixed position.
  const std::u16string nom = AListe->GetNomColParRangAffiche(ACol + 1);
  EffacerEtDessinerTexte(canvas, ARect, 4, 0, nom == u"00" ? groupe.Nom : MotNiveau(groupe.Autorisations), DT_LEFT | DT_VCENTER);
}

// --- the connected administrator and the refresh

void TFicheProfilsUtilisateurs::SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  const Cardinal numero = AUtilisateur != nullptr ? AUtilisateur->Utilisateur() : 0;
  // Both numbers are checked, so a missing user or a missing table never counts as the supervisor.
  // The refresh that follows is needed because this flag decides which check boxes are enabled.
  FSuperviseur = utilisateurs != nullptr && numero != 0 && numero == utilisateurs->NumeroSuperviseur();
  Actualiser();
}

bool TFicheProfilsUtilisateurs::LireProfilCourant(TypeGroupeUtilisateurs& AGroupe) const {
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  // Reads the record anew at each call, so handlers work on its present content. False covers a
  // missing table, no current profile and a record that no longer exists.
  return groupes != nullptr && FNumeroGroupe != 0 && groupes->LireArticleSiExiste(FNumeroGroupe, AGroupe);
}

bool TFicheProfilsUtilisateurs::ProfilAffecte(Cardinal ANumeroGroupe) const {
  TXiAffectationUtilisateur* affectations = GetXiAffectationUtilisateur();
  // Without the table of assignments, the profile counts as unassigned.
  return affectations != nullptr && !affectations->GroupeNonAffecte(ANumeroGroupe);
}

bool TFicheProfilsUtilisateurs::CasesModifiables(const TypeGroupeUtilisateurs& AGroupe) const {
  // Takes the level from AGroupe but the assignments from FNumeroGroupe, so AGroupe must be the
  // record of the current profile. An assigned profile stays open to the supervisor alone.
  return AGroupe.Autorisations != GA_Admin && (FSuperviseur || !ProfilAffecte(FNumeroGroupe));
}

void TFicheProfilsUtilisateurs::Actualiser() {
  // Lets SetUtilisateurConnecte be called before InitialiserFrame has created the controls.
  if (FListeProfils == nullptr) return;
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  // Rebuilds the map from rows to profiles, taken from the index on names. Row numbers obtained
  // before this point may belong to another profile, so LigneDeProfil is called only afterwards.
  FNumerosGroupes = groupes != nullptr ? groupes->IndexNom()->ListeNumeros() : std::vector<Cardinal>();
  TQuilloStringList& liste = FListeProfils->Liste();
  liste.SetRowCount(int(FNumerosGroupes.size()) + liste.FixedRows());
  // The selection follows the current profile, wherever its name put it.
  const int ligne = LigneDeProfil(FNumeroGroupe);
  // Without a row, any selection has to go; with one, the selection must be that row alone. When
  // it already is, it is left untouched, so a plain refresh does not select anything again.
  if (ligne == 0 ? !liste.SelectionVide() : liste.GetNbLignesSelectionnees() != 1 || liste.GetLigneSelectionnee(1) != ligne) {
    liste.DeselectionnerTout();
    if (ligne != 0) liste.SelectionnerLigne(ligne);
  }
  liste.InvaliderTout();

  TypeGroupeUtilisateurs groupe{};
  const bool existe = LireProfilCourant(groupe);
  // With no current profile the whole details panel disappears, and the lines below can rely on
  // groupe being filled.
  FPanelDetails->SetVisible(existe);
  if (!existe) {
    FPanelTitreAutorisations->SetCaption(u" " + FicheProfilsUtilisateurs_RS_AutorisationsProfilModification.Texte());
    return;
  }
  FPanelTitreAutorisations->SetCaption(u" " + FicheProfilsUtilisateurs_RS_AutorisationsDuProfil.Texte() + u" \"" + groupe.Nom +
                                       u"\" - " + FicheProfilsUtilisateurs_RS_Type.Texte() + u" " +
                                       MotNiveau(groupe.Autorisations));
  // The former layout is kept to detect a level changed elsewhere. SelectionnerCategorie sets
  // FDispositionComplete before calling this method, so the last block does not run on that path.
  const bool disposition = FDispositionComplete;
  FDispositionComplete = DispositionComplete(groupe.Autorisations);
  TQuilloStringList& categories = FListeCategorie->Liste();
  const int lignes = FDispositionComplete ? int(CategoriesCompletes.size()) : int(CategoriesRestreintes.size());
  if (categories.RowCount() != lignes + categories.FixedRows()) categories.SetRowCount(lignes + categories.FixedRows());
  // Each row takes its 18 pixels plus one, and the title counts as a row: 12 categories give 13 *
  // 19 + 28 = 275, and 8 give 199. The disconnection group is placed from this height just below.
  FListeCategorie->SetBounds(0, 0, KLargeurCategories, (lignes + 1) * (KHauteurLigne + 1) + KHauteurBandeListe);
  FListeCategorie->Show();
  FGroupeDeconnexion->SetBounds(0, FListeCategorie->Height() + KMarge, KLargeurCategories, FGroupeDeconnexion->Height());
  categories.InvaliderTout();
  AfficherDroits(groupe);
  AfficherDeconnexion(groupe);
  // The level changed elsewhere: the remembered category in the other layout.
  if (disposition != FDispositionComplete && !categories.SelectionVide()) {
    // FCategorie is passed by reference and may be reset. Category 4 has no row in the restricted
    // layout, so it becomes 0 and the general rights are shown on row 1.
    const int ligne = LigneDeCategorie(FDispositionComplete, FCategorie);
    categories.DeselectionnerTout();
    categories.SelectionnerLigne(ligne);
    MasquerBoites();
    MontrerBoiteCategorie(ligne);
  }
}

void TFicheProfilsUtilisateurs::AfficherDroits(const TypeGroupeUtilisateurs& AGroupe) {
  try {
    // If the rights cannot be read, the boxes keep their last state and the rest of the refresh
    // goes on.
    LireDroitsFonctionnelsProfil(FNumeroGroupe, FDroits);
  } catch (const std::exception&) {
    return;
  }
  const bool modifiables = CasesModifiables(AGroupe);
  const bool consultation = AGroupe.Autorisations == GA_Consult;
  for (TBoite& boite : FBoites) {
    for (TCase& c : boite.Cases) {
      const Integer index = c.Definition->Index;
      // Showing a right must not pass for a click, which would run CliquerCaseDroit and store the
      // rights in the middle of a refresh.
      CocherSansEvenement(*c.Controle, FDroits[std::size_t(index)]);
      // Needs the complete set in FDroits, because a box may depend on another right: 58 is
      // enabled only if 57 is held.
      c.Controle->SetEnabled(CaseDroitActivee(index, FDroits, modifiables));
      // A consultation profile sees only the reports and results of the notation.
      if (boite.Definition->Nom == std::u16string_view(u"GBAutorisationNotation"))
        c.Controle->SetVisible(!consultation || index == 71 || index == 74);
    }
    // Comes after the visibility is settled, since hidden check boxes take no room in the layout.
    DisposerBoite(boite);
  }
}

void TFicheProfilsUtilisateurs::AfficherDeconnexion(const TypeGroupeUtilisateurs& AGroupe) {
  CocherSansEvenement(*FCaseDeconnexion, AGroupe.DeconnexionAuto);
  // The whole division drops a remainder: 900 shows as 15, and 90 as 1.
  FEditDelai->SetCaption(IntToStr(Integer(AGroupe.DelaiDeconnexion / 60)));
  FEditDelai->SetEnabled(AGroupe.DeconnexionAuto);
}

// Stacks the visible controls of a box from top to bottom and gives the box the height they need.
// It has to run again whenever a check box or a panel is shown or hidden.
void TFicheProfilsUtilisateurs::DisposerBoite(TBoite& ABoite) {
  // The next free vertical position for each parent. The general box has two panels that fill
  // independently, so one running total would not do.
  std::map<TWinControl*, int> hauteurs;
  const auto poser = [&](TWinControl* AControle, int AHauteur) {
    // A hidden control is skipped without using any height, so the ones after it move up.
    if (AControle == nullptr || !AControle->Visible()) return;
    TWinControl* parent = AControle->Parent();
    int& y = hauteurs.try_emplace(parent, 4).first->second;
    // A negative height keeps the control's own, which is how check boxes are placed; headings and
    // notes get a fixed one.
    AControle->SetBounds(KMarge, y, AControle->Width(), AHauteur < 0 ? AControle->Height() : AHauteur);
    y += AControle->Height() + 2;
  };
  for (TCase& c : ABoite.Cases) {
    const bool visible = c.Controle->Visible();
    // A heading and a note share the visibility of their check box, so neither is left alone on
    // screen.
    if (c.Intertitre != nullptr) c.Intertitre->SetVisible(visible);
    if (c.Note != nullptr) c.Note->SetVisible(visible);
    poser(c.Intertitre, KHauteurLigne);
    poser(c.Controle, -1);
    poser(c.Note, 2 * KHauteurLigne);
  }
  int y = 4;
  for (TPanel* panneau : {FPanneauModif, FPanneauModifEtConsult}) {
    // The two panels belong to the general box; for the other boxes this loop does nothing and y
    // stays at 4.
    if (panneau == nullptr || panneau->Parent() != ABoite.Controle) continue;
    const auto hauteur = hauteurs.find(panneau);
    panneau->SetBounds(0, y, panneau->Width(), hauteur != hauteurs.end() ? hauteur->second : 0);
    // Only a visible panel pushes the next one down. When the first is hidden, the second takes
    // its place at the top of the box.
    if (panneau->Visible()) y += panneau->Height();
    hauteurs.erase(panneau);
  }
  // Keeps the position reached by controls placed directly in the box, or starts below the panels
  // when there are none. Three check boxes 18 high give 4 + 3 * 20 = 64; a secretariat note then
  // starts at 68, brings the total to 104, and the client height becomes 112.
  int& bas = hauteurs.try_emplace(ABoite.Controle, y).first->second;
  bas = std::max(bas, y);
  if (ABoite.NoteSecretariat != nullptr) {
    ABoite.NoteSecretariat->SetBounds(KMarge, bas + 4, ABoite.NoteSecretariat->Width(), 2 * KHauteurLigne);
    bas += 4 + 2 * KHauteurLigne;
  }
  AjusterHauteurClient(*ABoite.Controle, bas + KMarge);
}

// --- categories

void TFicheProfilsUtilisateurs::MasquerBoites() {
  for (TBoite& boite : FBoites) boite.Controle->Hide();
}

void TFicheProfilsUtilisateurs::SelectionnerProfil(int ALigne) {
  TQuilloStringList& liste = FListeProfils->Liste();
  // Also called from the list's own selection handler, so a row that is already the only one
  // selected is not selected again. Row 0 leaves the list alone here.
  if (ALigne != 0 && (liste.GetNbLignesSelectionnees() != 1 || liste.GetLigneSelectionnee(1) != ALigne)) {
    liste.DeselectionnerTout();
    liste.SelectionnerLigne(ALigne);
    liste.InvaliderTout();
  }
  FNumeroGroupe = NumeroProfilDeLigne(ALigne);
  TypeGroupeUtilisateurs groupe{};
  if (!LireProfilCourant(groupe)) {
    // Row 0, or a profile that no longer exists, ends here; Actualiser then clears the selection
    // and hides the details.
    FNumeroGroupe = 0;
    MasquerBoites();
    Actualiser();
    return;
  }
  // The layout must be known before the next line, which turns the remembered category into a row.
  // Moving from one profile to another thus stays on the same subject where both layouts have it.
  FDispositionComplete = DispositionComplete(groupe.Autorisations);
  SelectionnerCategorie(LigneDeCategorie(FDispositionComplete, FCategorie));
}

void TFicheProfilsUtilisateurs::SelectionnerCategorie(int ALigne) {
  TQuilloStringList& categories = FListeCategorie->Liste();
  if (categories.GetNbLignesSelectionnees() != 1 || categories.GetLigneSelectionnee(1) != ALigne) {
    categories.DeselectionnerTout();
    categories.SelectionnerLigne(ALigne);
    categories.InvaliderTout();
  }
  TypeGroupeUtilisateurs groupe{};
  if (LireProfilCourant(groupe)) {
    MasquerBoites();
    // Set before CategorieDeLigne, which reads the row according to the layout: row 5 is category
    // 4 in the full one and 5 in the restricted one.
    FDispositionComplete = DispositionComplete(groupe.Autorisations);
  }
  FCategorie = CategorieDeLigne(FDispositionComplete, ALigne);
  // The check boxes are filled from the profile first, and only then is the box of the category
  // shown.
  Actualiser();
  MontrerBoiteCategorie(ALigne);
}

// Shows the box of one row without hiding the others, so callers run MasquerBoites first.
void TFicheProfilsUtilisateurs::MontrerBoiteCategorie(int ALigne) {
  TypeGroupeUtilisateurs groupe{};
  if (!LireProfilCourant(groupe)) return;
  const bool complete = DispositionComplete(groupe.Autorisations);
  const int nombre = complete ? int(CategoriesCompletes.size()) : int(CategoriesRestreintes.size());
  if (ALigne < 1 || ALigne > nombre) return;
  const TypeCategorieProfil& categorie =
      complete ? CategoriesCompletes[std::size_t(ALigne - 1)] : CategoriesRestreintes[std::size_t(ALigne - 1)];
  // Relies on FBoites having the order of BoitesDroitsProfil, as CreerBoites builds it.
  TBoite& boite = FBoites[std::size_t(categorie.Boite)];
  if (FPanneauModif != nullptr && FPanneauModif->Parent() == boite.Controle) {
    // A consultation profile sees only the second panel of the general box. DisposerBoite has to
    // follow, as this changes the height already worked out by AfficherDroits.
    FPanneauModif->SetVisible(complete);
    FPanneauModifEtConsult->Show();
  }
  DisposerBoite(boite);
  boite.Controle->Show();
}

// --- rights

TFicheProfilsUtilisateurs::TCase* TFicheProfilsUtilisateurs::CaseDe(const TKvSkinCheckBox& AControle) {
  // Compares addresses, not names. The pointer returned goes into FBoites, so it holds only as
  // long as the boxes are not rebuilt.
  for (TBoite& boite : FBoites)
    for (TCase& c : boite.Cases)
      if (c.Controle == &AControle) return &c;
  return nullptr;
}

// The check box already shows its new state on entry. The click is turned into a change of FDroits
// by BasculerCaseDroit, stored if anything differs, and then displayed again as a whole.
void TFicheProfilsUtilisateurs::CliquerCaseDroit(TKvSkinCheckBox& ACase) {
  TCase* c = CaseDe(ACase);
  TypeGroupeUtilisateurs groupe{};
  if (c == nullptr || !LireProfilCourant(groupe)) return;
  if (groupe.Autorisations == GA_Admin || !ACase.Enabled()) {
    // Nothing changes: the box shows the right again.
    CocherSansEvenement(ACase, FDroits[std::size_t(c->Definition->Index)]);
    return;
  }
  // Right 52 may be granted as a fallback only when its own box can be changed, so its enabled
  // state is passed on to the rule.
  const TKvSkinCheckBox* plannings = CaseDroit(u"SBAutoriserAccesPlanning");
  bool recocher = false;
  // The rule changes FDroits in place; this copy is what the journal compares with to describe the
  // change.
  const TypeDroitsFonctionnels avant = FDroits;
  const bool change =
      BasculerCaseDroit(*c->Definition, EstCoche(ACase), plannings != nullptr && plannings->Enabled(), FDroits, recocher);
  // The rule refused to uncheck the last access right, so the box has to show it as held again.
  if (recocher) CocherSansEvenement(ACase, true);
  if (change) EnregistrerDroits(avant);
  // Needed even without a stored change: other boxes may have to follow, such as 33 and 34, which
  // are disabled once 0 is cleared.
  Actualiser();
}

void TFicheProfilsUtilisateurs::EnregistrerDroits(const TypeDroitsFonctionnels& AAvant) {
  // FDroits already holds the new rights here and AAvant the old ones. The description is written
  // for a failed recording too, which then shows what was attempted.
  JournaliserProfil(EnregistrerDroitsFonctionnelsProfil(FNumeroGroupe, FDroits),
                    Format(FicheProfilsUtilisateurs_RS_JDroits.Texte(), {DecrireModificationsDroits(AAvant, FDroits)}),
                    NomProfilJournal(FNumeroGroupe));
}

TKvSkinGroupBox* TFicheProfilsUtilisateurs::BoiteDroits(const String& ANom) const {
  for (const TBoite& boite : FBoites)
    if (boite.Definition->Nom == ANom) return boite.Controle;
  return nullptr;
}

TPanel* TFicheProfilsUtilisateurs::PanneauBoite(TypePanneauDroits APanneau) const {
  return APanneau == TypePanneauDroits::Modif ? FPanneauModif : APanneau == TypePanneauDroits::ModifEtConsult ? FPanneauModifEtConsult : nullptr;
}

// Searches all boxes by the Nom given in the tables and answers null for an unknown name, so
// callers must test the result.
TKvSkinCheckBox* TFicheProfilsUtilisateurs::CaseDroit(const String& ANom) const {
  for (const TBoite& boite : FBoites)
    for (const TCase& c : boite.Cases)
      if (c.Definition->Nom == ANom) return c.Controle;
  return nullptr;
}

// --- creation, renaming, level, deletion

void TFicheProfilsUtilisateurs::EditerNom(TQuilloStringList* AListe, int ACol, int ARow, bool& AContinuer) {
  AContinuer = false;
  const bool creation = ARow < AListe->FixedRows();
  // Row 0 stands for a creation, the convention that ValiderNom uses as well.
  const int ligne = creation ? 0 : LigneDonnees(*AListe, ARow);
  std::u16string texte;
  TypeGroupeUtilisateurs groupe{};
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  if (!creation) {
    if (groupes == nullptr || !groupes->LireArticleSiExiste(NumeroProfilDeLigne(ligne), groupe)) return;
    texte = groupe.Nom;
  }
  TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
  // When the entry does not succeed, nothing is validated and the profile keeps its name.
  if (!SaisirTexteDansListe(AListe, ACol, ARow, KLongueurNom, true, true, nullptr, touche, texte, nullptr)) return;
  ValiderNom(ligne, texte);
}

// Creates a profile when ALigne is 0, otherwise renames the one on that row. An empty name is
// ignored without a message.
void TFicheProfilsUtilisateurs::ValiderNom(int ALigne, const String& ANom) {
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  if (groupes == nullptr || ANom.empty()) return;
  const Cardinal edite = ALigne == 0 ? 0 : NumeroProfilDeLigne(ALigne);
  if (ALigne != 0 && edite == 0) return;
  const Cardinal existant = groupes->ChercherParNom(ANom);
  // Finding the edited profile itself is no conflict, so validating a name unchanged shows no
  // error. For a creation edite is 0, and any profile found is a duplicate.
  if (existant != 0 && existant != edite) {
    AfficherErreur(FicheProfilsUtilisateurs_RS_GroupeExistant,
                   ALigne == 0 ? FicheProfilsUtilisateurs_RS_CreationImpossible : FicheProfilsUtilisateurs_RS_ModificationImpossible);
    return;
  }
  if (ALigne == 0) {
    // A new profile starts at the modification level, with GCM_QUILLO as the one kind of client
    // allowed and the default modification rights for it.
    TypeConnexionAutoriseeGenreClientMetier connexion{};
    connexion[GCM_QUILLO] = true;
    TypeDroitsGenreClientMetier droits{};
    droits[GCM_QUILLO] = EnsembleDroitsVersTableau(DroitsDefautModification);
    Cardinal cree = 0;
    const bool creee = CreerGroupeUtilisateurs(ANom, GA_Modif, connexion, droits, cree);
    JournaliserProfil(creee, FicheProfilsUtilisateurs_RS_JCreation.Texte(), ANom);
    if (creee) {
      // The new profile becomes the current one.
      Actualiser();
      // The row can be found only after Actualiser has put the new number in FNumerosGroupes.
      // Before that, LigneDeProfil would give 0 and no profile would be selected.
      SelectionnerProfil(LigneDeProfil(cree));
      return;
    }
  } else {
    // Read before the renaming: the journal entry needs the former name, and the order in which
    // the arguments of a call are evaluated is not fixed.
    const String ancien = NomProfilJournal(edite);
    if (ancien != ANom)
      JournaliserProfil(ModifierNomGroupeUtilisateurs(edite, ANom), Format(FicheProfilsUtilisateurs_RS_JRenommage.Texte(), {ANom}),
                        ancien);
  }
  // Reached after a renaming or a failed creation. A new name can move the profile to another row,
  // and the selection follows it by number.
  Actualiser();
}

// Answers whether the profile on a row may be renamed, switched or deleted, and shows the reason
// itself when it may not. It follows the same rule as CasesModifiables, but for any row and not
// just the current profile.
bool TFicheProfilsUtilisateurs::ModificationAutorisee(int ALigne) {
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  TypeGroupeUtilisateurs groupe{};
  const Cardinal numero = NumeroProfilDeLigne(ALigne);
  if (groupes == nullptr || !groupes->LireArticleSiExiste(numero, groupe)) return false;
  if (groupe.Autorisations == GA_Admin) {
    AfficherErreur(FicheProfilsUtilisateurs_RS_ProfilAdministration);
    return false;
  }
  if (!FSuperviseur && ProfilAffecte(numero)) {
    AfficherErreur(FicheProfilsUtilisateurs_RS_ProfilAffecte);
    return false;
  }
  return true;
}

void TFicheProfilsUtilisateurs::BasculerType(int ALigne) {
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  TypeGroupeUtilisateurs groupe{};
  const Cardinal numero = NumeroProfilDeLigne(ALigne);
  if (groupes == nullptr || !groupes->LireArticleSiExiste(numero, groupe)) {
    // The row no longer matches a stored profile, so the list is rebuilt instead of asking for
    // confirmation.
    Actualiser();
    return;
  }
  if (groupe.Autorisations == GA_Admin) return;
  if (DemanderConfirmation(FicheProfilsUtilisateurs_RS_ConfirmezModification) != mrYes) return;
  // Switches between the modification and consultation levels; the stored level of any other
  // profile is left as it is.
  if (groupe.Autorisations == GA_Modif || groupe.Autorisations == GA_Consult)
    JournaliserProfil(ModifierAutorisationGroupeUtilisateurs(numero, groupe.Autorisations == GA_Modif ? GA_Consult : GA_Modif),
                      FicheProfilsUtilisateurs_RS_JType.Texte(), groupe.Nom);
  MasquerBoites();
  if (FNumeroGroupe != 0) {
    // The new level may use the other layout, so the display restarts at row 1, which is the
    // general rights in both.
    SelectionnerCategorie(1);
  } else {
    Actualiser();
  }
}

void TFicheProfilsUtilisateurs::SupprimerProfilCourant() {
  TypeGroupeUtilisateurs groupe{};
  if (!LireProfilCourant(groupe)) return;
  // The wording depends on whether users are assigned, so the administrator knows it before
  // confirming.
  const String question =
      ProfilAffecte(FNumeroGroupe)
          ? FicheProfilsUtilisateurs_RS_UtilisateursAffectes.Texte() + u" '" + groupe.Nom + u"'.\r\n" +
                FicheProfilsUtilisateurs_RS_ConfirmezSuppression.Texte()
          : FicheProfilsUtilisateurs_RS_VoulezVousSupprimer.Texte() + u" '" + groupe.Nom + u"'?";
  if (DemanderConfirmation(question) != mrYes) return;
  // The name comes from the record read before the deletion, so the journal can still give it.
  JournaliserProfil(SupprimerGroupeUtilisateurs(FNumeroGroupe), FicheProfilsUtilisateurs_RS_JSuppression.Texte(), groupe.Nom);
  FListeProfils->Liste().DeselectionnerTout();
  // Cleared before the refresh, so that Actualiser does not look for the deleted profile and hides
  // the details.
  FNumeroGroupe = 0;
  MasquerBoites();
  Actualiser();
}

// --- automatic disconnection

void TFicheProfilsUtilisateurs::CliquerDeconnexion() {
  TypeGroupeUtilisateurs groupe{};
  if (!LireProfilCourant(groupe)) return;
  // The delay goes back exactly as it was stored, not through the minutes on display, which would
  // lose a remainder.
  JournaliserProfil(
      ModifierDeconnexionAutoGroupeUtilisateurs(FNumeroGroupe, EstCoche(*FCaseDeconnexion), Integer(groupe.DelaiDeconnexion)),
      FicheProfilsUtilisateurs_RS_JDeconnexion.Texte(), groupe.Nom);
  Actualiser();
}

// A click on the text after the field stands for one on the check box. Nothing is stored here;
// that step belongs to CliquerDeconnexion, the check box's own handler.
void TFicheProfilsUtilisateurs::CliquerLibelleDeconnexion() { FCaseDeconnexion->SetChecked(!FCaseDeconnexion->Checked()); }

void TFicheProfilsUtilisateurs::SaisirDelaiDeconnexion() {
  TypeGroupeUtilisateurs groupe{};
  // The field is enabled only while automatic disconnection is on, so the delay cannot be changed
  // when it is off.
  if (!LireProfilCourant(groupe) || !FEditDelai->Enabled()) return;
  int minutes = Integer(groupe.DelaiDeconnexion / 60);
  TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
  if (!SaisirEntierDansControle(FEditDelai, false, 1, KDelaiMaximum, true, true, nullptr, touche, minutes, false, u"")) return;
  // Entered in minutes and stored times 60, the reverse of the division in AfficherDeconnexion: 15
  // becomes 900. The on/off state is passed back unchanged.
  JournaliserProfil(ModifierDeconnexionAutoGroupeUtilisateurs(FNumeroGroupe, groupe.DeconnexionAuto, minutes * 60),
                    FicheProfilsUtilisateurs_RS_JDeconnexion.Texte(), groupe.Nom);
  Actualiser();
}

void EnregistrerFicheProfilsUtilisateurs() {
  // Associates the class name with a function that builds the frame, so that it can be created by
  // name for a given owner.
  EnregistrerClasseFiche(TFicheProfilsUtilisateurs::NomClasse, [](TWinControl* AOwner) -> std::unique_ptr<TWinControl> {
    return CreerKvFrame<TFicheProfilsUtilisateurs>(AOwner);
  });
}
