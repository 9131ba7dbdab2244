/*
 * Builds the modal journal window and runs it. AfficherJournalEvenements makes the form through
 * the skin manager; the form's OnCreate leads to FormCreate, which makes the bottom panel, its two
 * buttons and the viewer frame; AfficherJournal then loads that frame and shows the window.
 * FormCreate must have run before AfficherJournal or BtnRafraichirClick, since both use FFrame
 * without testing it. The children belong to their parent controls, and the members are plain
 * pointers to them.
 */
#include "web/visionneuse/FicheModaleJournalEvenements.h"

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "ui/controls/skins/GestionSkin.h"
#include "web/visionneuse/ComposantsJournal.h"

RESOURCESTRING(Fiche_JournalEvenements_RS_TitreFiche, u"Journal des événements");
RESOURCESTRING(Fiche_JournalEvenements_RS_Rafraichir, u"Rafraîchir");
RESOURCESTRING(Fiche_JournalEvenements_RS_Fermer, u"Fermer");

namespace {

// The window as stored with the form: 601 × 351 of client, at least 600 × 230, resizable.
constexpr const char* KDescription =
    "object FicheModaleJournalEvenements: TFicheModaleJournalEvenements\n"
    "  ClientWidth = 601\n"
    "  ClientHeight = 351\n"
    "  Constraints.MinWidth = 600\n"
    "  Constraints.MinHeight = 230\n"
    "  Position = poScreenCenter\n"
    "  Caption = 'Journal des événements'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "  Resizeable = True\n"
    "  BorderWidth = 4\n"
    "  Font.Name = 'Tahoma'\n"
    "  OnCreate = FormCreate\n"
    "end\n";


}  // namespace

const TClasseDescriptible& TFicheModaleJournalEvenements::Classe() {
  return ClasseDescriptionIntegree<TFicheModaleJournalEvenements, TKvSkinFormArrondie>(u"TFicheModaleJournalEvenements",
                                                                                       KDescription);
}

TFicheModaleJournalEvenements::TFicheModaleJournalEvenements(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {
  // KDescription names its handler as text, "OnCreate = FormCreate". Publishing the method under
  // that same name lets the description find it, so the two spellings must change together.
  FMethodes.Publier(u"FormCreate", TNotifyEvent([this](TWinControl* S) { FormCreate(S); }));
}

TFicheModaleJournalEvenements::~TFicheModaleJournalEvenements() = default;

void TFicheModaleJournalEvenements::FormCreate(TWinControl*) {
  SetCaption(Fiche_JournalEvenements_RS_TitreFiche);
  FPanelBoutons = CreerEnfantJournal<TPanel>(this);
  FPanelBoutons->BevelOuter = TBevelCut::bvNone;
  FPanelBoutons->SetParentColor(true);
  FPanelBoutons->SetAlign(TAlign::alBottom);
  FPanelBoutons->SetBounds(0, ClientHeight() - KHauteurBoutonsJournal, ClientWidth(), KHauteurBoutonsJournal);
  FBtnRafraichir = CreerEnfantJournal<TKvbsSkinButton>(FPanelBoutons);
  FBtnRafraichir->SetCaption(Fiche_JournalEvenements_RS_Rafraichir);
  FBtnRafraichir->SetAlign(TAlign::alLeft);
  FBtnRafraichir->OnClick = [this](TWinControl* S) { BtnRafraichirClick(S); };
  FBtnFermer = CreerEnfantJournal<TKvbsSkinButton>(FPanelBoutons);
  FBtnFermer->SetCaption(Fiche_JournalEvenements_RS_Fermer);
  FBtnFermer->SetAlign(TAlign::alRight);
  // This button has no OnClick: its ModalResult is what ends ShowModal, with mrOk as the answer.
  FBtnFermer->ModalResult = mrOk;
  // The frame's navigation goes into this bottom panel, between the two buttons.
  auto frame = std::make_unique<TFrameJournalDesEvenements>(this);
  // The frame reads ParentNavigation while it is being built, so this must come before Construire;
  // set later, the navigation panel would already sit in the frame's own bottom panel.
  frame->ParentNavigation = FPanelBoutons;
  frame->Construire(GetKvSkinData());
  frame->SetAlign(TAlign::alClient);
  FFrame = frame.get();
  Posseder(std::move(frame));
}

int TFicheModaleJournalEvenements::AfficherJournal(Ref<ISourceJournalEvenements> ASource, const TArrayString& ACategories,
                                                   bool AAvecRafraichir, bool AModal) {
  FFrame->Charger(std::move(ASource), ACategories);
  // Measured after Charger, because Charger shows or hides the "Categorie" column and sets the
  // width of "Message", and both change the list's full width.
  SetClientWidth(FFrame->ListeEvenements().GetLargeurIdeale());
  FBtnRafraichir->SetVisible(AAvecRafraichir);
  return AModal ? ShowModal() : mrNone;
}

void TFicheModaleJournalEvenements::BtnRafraichirClick(TWinControl*) { FFrame->Reinitialiser(); }

int AfficherJournalEvenements(Ref<ISourceJournalEvenements> ASource, const TArrayString& ACategories, bool AAvecRafraichir) {
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> { return CreerForme<TFicheModaleJournalEvenements>(); };
  std::unique_ptr<TWinControl> fiche = CreerFicheSkinnee(fabrique);
  auto* journal = dynamic_cast<TFicheModaleJournalEvenements*>(fiche.get());
  // A window of another type, or none, gives mrNone with nothing shown. On either way out the
  // unique_ptr frees the window, after ShowModal has returned.
  if (journal == nullptr) return mrNone;
  return journal->AfficherJournal(std::move(ASource), ACategories, AAvecRafraichir);
}
