/*
 * Turns a message request into a dialog box in three steps: choose the class from the kind, set
 * the box up, then show it and translate the clicked button into a modal result. Presenter does
 * the last two for text boxes, asking each box for its optional interfaces and skipping the
 * settings it does not offer. AfficherMessage handles the report button itself and passes
 * everything else to MessageSimple; the delayed form goes straight to Presenter. A box around a
 * lent control is shown by MessageSimple itself, because the control must be given back before the
 * box is destroyed.
 */
#include "ui/controls/messages/GestionMessageSimpleSkin.h"

#include <algorithm>
#include <memory>

#include "application/rapports/GestionRapportErreur.h"
#include "platform/vcl/controles/Control.h"
#include "ui/controls/dialogues/KvMessages.h"
#include "ui/controls/messages/KvMessagesAvecDelai.h"
#include "ui/controls/messages/KvMessagesNCheckBox.h"
#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/GestionSkin.h"

namespace {

DECLARE_OBTENIR(IGestionSkin)

constexpr TBoutonsMessage KBitsLus = 0x1FF;
// Bits 2 and 3 together, 4 + 8.
constexpr TBoutonsMessage KMotAnnulerValider = 12;
constexpr int KLargeurMinimale = 300, KMargeLargeur = 30;

// Skin 1 of the published skin manager, else none.
TKvbsSkinData* SkinData() {
  // Without a skin manager the boxes are created with a null skin.
  Ref<IGestionSkin> gestion;
  if (!EssayerObtenirIGestionSkin(gestion) || !gestion) return nullptr;
  return gestion->GetSkinData(1);
}

template <class I>
I* Interface(TKvCustomBoiteDeDialogue& ABoite) {
  void* resultat = nullptr;
  return ABoite.QueryInterface(I::iid, &resultat) == S_OK ? static_cast<I*>(resultat) : nullptr;
}

// The check-box box of a kind, from the four classes of a family (plain, or closing after a delay).
template <class TBoite, class TConfirmation, class TInformation, class TPimbolt>
std::unique_ptr<TKvCustomBoiteDeDialogue> CreerBoiteDuGenre(Byte AGenre, TKvBDBoutons ABoutons, const String& ATitre,
                                                            TKvbsSkinData* ASkinData) {
  // Error and information boxes receive neither the buttons nor the title here, and confirmation
  // boxes no title. Presenter gives these three kinds their title as the message title.
  switch (AGenre) {
    case kGenreErreur:
    case kGenreInformation: return CreerInformationNCheckBox<TInformation>(0, ASkinData);
    case kGenreConfirmation: return CreerConfirmationNCheckBox<TConfirmation>(ABoutons, ASkinData);
    case kGenreMascotte: return CreerPimboltNCheckBox<TPimbolt>(ATitre, ASkinData);
    default: return CreerBoiteNCheckBox<TBoite>(ABoutons, ATitre, ASkinData);
  }
}

// The plain box of a kind around an embedded control.
std::unique_ptr<TKvCustomBoiteDeDialogue> CreerBoiteAvecControle(Byte AGenre, TKvBDBoutons ABoutons, const String& ATitre,
                                                                 TKvbsSkinData* ASkinData) {
  const TClasseCadre cadre = ClasseCadre<TKvFrame>();
  switch (AGenre) {
    case kGenreErreur:
    case kGenreInformation: return CreerInformation(cadre, ASkinData);
    case kGenreConfirmation: return CreerConfirmation(ABoutons, cadre, ASkinData);
    case kGenreMascotte: return CreerPimbolt(ATitre, cadre, ASkinData);
    default: return CreerBoiteDeDialogue<TKvSkinBoiteDeDialogue>(ABoutons, ATitre, cadre, nullptr, ASkinData);
  }
}

// Stacking, width, delay, texts; shows the box and answers; a box handed to the queue of waiting
// messages is let go, any other is freed here once shown.
Integer Presenter(std::unique_ptr<TKvCustomBoiteDeDialogue> ABoite, Byte AGenre, const String& ATexte, const String& ATitre,
                  bool AModal, Byte AEmpilement, int ALargeur, Cardinal ADelai) {
  // Any other mode, 0 included, leaves the stacking the box was created with.
  if (AEmpilement == 1 || AEmpilement == 2)
    if (IGestionEmpilable* empilable = Interface<IGestionEmpilable>(*ABoite)) empilable->SetEmpilable(AEmpilement == 2);
  INCheckBoxable* ncheck = Interface<INCheckBoxable>(*ABoite);
  // A width of 0 keeps the box's own.
  if (ncheck != nullptr && ALargeur > 0) ncheck->SetLargeur(ALargeur);
  if (ADelai != 0)
    if (IDelai* delai = Interface<IDelai>(*ABoite)) delai->SetDelai(ADelai);
  if (ncheck != nullptr) {
    // The other kinds already received the title when they were created, so it is not given twice.
    if (AGenre == kGenreErreur || AGenre == kGenreConfirmation || AGenre == kGenreInformation) ncheck->SetTitreMessage(ATitre);
    ncheck->SetTexteMessage(ATexte);
  }
  // Everything must be set by now: a modal box comes back from this call only once closed.
  ABoite->Afficher(AModal);
  const Integer resultat = BoutonVersModalResult(ABoite->BoutonClique());
  // Without the release, the pointer would destroy a box that the queue still has to show. The
  // answer is read before, while the box is still held here.
  if (auto* message = dynamic_cast<TKvCustomMessage*>(ABoite.get()); message != nullptr && message->Confiee())
    (void)ABoite.release();
  return resultat;
}

}  // namespace

// The word is masked first, so higher bits do not disturb the comparison with 12. Word 3 gives Yes
// and No, 12 gives Cancel and KvBOK, while 8 alone or 14 gives KvBFermer for bit 3. Bits 5 and 8
// have no button and are skipped, so a word of 32 gives an empty set.
uint16_t BoutonsDuMot(TBoutonsMessage ABoutons) {
  const TBoutonsMessage mot = ABoutons & KBitsLus;
  const TKvBDBouton parBit[9] = {KvBYes,   KvBNo,      KvBCancel,  mot == KMotAnnulerValider ? KvBOK : KvBFermer,
                                 KvBRetry, KvBAucun,   KvBYesToAll, KvBNoToAll,
                                 KvBAucun};
  TKvBDBoutons boutons = 0;
  for (int bit = 0; bit < 9; ++bit)
    if ((mot & (1u << bit)) != 0 && parBit[bit] != KvBAucun) boutons |= BD(parBit[bit]);
  return boutons;
}

int TGestionMessageSimpleSkin::LargeurAutomatique(const String& ATexte, const String& ATitre) {
  TFont police;
  police.Name = u"Arial";
  police.Size = 9;
  int largeur = KLargeurMinimale;
  // CR LF, CR and LF each end a line.
  size_t debut = 0;
  // i runs up to the size itself, so the last line is measured even without a line end. A line
  // measuring 320 gives 350; one of 260 gives 290 and the minimum of 300 stays.
  for (size_t i = 0; i <= ATexte.size(); ++i) {
    if (i < ATexte.size() && ATexte[i] != u'\r' && ATexte[i] != u'\n') continue;
    largeur = std::max(largeur, TKvRetaillageObjet::LargeurTexteSelonPolice(police, ATexte.substr(debut, i - debut)) + KMargeLargeur);
    // Steps over the LF of a CR LF pair, which would otherwise count as an extra empty line. In
    // "ab", CR, LF, "cd", the CR is at 2, i moves to 3 and the next line starts at 4.
    if (i + 1 < ATexte.size() && ATexte[i] == u'\r' && ATexte[i + 1] == u'\n') ++i;
    debut = i + 1;
  }
  police.Style = fsBold;
  // The title is measured as a single line, in bold.
  return std::max(largeur, TKvRetaillageObjet::LargeurTexteSelonPolice(police, ATitre) + KMargeLargeur);
}

Integer TGestionMessageSimpleSkin::AfficherMessage(bool AAfficher, const String& AMessage, const String& ATitre, Byte AGenre,
                                                   TBoutonsMessage ABoutons, TObject* AControle, bool AElargirAuTexte,
                                                   bool ALiberer, Byte AModeCaseACocher) {
  // The error box's report button: "Envoyer le rapport" beside "Fermer", the box shown now and
  // waited for, the button living no longer than this call.
  if (auto* rapport = dynamic_cast<TBoutonRapportErreur*>(AControle); rapport != nullptr && AAfficher) {
    std::unique_ptr<TKvCustomBoiteDeDialogue> boite =
        CreerInformationNCheckBox<TKvInformationNCheckBox>(BD(KvBRappErr), SkinData());
    // The handler keeps a bare pointer to the report button, so the button must outlive the box.
    // The modal display below ensures that the box has closed before the caller goes on.
    boite->SetOnBoutonClick(KvBRappErr, [rapport](TWinControl*) { rapport->Cliquer(); });
    return Presenter(std::move(boite), AGenre, AMessage, ATitre, true, AModeCaseACocher,
                     AElargirAuTexte ? LargeurAutomatique(AMessage, ATitre) : 0, 0);
  }
  // An object that is not a TWinControl becomes null here, and the message is shown as text.
  return MessageSimple(AAfficher, AMessage, ATitre, AGenre, ABoutons, dynamic_cast<TWinControl*>(AControle), AElargirAuTexte,
                       ALiberer, AModeCaseACocher);
}

Integer TGestionMessageSimpleSkin::MessageSimple(bool AAfficher, const String& ATexte, const String& ATitre, Byte AGenre,
                                                 TBoutonsMessage ABoutons, TWinControl* AControle, bool ALargeurAuto,
                                                 bool AModal, Byte AEmpilement) {
  TKvbsSkinData* skin = SkinData();
  const Integer parDefaut = AGenre == kGenreInformation || AGenre == kGenreMascotte ? mrOk : mrYes;
  // Answered before any box is created.
  if (!AAfficher) return parDefaut;
  const TKvBDBoutons boutons = BoutonsDuMot(ABoutons);
  if (AControle == nullptr)
    return Presenter(CreerBoiteDuGenre<TKvSkinBoiteDeDialogueNCheckBox, TKvConfirmationNCheckBox, TKvInformationNCheckBox,
                                       TKvPimboltNCheckBox>(AGenre, boutons, ATitre, skin),
                     AGenre, ATexte, ATitre, AModal, AEmpilement, ALargeurAuto ? LargeurAutomatique(ATexte, ATitre) : 0, 0);

  std::unique_ptr<TKvCustomBoiteDeDialogue> boite = CreerBoiteAvecControle(AGenre, boutons, ATitre, skin);
  // The box takes the control's size before the control is aligned to fill the frame; afterwards
  // the control would follow the box.
  boite->SetClientHeightPropre(AControle->Height());
  boite->SetClientWidthPropre(AControle->Width());
  // Read before the changes below, which alter parent, alignment, bounds and visibility.
  TWinControl* parent = AControle->Parent();
  const TAlign alignement = AControle->Align();
  const TRect bornes = AControle->BoundsRect();
  const bool visible = AControle->Visible();
  AControle->SetParent(boite->Cadre());
  AControle->SetAlign(TAlign::alClient);
  // A control made without parent was never shown: the box shows what it lends.
  AControle->Show();
  // Gives the control back on every way out, an exception from Afficher included. It is declared
  // after boite and so destroyed first: the control has left the frame before the box is freed.
  struct TRestitution {
    TWinControl& Controle;
    TWinControl* Parent;
    TAlign Alignement;
    TRect Bornes;
    bool Visible;
    ~TRestitution() {
      // Alignment is switched off first so that it does not override the bounds, and restored
      // last. Visibility comes before the parent, so a hidden control does not appear there.
      Controle.SetAlign(TAlign::alNone);
      Controle.SetVisible(Visible);
      Controle.SetParent(Parent);
      Controle.SetBounds(Bornes.Left, Bornes.Top, Bornes.Width(), Bornes.Height());
      Controle.SetAlign(Alignement);
    }
  } restitution{*AControle, parent, alignement, bornes, visible};
  // Shown now, modally, whatever its kind: a box left waiting would show without the control.
  boite->Afficher(true);
  // The answer is computed before restitution and boite are destroyed.
  return BoutonVersModalResult(boite->BoutonClique());
}

// Without AOption2 the mode is 0 and the box keeps its own stacking. The width passed is 0, so it
// is not fitted to the text.
Integer TGestionMessageSimpleSkin::AfficherMessageAvecDelai(const String& AMessage, const String& ATitre, Cardinal ADelai,
                                                            Byte AGenre, TBoutonsMessage ABoutons, bool AOption1,
                                                            bool AOption2) {
  TKvbsSkinData* skin = SkinData();
  return Presenter(CreerBoiteDuGenre<TKvSkinBoiteDeDialogueNCheckBoxAvecDelai, TKvConfirmationNCheckBoxAvecDelai,
                                     TKvInformationNCheckBoxAvecDelai, TKvPimboltNCheckBoxAvecDelai>(AGenre, BoutonsDuMot(ABoutons),
                                                                                                     ATitre, skin),
                   AGenre, AMessage, ATitre, AOption1, AOption2 ? 1 : 0, 0, ADelai);
}
