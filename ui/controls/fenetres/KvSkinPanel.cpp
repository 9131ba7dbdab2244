/*
 * Joins a standard panel to the skin and activation helpers it owns, and describes it to the
 * reader of stored descriptions. Window messages drive it: WndProc lets TPanel handle each one and
 * adds its own work before or after, according to what that work needs. A skin, whether found at
 * construction or at a later paint, comes back through the handler set in the constructor.
 */
#include "ui/controls/fenetres/KvSkinPanel.h"

#include "platform/vcl/descriptions/ClasseDescriptible.h"
#include "platform/vcl/standard/ClassesStandard.h"
#include "ui/controls/skins/KvbsSkinData.h"

TKvCustomSkinPanel::TKvCustomSkinPanel(TWinControl* AParent)
    : TPanel(AParent),
      FTransmetteur(std::make_unique<TKvTransmetteurActivation>(this)),
      FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)) {
  // Set before the search below, or a skin found there would not colour the panel. While this
  // constructor runs, the call reaches this class's SurInitialiseSkinData, not a descendant's
  // override.
  FKvSkinInformations->OnInitialiseSkinData = [this](TKvbsSkinData* ASkinData) { SurInitialiseSkinData(ASkinData); };
  if (AParent != nullptr && !AParent->EnChargement) FKvSkinInformations->InitSiNecessaire();
}

TKvCustomSkinPanel::~TKvCustomSkinPanel() {
  // reset leaves the pointers null, a state WndProc tests for before using them.
  FKvSkinInformations.reset();
  FTransmetteur.reset();
}

void TKvCustomSkinPanel::SurInitialiseSkinData(TKvbsSkinData* ASkinData) {
  SetColor(ASkinData->SkinJeuxCouleurs().CouleurLight);
  if (OnPostInitSkinData) OnPostInitSkinData(ASkinData);
}

void TKvCustomSkinPanel::DoPreResize() {
  if (OnPreResize) OnPreResize(this);
}

void TKvCustomSkinPanel::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
}

void TKvCustomSkinPanel::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    // The search precedes TPanel's handling, so that a skin found now already colours this
    // painting.
    case WM_PAINT:
    case WM_ERASEBKGND:
      // A panel without skin looks for one each time its background is painted.
      if (FKvSkinInformations && !FKvSkinInformations->IsInitialized()) FKvSkinInformations->Init();
      TPanel::WndProc(AMessage);
      return;
    case WM_SIZE:
      // Loading is tested separately before and after, around TPanel's own handling of the size.
      if (!EnChargement) DoPreResize();
      TPanel::WndProc(AMessage);
      if (!EnChargement) DoPostResize();
      return;
    case CM_SHOWINGCHANGED:
      TPanel::WndProc(AMessage);
      if (OnShowingChanged) OnShowingChanged(this);
      return;
    case CM_ENABLEDCHANGED:
      TPanel::WndProc(AMessage);
      // Sent after TPanel has handled the change; with GestionActivation off, the descendants are
      // left alone.
      if (GestionActivation && FTransmetteur) FTransmetteur->MAJActivationDesDescandants(EnabledPropre());
      return;
    default:
      TPanel::WndProc(AMessage);
      return;
  }
}

namespace {

using TNotification = TWinControl::TNotifyEvent;

const TClasseDescriptible& ClassePanneauHabille() {
  static const TClasseDescriptible classe = [] {
    TClasseDescriptible c;
    c.Nom = u"TKvSkinPanel";
    c.Parent = &ClassePanel();
    c.Creer = [](TWinControl* AParent) { return std::make_unique<TKvSkinPanel>(AParent); };
    c.Proprietes = {
        Propriete<TKvCustomSkinPanel>(u"GestionActivation", [](TKvCustomSkinPanel& p, const TValeurLue& v, auto&) {
          p.GestionActivation = ValeurBooleenne(v);
        }),
        Propriete<TKvCustomSkinPanel>(u"SurActivation", [](TKvCustomSkinPanel& p, const TValeurLue& v, const TContexteLecture& x) {
          p.SetSurActivation(ValeurEvenement<TNotification>(v, x));
        }),
        Propriete<TKvCustomSkinPanel>(u"OnPostInitSkinData", [](TKvCustomSkinPanel& p, const TValeurLue& v, const TContexteLecture& x) {
          p.OnPostInitSkinData = ValeurEvenement<TEventInitSkinData>(v, x);
        }),
        Propriete<TKvCustomSkinPanel>(u"OnPreResize", [](TKvCustomSkinPanel& p, const TValeurLue& v, const TContexteLecture& x) {
          p.OnPreResize = ValeurEvenement<TNotification>(v, x);
        }),
        Propriete<TKvCustomSkinPanel>(u"OnPostResize", [](TKvCustomSkinPanel& p, const TValeurLue& v, const TContexteLecture& x) {
          p.OnPostResize = ValeurEvenement<TNotification>(v, x);
        }),
    };
    return c;
  }();
  return classe;
}

const bool gPanneauEnregistre = [] {
  RegisterClass(ClassePanneauHabille());
  return true;
}();

}  // namespace

// Gives other units access to the descriptor, which is local to this one.
const TClasseDescriptible& ClasseKvSkinPanel() { return ClassePanneauHabille(); }
