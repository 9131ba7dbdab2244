/*
 * Builds and shows a small modal window with one read-only edit and one closing button.
 * AfficherFicheGUID gets it from CreerFicheGUID, fills the edit and runs it modally. The
 * registered description covers the form's own properties only, so CreerControles has to run
 * before SetGUID, which uses the edit without testing it.
 */
#include "admin/plannings/FicheGUID.h"

#include "foundation/support/ResourceString.h"
#include "platform/vcl/controles/Messages.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/skins/GestionSkin.h"

RESOURCESTRING(FicheGUID_RS_Caption, u"GUID");
RESOURCESTRING(FicheGUID_RS_Fermer, u"Fermer");

namespace {

constexpr int KLargeurClient = 340, KMarge = 8, KHauteurEdit = 21, KLargeurBouton = 75, KHauteurBouton = 23;

constexpr const char* KDescription =
    "object FicheGUID: TFicheGUID\n"
    "  ClientWidth = 340\n"
    "  ClientHeight = 68\n"
    "  Position = poMainFormCenter\n"
    "  Caption = 'GUID'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "end\n";

}  // namespace

TFicheGUID::TFicheGUID(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {}

const TClasseDescriptible& TFicheGUID::Classe() {
  static const TClasseDescriptible classe = [] {
    // Runs once, on the first call of Classe, as part of initialising the static.
    EnregistrerDescriptionIntegree(u"TFicheGUID", KDescription);
    return TClasseDescriptible{u"TFicheGUID", &TKvSkinFormArrondie::Classe(), {}, {}};
  }();
  return classe;
}

std::unique_ptr<TFicheGUID> CreerFicheGUID() {
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> {
    auto fiche = CreerForme<TFicheGUID>();
    // Done inside the routine, so the form it returns already has its controls.
    fiche->CreerControles();
    return fiche;
  };
  return CreerFicheSkinnee<TFicheGUID>(fabrique);
}

void TFicheGUID::CreerControles() {
  SetCaption(FicheGUID_RS_Caption.Texte());
  EditGUID = AjouterControle<TKvbsSkinEdit>(*this, KMarge, KMarge, KLargeurClient - 2 * KMarge, KHauteurEdit);
  EditGUID->Name = u"EditGUID";
  EditGUID->ReadOnly = true;
  const int haut = KMarge + KHauteurEdit + KMarge;
  BtnFermer = AjouterControle<TKvbsSkinButton>(*this, KLargeurClient - KMarge - KLargeurBouton, haut, KLargeurBouton, KHauteurBouton);
  BtnFermer->Name = u"BtnFermer";
  BtnFermer->SetCaption(FicheGUID_RS_Fermer.Texte());
  BtnFermer->ModalResult = mrOk;
  // Cancel and Default together let both Esc and Enter close the window through this button.
  BtnFermer->Cancel = true;
  BtnFermer->SetDefault(true);
  // With haut at 8 + 21 + 8 = 37, the height is 37 + 23 + 8 = 68, the ClientHeight of the
  // description; the two must change together.
  SetClientHeight(haut + KHauteurBouton + KMarge);
}

void TFicheGUID::SetGUID(const String& AGUID) {
  EditGUID->SetText(AGUID);
  EditGUID->SelectAll();
}

void AfficherFicheGUID(const String& AGUID) {
  std::unique_ptr<TFicheGUID> fiche = CreerFicheGUID();
  if (!fiche) return;
  fiche->SetGUID(AGUID);
  fiche->ShowModal();
}
