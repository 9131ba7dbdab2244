// The frame's drawing (data, title and check cells), its balloon hint and level colours, and the
// lazy controls with the scrolling state.
#include <algorithm>
#include <cstdio>

#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "ui/controls/fenetres/KvHint.h"
#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/lists/selection/ListeSelec.h"
#include "ui/lists/skinliste/KvSkinListe.h"

// Tracer writes only when this switch is on and the output function below is not empty. The output
// can be replaced; by default lines go to the error stream in UTF-8.
bool TraceControlesParesseux = false;
std::function<void(const std::u16string&)> SortieTraceControlesParesseux = [](const std::u16string& ALigne) {
  std::fprintf(stderr, "%s\n", Utf8Encode(ALigne).c_str());
};

// Registering the same text gives the same number throughout the session, and the static keeps it
// after the first call. The LParam carries a descriptor whose ownership passes to the frame when
// the message is handled.
unsigned MessageCreerControleParesseux() {
  static const unsigned numero = RegisterWindowMessage(u"TListeSelec.CreerControleParesseux");
  return numero;
}

// Here the LParam is a descriptor the frame already holds: it is looked up and never freed by this
// message.
unsigned MessagePlacerControleParesseux() {
  static const unsigned numero = RegisterWindowMessage(u"TListeSelec.PlacerControleParesseux");
  return numero;
}

// The WParam carries the column identifier and the LParam the data row.
unsigned MessageEditerCelluleSelec() {
  static const unsigned numero = RegisterWindowMessage(u"TListeSelec.EditerCellule");
  return numero;
}

// Drawing.

void TListeSelec::DessinerCelluleOrdinaire(TCanvas& ACanvas, int AColonne, int ALigne, const TRect& R, bool ASelectionnee) {
  // The content starts from a default background, non-editable in a read-only list or row, and may
  // replace it while giving the text. The steps then follow a fixed order: fill, text, and last
  // the content's own drawing, which therefore lies on top.
  TypeFondCellule fond = AOption(OptSelecLectureSeule) || (ALigne >= 0 && FContenu->EstLigneNonEditable(this, ALigne))
                             ? TypeFondCellule::cFondNonEditableCellule
                             : TypeFondCellule::cFondInchangeCellule;
  std::u16string texte;
  FContenu->GetTexteCellule(this, AColonne, ALigne, fond, texte);
  // A covered cell draws nothing, since painting it would erase what covers it.
  if (fond == TypeFondCellule::cFondRecouvertCellule) return;
  // This background spans the whole row, so the cell paints over the row's rectangle instead of
  // its own.
  TRect r = fond == TypeFondCellule::cFondNonEditableLigne ? RectLigne(ALigne) : R;
  // An unselected cell takes the skin's background unless it can be edited with the list's editing
  // options on; such a cell keeps the brush colour it was given.
  if (!ASelectionnee &&
      (fond != TypeFondCellule::cFondInchangeCellule || !(AOption(OptSelecModificationCellule) || AOption(OptSelecBoutonCrayon)) ||
       !EstColonneModifiable(AColonne)))
    ACanvas.Brush.Color = FListeChoix->CouleurFondSkin();
  bool centre = AOption(OptSelecCentre);
  if (!EstLigneCreation(ALigne)) FContenu->FormaterCellule(this, AColonne, ALigne, ASelectionnee, ACanvas.Font, ACanvas.Brush, texte, r, centre);
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.FillRect(r);
  TRect t = Rect(r.Left + 2, r.Top, r.Right - 2, r.Bottom);
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  DrawText(ACanvas, texte, t, (centre ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  FContenu->DessinerCellule(this, AColonne, ALigne, ASelectionnee, ACanvas, r);
}

void TListeSelec::DessinerCelluleTitre(int ALigneTitre, int AColonne, TCanvas& ACanvas, const TRect& R) {
  FContenu->DessinerCelluleTitre(this, ALigneTitre, AColonne, ACanvas, R);
}

// Sends each grid cell to the right drawing: data, creation row or title. In check lists no cell
// is drawn as selected, because the selection is shown by the check marks.
void TListeSelec::DessinerCelluleListe(int AColonne, int ARow, TCanvas& ACanvas, const TRect& R, bool ASelectionnee) {
  if (!FContenu) return;
  TQuilloStringList& g = FListeChoix->Liste();
  const int ligne = ARow - g.FixedRows();
  if (ligne >= FRowCount) return;
  // Drawing and formatting change the canvas's font and brush, so both are saved here and put back
  // at the end to keep them from spreading to the next cell.
  const TFont police = ACanvas.Font;
  const TBrush pinceau = ACanvas.Brush;
  const bool sel = ASelectionnee && !EstListeCoches();
  if (ligne >= 0 || EstLigneCreation(ligne)) {
    if (EstLigneCreation(ligne) && (g.OperationEnCours() & AvecCreation) == 0) return;
    DessinerCelluleOrdinaire(ACanvas, AColonne, ligne, R, sel);
  } else {
    const int titre = NumeroLigneTitre(ligne);
    if (AOption(OptSelecTitresGras)) ACanvas.Font.Style |= fsBold;
    if (!AOption(OptSelecTitresParContenu)) {
      std::u16string texte;
      if (titre == 0) FContenu->GetTitreColonne(this, AColonne, texte);
      TRect r = R;
      bool centre = true;
      FContenu->FormaterCelluleTitre(this, titre, AColonne, ACanvas.Font, ACanvas.Brush, texte, r, centre);
      ACanvas.FillRect(r);
      TRect t = Rect(r.Left + 2, r.Top, r.Right - 2, r.Bottom);
      ACanvas.Brush.Style = TBrushStyle::bsClear;
      DrawText(ACanvas, texte, t, (centre ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      ACanvas.Brush.Style = TBrushStyle::bsSolid;
    }
    DessinerCelluleTitre(titre, AColonne, ACanvas, R);
  }
  ACanvas.Font = police;
  ACanvas.Brush = pinceau;
}

void TListeSelec::DessinerCellCoche(int ARow, TCanvas& ACanvas, const TRect& R) {
  if (!FContenu) return;
  TQuilloStringList& g = FListeChoix->Liste();
  const int ligne = ARow - g.FixedRows();
  if (ligne >= FRowCount) return;
  const TypeEtatCoche etat = GetEtatCoche(ligne);
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  if (ligne >= 0) ACanvas.Brush.Color = FListeChoix->CouleurFondSkin();
  ACanvas.FillRect(R);
  const bool titre = ligne < 0;
  // Remembers where the check-all cell is: PresserGrille recognises a click on it from this row,
  // and InvaliderLigne repaints it.
  if (titre) FLigneCocheTout = ARow;
  // On false no image is added and the cell keeps whatever is drawn so far.
  if (!FContenu->DessinerCoche(this, ligne, R, etat, ACanvas)) return;
  const TBitmap* image = nullptr;
  // Images 0 and 1 are checked, 2 and 3 mixed, each pair for a row then a title; 4 is an unchecked
  // title. An unchecked data row has no image. Pseudo states look like their ordinary
  // counterparts.
  switch (etat) {
    case TypeEtatCoche::cEtatDecoche:
      if (titre) image = FImagesCoche[4].get();
      break;
    case TypeEtatCoche::cEtatCoche:
    case TypeEtatCoche::cEtatPseudoCoche:
      image = FImagesCoche[titre ? 1 : 0].get();
      break;
    default:
      image = FImagesCoche[titre ? 3 : 2].get();
  }
  if (image != nullptr)
    ACanvas.Draw(R.Left + (R.Width() - image->Width()) / 2, R.Top + (R.Height() - image->Height()) / 2, *image);
}

// Replaces the balloon at the cursor; an empty text just closes it. Its width is limited to twice
// the frame's, and releasing the mouse over the grid removes it.
void TListeSelec::AfficherBulle(const std::u16string& ATexte) {
  FBulle.reset();
  if (ATexte.empty()) return;
  FBulle = std::make_unique<TKvHintArrondiBlanc>();
  const TRect r = FBulle->CalcHintRect(2 * Width(), ATexte, nullptr);
  const TPoint p = PositionCurseur();
  FBulle->ActivateHint(Bounds(p.X, p.Y, r.Width(), r.Height()), ATexte);
}

// The sign of the level is ignored: -2 and 2 give the same colour, and 4 and beyond give the
// darkest case. The skin's colours replace the predefined set once the skin is initialised.
TColor TListeSelec::CouleurNiveau(int ANiveau) {
  TJeuxCouleurs jeu = JeuCouleursPredefini(KPremierJeuCouleursPredefini);
  if (FListeChoix->KvSkinInformations().IsInitialized()) jeu = FListeChoix->KvSkinInformations().GetKvSkinData()->SkinJeuxCouleurs();
  switch (std::abs(ANiveau)) {
    case 0: return jeu.CouleurLight;
    case 1: return jeu.CouleurClaire;
    case 2: return jeu.CouleurMoyen2;
    case 3: return jeu.CouleurFoncee;
    default: return jeu.CouleurSombre;
  }
}

// Lazy controls and scrolling.

void TListeSelec::Tracer(const char16_t* AFormat, TWinControl* AControle) {
  if (!TraceControlesParesseux || !SortieTraceControlesParesseux) return;
  SortieTraceControlesParesseux(Format(AFormat, {static_cast<const void*>(AControle), AControle->Name}));
}

void TListeSelec::CreerControleParesseux(int AIdentifiant, TDescripteurControleParesseux* ADescripteur) {
  // Ownership is taken before any test, so every early return frees the descriptor.
  std::unique_ptr<TDescripteurControleParesseux> descripteur(ADescripteur);
  if (descripteur == nullptr || descripteur->Rect.Width() <= 0 || descripteur->Rect.Height() <= 0 || !descripteur->Fabrique) return;
  TQuilloStringList& g = FListeChoix->Liste();
  descripteur->Controle = descripteur->Fabrique(&g);
  if (!descripteur->Controle) return;
  TWinControl& c = *descripteur->Controle;
  const TRect r = descripteur->Rect;
  c.SetBounds(r.Left, r.Top, r.Width(), r.Height());
  if (AIdentifiant >= 0) c.Name = u"_" + IntToStr(AIdentifiant) + u"_" + Utf8Decode(c.NomClasseFenetre());
  // An empty rectangle means no placement is pending; PlacerControleParesseux clears it the same
  // way once used.
  descripteur->Rect = TRect();
  // A control created during scrolling stays hidden until a placement shows it after scrolling
  // ends.
  c.SetVisible(!FDefilement);
  Tracer(u"+++ contrôle paresseux %p : %s", &c);
  FParesseux.push_back(std::move(descripteur));
}

void TListeSelec::PlacerControleParesseux(TDescripteurControleParesseux* ADescripteur) {
  // Only a descriptor the frame holds (a stale one is ignored).
  const auto it = std::find_if(FParesseux.begin(), FParesseux.end(), [&](const auto& d) { return d.get() == ADescripteur; });
  if (it == FParesseux.end() || !(*it)->Controle) return;
  TDescripteurControleParesseux& d = **it;
  TWinControl& c = *d.Controle;
  if (d.Rect.Width() > 0 && d.Rect.Height() > 0) {
    if (c.BoundsRect() != d.Rect) c.SetBounds(d.Rect.Left, d.Rect.Top, d.Rect.Width(), d.Rect.Height());
    d.Rect = TRect();
  }
  if (!FDefilement && !c.Visible()) c.Show();
}

// Frees in two rounds: a control hidden by one call and not shown again by the next is let go
// then. One brought back by PlacerControleParesseux in between survives and is merely hidden
// again.
void TListeSelec::MasquerControlesParesseux() {
  if (!Visible() || !FListeChoix) return;
  // Those hidden by the previous hiding are freed (or kept by their guard), then the visible
  // ones are hidden.
  for (auto it = FParesseux.begin(); it != FParesseux.end();) {
    TDescripteurControleParesseux& d = **it;
    if (d.Controle && !d.Controle->Visible()) {
      std::unique_ptr<TWinControl> controle = std::move(d.Controle);
      if (d.Garde && d.Garde(controle.get())) {
        Tracer(u"... contrôle paresseux %p : %s protégé !", controle.get());
        // A guard that answers true keeps the control alive: the grid becomes its owner and the
        // descriptor alone disappears. Otherwise the control is destroyed at the end of this
        // block.
        FListeChoix->Liste().Posseder(std::move(controle));
      } else {
        Tracer(u"--- contrôle paresseux %p : %s", controle.get());
      }
      it = FParesseux.erase(it);
    } else {
      ++it;
    }
  }
  TQuilloStringList& g = FListeChoix->Liste();
  // This goes through the grid's visible children, including guarded controls no longer in
  // FParesseux.
  for (int i = 0; i < g.ControlCount(); ++i)
    if (g.Controls(i)->Visible()) g.Controls(i)->Hide();
}

// Hiding happens once, at the start of a scroll. Later calls only set the timer again, so controls
// are not freed at each step of the same movement.
void TListeSelec::DebutDefilement() {
  if (!FDefilement) {
    MasquerControlesParesseux();
    FDefilement = true;
  }
  FTimerDefilement->SetEnabled(true);
  FTimerDefilement->SetInterval(500);
}

void TListeSelec::FinDefilement() {
  FTimerDefilement->SetEnabled(false);
  FDefilement = false;
  // FDefilement is already false when the repaint is requested, so controls placed from then on
  // can be shown.
  FListeChoix->Liste().Invalidate();
}

void TListeSelec::TraiterMoletteSouris(TMessage& AMessage) {
  DebutDefilement();
  FListeChoix->Liste().Perform(WM_MOUSEWHEEL, AMessage.WParam, AMessage.LParam);
  // DebutDefilement has just set 500 ms; the wheel shortens it to 50 so that the controls come
  // back sooner.
  FTimerDefilement->SetInterval(50);
}

// Intercepts the frame's three registered messages and passes the others to the base class. The
// edit message works on a local row, so a row change made by the content is not followed here.
void TListeSelec::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == MessageCreerControleParesseux()) {
    CreerControleParesseux(static_cast<int>(AMessage.WParam), reinterpret_cast<TDescripteurControleParesseux*>(AMessage.LParam));
    return;
  }
  if (AMessage.Msg == MessagePlacerControleParesseux()) {
    PlacerControleParesseux(reinterpret_cast<TDescripteurControleParesseux*>(AMessage.LParam));
    return;
  }
  if (AMessage.Msg == MessageEditerCelluleSelec()) {
    int ligne = static_cast<int>(AMessage.LParam);
    const int colonne = static_cast<int>(AMessage.WParam);
    EditerCellule(ligne, colonne, RectCelluleFrame(ligne, colonne));
    return;
  }
  TKvSkinFrame::WndProc(AMessage);
}
