/*
 * Hosts the administration frame in a window of its own and wires the window's events to it. The
 * frame is created with its skin, then owned by the window, while FFrame keeps a plain pointer for
 * the handlers and for AppliquerParametres, which passes the request on.
 */
#include "admin/configadmin/FicheConfigAdminWindows.h"

#include "foundation/objets/DictionnaireExtensions.h"
#include "platform/vcl/Application.h"
#include "ui/controls/skins/GestionSkin.h"

namespace {
DECLARE_OBTENIR(IGestionSkin)
}  // namespace

TFicheConfigAdminWindows::TFicheConfigAdminWindows(TWinControl* AParent) : TCustomForm(AParent) {
  SetConstraints(TSizeConstraints{900, 400, 0, 0});
  SetBounds(0, 0, 900, 600);
  Position = TPosition::poScreenCenter;
  KeyPreviewActif = true;
  Ref<IGestionSkin> gestion;
  TKvbsSkinData* skin = EssayerObtenirIGestionSkin(gestion) ? gestion->GetSkinData(1) : nullptr;
  std::unique_ptr<TFrameConfigAdminWindows> frame = CreerKvFrame<TFrameConfigAdminWindows>(this, skin);
  FFrame = frame.get();
  FFrame->SetAlign(TAlign::alClient);
  // FFrame was taken before this move, which empties the unique_ptr.
  Posseder(std::move(frame));
  OnKeyDown = [this](TWinControl*, uint16_t& AKey, TShiftState AShift) { FFrame->TraiterToucheRelachee(AKey, AShift); };
  // A false answer keeps the window open, so the loop goes on.
  OnCloseQuery = [this](TCustomForm*, bool& APeutFermer) { APeutFermer = FFrame->PeutFermer(); };
  OnClose = [](TCustomForm*, TCloseAction&) {
    if (TApplication* application = TApplication::Instance()) application->Terminate();
  };
}

TFicheConfigAdminWindows::~TFicheConfigAdminWindows() = default;

bool TFicheConfigAdminWindows::AppliquerParametres(const TypeParamConfigAdminWindows& AParametres) {
  SetCaption(AParametres.Titre);
  return FFrame->AppliquerParametres(AParametres);
}
