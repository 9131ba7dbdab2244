/*
 * Shows the messaging profiles as a list beside a settings frame, edits them in a working copy and
 * sends the changes once the window has closed with mrOk. FOrdre links the two sides: it gives,
 * for a profile's line counted from 1, its row number in FAffichage, and Actualiser rebuilds it
 * when rows change. The frame holds unsaved input for the selected row, so ValiderSaisie has to
 * run before the selection moves or the list is rebuilt. Gerer drives the sequence: fetch, fill,
 * set the rights, show, send.
 */
#include "internet/courrier/ecrans/FicheGestionProfilsMessagerie.h"

#include <algorithm>

#include "application/messagerie/ServiceProfilsMessagerie.h"
#include "application/messages/MessagesSimples.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "foundation/support/ResourceString.h"
#include "internet/courrier/ecrans/ControlesEcransCourrier.h"
#include "internet/courrier/ecrans/FrameParametresMessagerie.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/descriptions/LecteurDescription.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/lists/grille/KvInfoColonneClientGraphique.h"
#include "ui/lists/grille/RoutinesSaisie.h"
#include "ui/lists/grille/RoutinesTexte.h"
#include "ui/lists/skinliste/KvSkinListe.h"

RESOURCESTRING(FicheGestionProfilsMessagerie_RS_Titre, u"Gestion des profils de messagerie");
RESOURCESTRING(FicheGestionProfilsMessagerie_RS_TitreNomProfil, u"Nom");
RESOURCESTRING(FicheGestionProfilsMessagerie_RS_NouveauProfil, u"Nouveau profil de messagerie");
RESOURCESTRING(FicheGestionProfilsMessagerie_RS_SelectionnerProfil, u"Sélectionner un profil de messagerie dans la liste");
RESOURCESTRING(FicheGestionProfilsMessagerie_RS_Annuler, u"Annuler");
RESOURCESTRING(FicheGestionProfilsMessagerie_RS_Valider, u"Valider");
RESOURCESTRING(FicheGestionProfilsMessagerie_RS_ProfilExisteDeja, u"Un profil de messagerie existe déjà avec ce nom");

using namespace ecrans_courrier;

namespace {

// The client size given here is provisional: CreerControles replaces it with one computed from the
// frame and the list.
constexpr const char* KDescriptionFicheGestionProfilsMessagerie =
    "object FicheGestionProfilsMessagerie: TFicheGestionProfilsMessagerie\n"
    "  ClientWidth = 620\n"
    "  ClientHeight = 320\n"
    "  Position = poScreenCenter\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "  Font.Name = 'Arial'\n"
    "  Font.Height = -11\n"
    "end\n";

// The least width of the list panel; CreerControles widens it when the creation caption needs
// more.
constexpr int KLargeurListe = 200;
constexpr int KHauteurBoutons = 36;
constexpr int KMarge = 6;

}  // namespace

// The list's only column: the profiles' names, typed in place.
class TInfoColProfilMessagerie : public TKvInfoColonneSkinnee {
 public:
  TInfoColProfilMessagerie(const std::u16string& ANom, int ALargeur, const std::u16string& AHint,
                           TFicheGestionProfilsMessagerie* AFiche)
      : TKvInfoColonneSkinnee(ANom, ALargeur, AHint), FFiche(AFiche) {}
  void DessinerCellule(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) override;
  void DessinerCelluleTitre(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) override;
  void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition) override;

 private:
  // Points to the form without owning it. The column keeps no names of its own and asks the form
  // at each drawing.
  TFicheGestionProfilsMessagerie* FFiche;
};

void TInfoColProfilMessagerie::DessinerCellule(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) {
  const int numero = FFiche->NumeroALaLigne(ARow - QuilloStringList->FixedRows() + 1);
  const TypeAffProfilMessagerie* ligne = FFiche->Affichage().Ligne(numero);
  TypeInfosCellule infos;
  InitialiserParametresCellule(infos, ACol, ARow, ARect, AState);
  AfficherChaine(infos, false, DT_LEFT | DT_VCENTER | DT_SINGLELINE, ligne != nullptr ? ligne->Profil.Nom : String());
}

void TInfoColProfilMessagerie::DessinerCelluleTitre(int, int, TListQuilloDrawState, TRect ARect) {
  AfficherTitre(ARect, FicheGestionProfilsMessagerie_RS_TitreNomProfil.Texte());
}

void TInfoColProfilMessagerie::AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation& AToucheFinale,
                                                         bool& AContinuerEdition) {
  // One column: the row is done once its name is.
  AContinuerEdition = false;
  FFiche->EditerNom(ACol, ARow, AToucheFinale);
}

TFicheGestionProfilsMessagerie::TFicheGestionProfilsMessagerie(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {}

TFicheGestionProfilsMessagerie::~TFicheGestionProfilsMessagerie() = default;

const TClasseDescriptible& TFicheGestionProfilsMessagerie::Classe() {
  return ClasseDescriptionIntegree<TFicheGestionProfilsMessagerie, TKvSkinFormArrondie>(
      u"TFicheGestionProfilsMessagerie", KDescriptionFicheGestionProfilsMessagerie);
}

std::unique_ptr<TFicheGestionProfilsMessagerie> TFicheGestionProfilsMessagerie::Nouvelle() {
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> {
    auto fiche = CreerForme<TFicheGestionProfilsMessagerie>();
    // Called after CreerForme has returned, so the controls are added to a fully constructed form.
    fiche->CreerControles();
    return fiche;
  };
  return CreerFicheSkinnee<TFicheGestionProfilsMessagerie>(fabrique);
}

void TFicheGestionProfilsMessagerie::CreerControles() {
  // Made first because its client size decides the size of the panels and of the window.
  FFrame = TFrameParametresMessagerie::Nouvelle(this);
  const int largeurFrame = FFrame->ClientRect().Width();
  const int hauteurFrame = FFrame->ClientRect().Height();

  PanelListe = AjouterPanel(*this, u"PanelListe", 0, 0, KLargeurListe, hauteurFrame);
  ListeProfils = Ajouter<TKvSkinListe>(*PanelListe, u"ListeProfils", KMarge, KMarge, KLargeurListe - 2 * KMarge,
                                       hauteurFrame - 2 * KMarge);
  TQuilloStringList& liste = ListeProfils->Liste();
  liste.LibelleCreationCourt = FicheGestionProfilsMessagerie_RS_NouveauProfil.Texte();
  liste.LibelleCreationLong = FicheGestionProfilsMessagerie_RS_NouveauProfil.Texte();
  liste.AjouterInfoColonne(TInfoColonne::Creer<TInfoColProfilMessagerie>(u"Nom", 100, u"", this));
  liste.SetFixedCols(0);
  ListeProfils->SetScrollBars(TScrollStyle::ssVertical);
  // The list as wide as the creation row's caption needs to show whole.
  const int largeurListe =
      KLargeurListe + std::max(0, liste.LargeurLibelleCreation() - ListeProfils->GetLargeurColIdealeParNum(1));
  // The first layout at the least width served to measure the column; the shortfall is now added.
  // With a caption of 230 and a column of 180, the panel grows from 200 to 250 and the list in it
  // is 250 - 12 = 238 wide.
  PanelListe->SetBounds(0, 0, largeurListe, hauteurFrame);
  ListeProfils->SetBounds(KMarge, KMarge, largeurListe - 2 * KMarge, hauteurFrame - 2 * KMarge);
  // Measured again because the list has just changed width.
  liste.SetLargeurColParNum(1, ListeProfils->GetLargeurColIdealeParNum(1));
  SetClientWidth(largeurFrame + largeurListe);
  SetClientHeight(hauteurFrame + KHauteurBoutons);

  PanelParametres = AjouterPanel(*this, u"PanelParametres", largeurListe, 0, largeurFrame, hauteurFrame);
  // Readable while no profile is selected: the frame covers the whole panel once it is visible.
  PanelParametres->SetCaption(FicheGestionProfilsMessagerie_RS_SelectionnerProfil.Texte());
  FFrame->Name = u"FrameParametresMessagerie";
  // Hidden until a row is selected; ValiderSaisie takes a hidden frame to mean that there is no
  // input to record.
  FFrame->SetVisible(false);
  FFrame->SetParent(PanelParametres);
  FFrame->SetParentColor(true);
  FFrame->SetBounds(0, 0, largeurFrame, hauteurFrame);
  PanelBoutons = AjouterPanel(*this, u"PanelBoutons", 0, hauteurFrame, ClientWidth(), KHauteurBoutons);
  // Buttons are placed from the right edge, so the client width must be set before. "Valider"
  // starts at 88 and ends 8 from the edge; "Annuler" starts at 176 and ends at 96, which leaves 8
  // between them.
  BtnAnnuler = Ajouter<TKvbsSkinButton>(*PanelBoutons, u"BtnAnnuler", ClientWidth() - 176, 6, 80, 25);
  BtnAnnuler->ModalResult = mrCancel;
  BtnValider = Ajouter<TKvbsSkinButton>(*PanelBoutons, u"BtnValider", ClientWidth() - 88, 6, 80, 25);
  // Return in a field validates, as in every dialog.
  BtnValider->SetDefault(true);

  SetCaption(FicheGestionProfilsMessagerie_RS_Titre.Texte());
  BtnAnnuler->SetCaption(FicheGestionProfilsMessagerie_RS_Annuler.Texte());
  BtnValider->SetCaption(FicheGestionProfilsMessagerie_RS_Valider.Texte());

  // No ModalResult is set on this button, unlike "Annuler", because the click may be refused when
  // the port is not valid.
  BtnValider->OnClick = [this](TWinControl*) { BtnValiderClick(); };
  // The frame goes into the row it showed before another row, a creation or "Valider".
  ListeProfils->SurRequeteSelection = [this](TWinControl*, TListCoord) { return ValiderSaisie(); };
  ListeProfils->SurRequeteCreation = [this](TWinControl*, TListCoord) { return ValiderSaisie(); };
  ListeProfils->SurSelection = [this](TWinControl*) { AfficherSelection(); };
  ListeProfils->SurSuppression = [this](TWinControl*) { SupprimerSelection(); };
  ListeProfils->SurAccederHint = [this](TWinControl*, int, int ALigne, std::u16string&, int&) {
    const TypeAffProfilMessagerie* ligne = FAffichage.Ligne(NumeroALaLigne(ALigne));
    return ligne != nullptr ? ligne->Profil.Nom : String();
  };
  // The window starts read-only until Gerer says otherwise. This call also builds the empty list
  // for the first time.
  SetModifiable(false);
}

void TFicheGestionProfilsMessagerie::Remplir(const TArrayProfilMessagerie& AProfils) {
  FAffichage.Remplir(AProfils);
  // The old selection belongs to the rows just replaced, so it is cleared before Actualiser tries
  // to restore it.
  ListeProfils->Liste().ViderSelection();
  Actualiser();
}

void TFicheGestionProfilsMessagerie::SetModifiable(bool AValeur) {
  FModifiable = AValeur;
  TQuilloStringList& liste = ListeProfils->Liste();
  liste.SetQuilloOptions(AValeur ? TQuilloOptions(AvecCreation | AvecSuppression | AvecModification) : TQuilloOptions(0));
  // The frame can be looked at but not changed.
  PanelParametres->SetEnabled(AValeur);
  // The number of fixed rows depends on FModifiable, so the list has to be laid out again.
  Actualiser();
}

void TFicheGestionProfilsMessagerie::Actualiser() {
  // Read before FOrdre is replaced, because the selected line has a meaning through the old order
  // alone.
  const int selection = NumeroSelectionne();
  FOrdre = FAffichage.NumerosParNom();
  TQuilloStringList& liste = ListeProfils->Liste();
  // A title row, and the creation row under it when profiles may be made.
  const int fixes = FModifiable ? 2 : 1;
  // The fixed rows are lowered before the resize and set after it, so the grid does not get fewer
  // rows than fixed ones. An empty list turned read-only goes from two rows to one, which two
  // fixed rows would not fit.
  liste.SetFixedRows(std::min(liste.FixedRows(), 1));
  liste.ModifierDimensions(std::max(1, liste.ColCount()), int(FOrdre.size()) + fixes);
  liste.SetFixedRows(fixes);
  ListeProfils->InitialiserNbLignes(int(FOrdre.size()), 0, 0);
  // The selection is restored by row number, not by line, since a new or renamed profile shifts
  // the lines.
  const auto it = std::find(FOrdre.begin(), FOrdre.end(), selection);
  if (selection != 0 && it != FOrdre.end())
    liste.AffecterSelection({int(it - FOrdre.begin()) + 1});
  else
    liste.DeselectionnerTout();
  liste.RendreSelectionVisible();
  liste.Invalidate();
  // Reloads the frame from the working copy and so overwrites what was typed there; input to be
  // kept must have gone through ValiderSaisie first.
  AfficherSelection();
}

// Lines outside 1 to the number of profiles, such as a missing selection, give 0, the number that
// no row has.
int TFicheGestionProfilsMessagerie::NumeroALaLigne(int ALigne) const {
  return ALigne >= 1 && ALigne <= int(FOrdre.size()) ? FOrdre[size_t(ALigne - 1)] : 0;
}

int TFicheGestionProfilsMessagerie::NumeroSelectionne() const {
  // The list does not exist until CreerControles has made it.
  if (ListeProfils == nullptr) return 0;
  return NumeroALaLigne(ListeProfils->Liste().PremiereLigneSelectionnee());
}

void TFicheGestionProfilsMessagerie::Selectionner(int ALigne) {
  // A refused port stops the move, and the current row keeps its selection and its input.
  if (NumeroALaLigne(ALigne) == 0 || !ValiderSaisie()) return;
  TQuilloStringList& liste = ListeProfils->Liste();
  liste.AffecterSelection({ALigne});
  liste.RendreSelectionVisible();
  AfficherSelection();
}

void TFicheGestionProfilsMessagerie::AfficherSelection() {
  const TypeAffProfilMessagerie* ligne = FAffichage.Ligne(NumeroSelectionne());
  if (ligne != nullptr) FFrame->AfficherParametres(ligne->Profil.Parametres);
  FFrame->SetVisible(ligne != nullptr);
}

// True means that the caller may go on, also when there was nothing to record; false means that
// the port was refused and nothing was stored. The list's requests for a selection or a creation
// return this answer directly.
bool TFicheGestionProfilsMessagerie::ValiderSaisie() {
  const int numero = NumeroSelectionne();
  if (!FModifiable || numero == 0 || !FFrame->Visible()) return true;
  if (!FFrame->PortValide()) return false;
  TypeParametresSmtp parametres;
  FFrame->RecupererParametres(parametres);
  // The working copy ignores settings equal to the row's, so calling this at each change of
  // selection does not mark untouched profiles.
  FAffichage.ValiderSaisie(numero, parametres);
  return true;
}

void TFicheGestionProfilsMessagerie::EditerNom(int ACol, int ARow, TypeToucheDeValidation& AToucheFinale) {
  TQuilloStringList& liste = ListeProfils->Liste();
  // The creation row is the last fixed one: with two fixed rows it is row 1, under the title row
  // 0, and the profiles begin at row 2.
  const bool creation = ARow == liste.FixedRows() - 1;
  const int numero = creation ? 0 : NumeroALaLigne(ARow - liste.FixedRows() + 1);
  // The pointer stays usable after the ValiderSaisie below, which changes the row in place without
  // adding or removing any.
  const TypeAffProfilMessagerie* ligne = FAffichage.Ligne(numero);
  // What the frame shows is kept before the list is rebuilt.
  if ((!creation && ligne == nullptr) || !ValiderSaisie()) return;
  std::u16string texte = creation ? std::u16string() : ligne->Profil.Nom;
  // An abandoned entry or an empty name changes no profile; the list is just redrawn.
  if (!SaisirTexteDansListe(&liste, ACol, ARow, LongueurMaxNom, true, true, nullptr, AToucheFinale, texte, nullptr) ||
      texte.empty()) {
    liste.Invalidate();
    return;
  }
  int selection = numero;
  bool accepte = true;
  if (creation) {
    // Creer answers 0 for a name already used, compared without case. The empty name was turned
    // away above.
    selection = FAffichage.Creer(texte);
    accepte = selection != 0;
  } else {
    accepte = FAffichage.Renommer(numero, texte);
  }
  if (!accepte) AfficherInformation(FicheGestionProfilsMessagerie_RS_ProfilExisteDeja.Texte());
  // Runs for a refused name too. It has to come before the search below, because a new number
  // enters FOrdre here and a new name may move the line.
  Actualiser();
  const auto it = std::find(FOrdre.begin(), FOrdre.end(), selection);
  if (accepte && it != FOrdre.end()) {
    // The new or renamed profile selected, the frame showing it.
    liste.AffecterSelection({int(it - FOrdre.begin()) + 1});
    liste.RendreSelectionVisible();
    liste.NotifierSelection();
  }
}

void TFicheGestionProfilsMessagerie::SupprimerSelection() {
  const int numero = NumeroSelectionne();
  // The frame's input is not recorded first, since it belongs to the profile being removed.
  if (numero != 0) FAffichage.Supprimer(numero);
  ListeProfils->Liste().DeselectionnerTout();
  Actualiser();
}

void TFicheGestionProfilsMessagerie::BtnValiderClick() {
  // A refused port keeps the window open with the input in place.
  if (!ValiderSaisie()) return;
  SetModalResult(mrOk);
}

void TFicheGestionProfilsMessagerie::Gerer(bool AModifiable, Ref<IServiceProfilsMessagerie> AService) {
  if (!AService) return;
  TArrayProfilMessagerie profils;
  try {
    // Fetched before the window is made, so a service that fails gives an error message and no
    // empty window.
    profils = AService->RecupererListe();
  } catch (const std::exception& e) {
    AfficherErreur(TexteException(e));
    return;
  }
  std::unique_ptr<TFicheGestionProfilsMessagerie> fiche = Nouvelle();
  fiche->Remplir(profils);
  fiche->SetModifiable(AModifiable);
  // Leaving by another way than "Valider" drops the working copy, and a read-only window sends
  // nothing even on mrOk.
  if (fiche->ShowModal() != mrOk || !AModifiable) return;
  const std::vector<String> echecs = fiche->Affichage().Envoyer(*AService);
  // The window is destroyed before the message is shown. This must follow Envoyer, which works on
  // the form's own data; the failure texts are held separately.
  fiche.reset();
  if (!echecs.empty()) AfficherInformation(MessageEchecsProfils(echecs));
}

void GererProfilsMessagerie() {
  TListeProxiesServicesInvocables* liste = ListeProxiesInterlocuteur(8);
  // Without a list of proxies an empty reference is passed, and Gerer returns at once without
  // showing anything.
  TFicheGestionProfilsMessagerie::Gerer(true, liste != nullptr ? ObtenirServiceProfilsMessagerie(liste) : Ref<IServiceProfilsMessagerie>());
}
