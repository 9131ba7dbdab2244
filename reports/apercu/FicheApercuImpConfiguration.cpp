/*
 * Lets the user choose a page range and a number of copies, and keeps the answer in the
 * TDocumentImprime the dialog owns. FormCreate makes that structure and the controls and connects
 * the handlers; DoShow then resets the range and writes the stored values into the edits. The
 * radio buttons and the edits change the same FPremierePage and FDernierePage, each edit being
 * checked against the bound the other one stored. Both buttons only set the print flag and the
 * modal result, so the caller reads the outcome from the structure.
 */
#include "reports/apercu/FicheApercuImpConfiguration.h"

#include <algorithm>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/standard/Label.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"

RESOURCESTRING(FicheApercuImpConfiguration_RS_PagesAImprimer, u"Pages à imprimer");
RESOURCESTRING(FicheApercuImpConfiguration_RS_SelectionDePages, u"Sélection de pages");
RESOURCESTRING(FicheApercuImpConfiguration_RS_Toutes, u"Toutes");
RESOURCESTRING(FicheApercuImpConfiguration_RS_PageCourante, u"Page courante");
RESOURCESTRING(FicheApercuImpConfiguration_RS_Numero, u"n°");
RESOURCESTRING(FicheApercuImpConfiguration_RS_Pages, u"Pages");
RESOURCESTRING(FicheApercuImpConfiguration_RS_De, u"de");
RESOURCESTRING(FicheApercuImpConfiguration_RS_A, u"à");
RESOURCESTRING(FicheApercuImpConfiguration_RS_NbDeCopies, u"Nb. de copies");
RESOURCESTRING(FicheApercuImpConfiguration_RS_Fermer, u"Fermer");

namespace {

// The dialog as stored with its form: 262 × 160 of client, centred on the screen, a close button
// only in its title.
constexpr const char* KDescriptionConfiguration =
    "object FicheApercuImpConfiguration: TFicheApercuImpConfiguration\n"
    "  ClientWidth = 262\n"
    "  ClientHeight = 160\n"
    "  Position = poScreenCenter\n"
    "  Caption = 'Pages à imprimer'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "  OnCreate = FormCreate\n"
    "end\n";

// Four characters are enough for the largest number of copies, 9999.
constexpr int KLongueurEdit = 4;
constexpr Integer KCopiesMax = 9999;

// The edit's integer; a text that is not one is said (the conversion error's text) and gives false.
bool LireEntier(const TKvbsSkinEdit& AEdit, Integer& AValeur) {
  // StrToInt throws before the assignment, so AValeur keeps its former value when the text is
  // refused. Only EConvertError is caught here; another exception goes on to the caller.
  try {
    AValeur = StrToInt(AEdit.Text());
    return true;
  } catch (const EConvertError& E) {
    AfficherErreur(E.Message());
    return false;
  }
}

}  // namespace

const TClasseDescriptible& TFicheApercuImpConfiguration::Classe() {
  return ClasseDescriptionIntegree<TFicheApercuImpConfiguration, TKvSkinFormImpression>(u"TFicheApercuImpConfiguration",
                                                                                        KDescriptionConfiguration);
}

TFicheApercuImpConfiguration::TFicheApercuImpConfiguration(TWinControl* AParent) : TKvSkinFormImpression(AParent) {
  // The name published here is the one the stored description gives to OnCreate; the two must stay
  // identical for the handler to be found.
  FMethodes.Publier(u"FormCreate", TNotifyEvent([this](TWinControl* S) { FormCreate(S); }));
}

TFicheApercuImpConfiguration::~TFicheApercuImpConfiguration() = default;

std::unique_ptr<TFicheApercuImpConfiguration> CreerFicheApercuImpConfiguration() {
  return CreerForme<TFicheApercuImpConfiguration>();
}

void TFicheApercuImpConfiguration::FormCreate(TWinControl*) {
  // Made before anything else because DocumentImprime() and the handlers dereference it without a
  // test: the structure can be filled only once FormCreate has run.
  FDocumentImprime = std::make_unique<TDocumentImprime>();
  // Each control belongs to the parent passed first, so the members are plain pointers that must
  // not be deleted. Controls inside the group box are placed relative to it, the others relative
  // to the form.
  GroupBoxSelectionPage = ControleApercu<TKvSkinGroupBox>(this, u"GroupBoxSelectionPage", 8, 6, 246, 92);
  RadioBoutonToutesLesPages = ControleApercu<TKvSkinRadioButton>(GroupBoxSelectionPage, u"RadioBoutonToutesLesPages", 10, 8, 200, 17);
  RadioBoutonPageEnCours = ControleApercu<TKvSkinRadioButton>(GroupBoxSelectionPage, u"RadioBoutonPageEnCours", 10, 30, 200, 17);
  RadioBoutonPagesChoisies = ControleApercu<TKvSkinRadioButton>(GroupBoxSelectionPage, u"RadioBoutonPagesChoisies", 10, 54, 76, 17);
  EditPremierePageImp = ControleApercu<TKvbsSkinEdit>(GroupBoxSelectionPage, u"EditPremierePageImp", 90, 52, 44, 21);
  LabelA = ControleApercu<TLabel>(GroupBoxSelectionPage, u"LabelA", 140, 55, 14, 14);
  EditDernierePageImp = ControleApercu<TKvbsSkinEdit>(GroupBoxSelectionPage, u"EditDernierePageImp", 158, 52, 44, 21);
  LabelNombreCopies = ControleApercu<TLabel>(this, u"LabelNombreCopies", 18, 109, 100, 14);
  EditNombreCopies = ControleApercu<TKvbsSkinEdit>(this, u"EditNombreCopies", 120, 106, 44, 21);
  BoutonImprimer = ControleApercu<TKvbsSkinButton>(this, u"BoutonImprimer", 100, 132, 75, 23);
  BoutonFermer = ControleApercu<TKvbsSkinButton>(this, u"BoutonFermer", 179, 132, 75, 23);
  for (TKvbsSkinEdit* edit : {EditPremierePageImp, EditDernierePageImp, EditNombreCopies}) edit->MaxLength = KLongueurEdit;
  // One group index for the three buttons, so that they form a single choice.
  for (TKvSkinRadioButton* radio : {RadioBoutonToutesLesPages, RadioBoutonPageEnCours, RadioBoutonPagesChoisies})
    radio->GroupeIndex = 1;
  BoutonImprimer->SetCaption(u"Imprimer");
  BoutonImprimer->ModalResult = mrOk;
  RadioBoutonToutesLesPages->OnClick = [this](TWinControl* S) { RadioBoutonToutesLesPagesClick(S); };
  RadioBoutonPageEnCours->OnClick = [this](TWinControl* S) { RadioBoutonPageEnCoursClick(S); };
  RadioBoutonPagesChoisies->OnClick = [this](TWinControl* S) { RadioBoutonPagesChoisiesClick(S); };
  // The edits' handlers hang on OnExit despite their names in Change: a number is judged once
  // complete, and the "1" of a "12" being typed is never checked by itself.
  EditPremierePageImp->OnExit = [this](TWinControl* S) { EditPremierePageImpChange(S); };
  EditDernierePageImp->OnExit = [this](TWinControl* S) { EditDernierePageImpChange(S); };
  EditNombreCopies->OnExit = [this](TWinControl* S) { EditNombreCopiesChange(S); };
  BoutonImprimer->OnClick = [this](TWinControl* S) { BoutonImprimerClick(S); };
  BoutonFermer->OnClick = [this](TWinControl* S) { BoutonFermerClick(S); };
}

void TFicheApercuImpConfiguration::DoShow() {
  TKvSkinFormImpression::DoShow();
  TDocumentImprime& d = *FDocumentImprime;
  SetCaption(FicheApercuImpConfiguration_RS_PagesAImprimer);
  // The handler is called directly so that the range is reset to the whole report whatever
  // SetChecked triggers. This has to come before the edits are filled below, since they show that
  // range.
  RadioBoutonToutesLesPages->SetChecked(true);
  RadioBoutonToutesLesPagesClick(RadioBoutonToutesLesPages);
  const bool plusieurs = d.FNombrePage > 1;
  // The list's type is spelled out because the controls are of different classes and no common
  // pointer type would be deduced.
  for (TWinControl* controle : std::initializer_list<TWinControl*>{RadioBoutonPageEnCours, RadioBoutonPagesChoisies,
                                                                   EditPremierePageImp, EditDernierePageImp, LabelA})
    controle->SetEnabled(plusieurs);
  GroupBoxSelectionPage->SetCaption(u" " + FicheApercuImpConfiguration_RS_SelectionDePages.Texte() + u" ");
  RadioBoutonToutesLesPages->SetCaption(FicheApercuImpConfiguration_RS_Toutes);
  // For page 3 this gives "Page courante (n°3)".
  RadioBoutonPageEnCours->SetCaption(FicheApercuImpConfiguration_RS_PageCourante.Texte() + u" (" +
                                     FicheApercuImpConfiguration_RS_Numero.Texte() + IntToStr(d.FPageCourante) + u")");
  RadioBoutonPagesChoisies->SetCaption(FicheApercuImpConfiguration_RS_Pages.Texte() + u" " +
                                       FicheApercuImpConfiguration_RS_De.Texte());
  LabelA->SetCaption(FicheApercuImpConfiguration_RS_A);
  LabelNombreCopies->SetCaption(FicheApercuImpConfiguration_RS_NbDeCopies);
  BoutonFermer->SetCaption(FicheApercuImpConfiguration_RS_Fermer);
  EditPremierePageImp->SetText(IntToStr(d.FPremierePage));
  EditDernierePageImp->SetText(IntToStr(d.FDernierePage));
  EditNombreCopies->SetText(IntToStr(d.FNombreCopie));
}

void TFicheApercuImpConfiguration::RadioBoutonToutesLesPagesClick(TWinControl*) {
  TDocumentImprime& d = *FDocumentImprime;
  // A report of 12 pages gives 1 to 12; without page the range is 0 to 0 rather than 1 to 0.
  d.FPremierePage = d.FNombrePage > 0 ? 1 : 0;
  d.FDernierePage = d.FNombrePage;
}

void TFicheApercuImpConfiguration::RadioBoutonPageEnCoursClick(TWinControl*) {
  FDocumentImprime->FPremierePage = FDocumentImprime->FPageCourante;
  FDocumentImprime->FDernierePage = FDocumentImprime->FPageCourante;
}

void TFicheApercuImpConfiguration::RadioBoutonPagesChoisiesClick(TWinControl*) {
  Integer premiere = 0, derniere = 0;
  // Both edits are read before either value is stored, so a refused text leaves the former range
  // whole. The || also stops at the first bad edit, which gives one message instead of two.
  if (!LireEntier(*EditPremierePageImp, premiere) || !LireEntier(*EditDernierePageImp, derniere)) return;
  FDocumentImprime->FPremierePage = premiere;
  FDocumentImprime->FDernierePage = derniere;
}

void TFicheApercuImpConfiguration::EditPremierePageImpChange(TWinControl*) {
  TDocumentImprime& d = *FDocumentImprime;
  Integer page = 0;
  if (!LireEntier(*EditPremierePageImp, page)) return;
  // The upper bound is the last page stored, not the page count, which keeps the range in order.
  // With 1 to 8 stored, 5 is accepted and gives 5 to 8, while 9 is refused and the edit shows 1
  // again.
  if (page >= 1 && page <= d.FDernierePage)
    d.FPremierePage = page;
  else
    EditPremierePageImp->SetText(IntToStr(d.FPremierePage));
}

void TFicheApercuImpConfiguration::EditDernierePageImpChange(TWinControl*) {
  TDocumentImprime& d = *FDocumentImprime;
  Integer page = 0;
  if (!LireEntier(*EditDernierePageImp, page)) return;
  // Mirror of the first page's test, with the page count as upper bound. With 5 to 8 stored in a
  // report of 12 pages, 10 is accepted; 4 and 13 are refused and the edit shows 8 again.
  if (page >= d.FPremierePage && page <= d.FNombrePage)
    d.FDernierePage = page;
  else
    EditDernierePageImp->SetText(IntToStr(d.FDernierePage));
}

void TFicheApercuImpConfiguration::EditNombreCopiesChange(TWinControl*) {
  const String texte = Trim(EditNombreCopies->Text());
  // An empty edit counts as one copy: it is replaced before the reading below, which would
  // otherwise report it as a conversion error.
  if (texte.empty() || texte == u"0") EditNombreCopies->SetText(u"1");
  Integer copies = 0;
  if (!LireEntier(*EditNombreCopies, copies)) return;
  // A negative count would reach the printer as it stands: at least one copy.
  if (copies < 1) {
    copies = 1;
    EditNombreCopies->SetText(u"1");
  }
  // The stored count is thus between 1 and 9999: "-5" becomes 1, in the edit as well.
  FDocumentImprime->FNombreCopie = std::min(copies, KCopiesMax);
}

void TFicheApercuImpConfiguration::BoutonImprimerClick(TWinControl*) {
  // No edit is read again here: the range and the copies are those the radio buttons and the exit
  // handlers have already stored.
  FDocumentImprime->FImprimerDepuisConfig = true;
  SetModalResult(mrOk);
}

void TFicheApercuImpConfiguration::BoutonFermerClick(TWinControl*) {
  // Cleared explicitly, so that a flag left true by an earlier print does not survive this
  // closing.
  FDocumentImprime->FImprimerDepuisConfig = false;
  SetModalResult(mrCancel);
}
