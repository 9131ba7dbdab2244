/*
 * Shows the Windows administration settings in a modal skinned window. The window is a shell:
 * FormCreate fills it with a frame, taken from the registered creation function or else built on
 * the tool's own pages, and that frame answers key releases and the closing question. Initialiser
 * passes the parameters to the frame, so it must follow FormCreate, and its result decides whether
 * the window is shown at all. AfficherConfigAdminWindowsSkinnee runs the whole sequence and is
 * what gets registered as the local window.
 */
#include "ui/controls/dialogues/FicheConfigAdminWindowsSkinnee.h"

#include <QWidget>

#include <optional>

#include "application/information/InformationApplication.h"
#include "application/outils/FenetreConfigAdmin.h"
#include "application/outils/LancementConfigAdminWindows.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/skins/GestionSkin.h"

namespace {

DECLARE_OBTENIR(IGestionSkin)

// The window as stored with the form: 892 × 566 of client, at least 900 × 400, resizable, Tahoma
// 11 pixels, keys previewed; no help or configuration button.
constexpr const char* KDescription =
    "object FicheConfigAdminWindowsSkinnee: TFicheConfigAdminWindowsSkinnee\n"
    "  ClientWidth = 892\n"
    "  ClientHeight = 566\n"
    "  Constraints.MinWidth = 900\n"
    "  Constraints.MinHeight = 400\n"
    "  KeyPreview = True\n"
    "  Position = poScreenCenter\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "  Resizeable = True\n"
    "  BorderWidth = 4\n"
    "  Font.Name = 'Tahoma'\n"
    "  Font.Height = -11\n"
    "  OnCreate = FormCreate\n"
    "end\n";

// The frame while no administration screen gives one: the tool's own pages (FenetreConfigAdmin.h)
// in a skinned frame, with the tool's message boxes.
class TFrameConfigAdminWindowsOutil : public TKvSkinFrame, public IFrameConfigAdminWindows {
 public:
  using TKvSkinFrame::TKvSkinFrame;

  // True only when Executer calls back to ask for the pages; otherwise no page is built and the
  // caller does not show the window.
  bool AppliquerParametres(const TypeParamConfigAdminWindows& AParametres) override {
    FConfig.emplace(AfficheurFenetre(), ConfirmateurFenetre());
    bool pages = false;
    FConfig->Executer(AParametres, [&] { pages = true; });
    if (pages) {
      FPages = CreerPagesConfigAdmin(ClientHandle(), *FConfig, CreerParametresServicesNT(CreerInformationApplication()));
      // Called by hand because the pages did not exist at earlier resizes; without it they would
      // keep their initial geometry until the next one.
      Resize();
      FPages->show();
    }
    return pages;
  }
  void TraiterToucheRelachee(uint16_t&, TShiftState) override {}
  bool PeutFermer() override { return true; }

 protected:
  void Resize() override {
    TKvSkinFrame::Resize();
    if (FPages != nullptr) {
      const TRect r = ClientRect();
      FPages->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    }
  }

 private:
  std::optional<TConfigAdminWindows> FConfig;
  QWidget* FPages = nullptr;
};

}  // namespace

const TClasseDescriptible& TFicheConfigAdminWindowsSkinnee::Classe() {
  return ClasseDescriptionIntegree<TFicheConfigAdminWindowsSkinnee, TKvSkinFormArrondie>(u"TFicheConfigAdminWindowsSkinnee",
                                                                                         KDescription);
}

TFicheConfigAdminWindowsSkinnee::TFicheConfigAdminWindowsSkinnee(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {
  // The OnCreate line of KDescription refers to the method by this text, so both names must change
  // together.
  FMethodes.Publier(u"FormCreate", TNotifyEvent([this](TWinControl* S) { FormCreate(S); }));
}

TFicheConfigAdminWindowsSkinnee::~TFicheConfigAdminWindowsSkinnee() = default;

void TFicheConfigAdminWindowsSkinnee::FormCreate(TWinControl*) {
  std::unique_ptr<TWinControl> controle;
  if (const TCreationFrameConfigAdminWindows& creation = CreationFrameConfigAdminWindows()) {
    controle = creation(this, GetKvSkinData());
  } else {
    controle = CreerKvFrame<TFrameConfigAdminWindowsOutil>(this, GetKvSkinData());
  }
  FFrame = dynamic_cast<IFrameConfigAdminWindows*>(controle.get());
  // Thrown before the form keeps the control, so the local pointer still owns the frame and
  // destroys it.
  if (FFrame == nullptr) throw EDescription("Cadre d'administration Windows sans IFrameConfigAdminWindows");
  FControleFrame = controle.get();
  FControleFrame->SetAlign(TAlign::alClient);
  // The form takes ownership here, which empties the local pointer; FFrame and FControleFrame were
  // therefore taken before and go on pointing at the same object.
  Posseder(std::move(controle));
  // Both handlers use FFrame without a null test, which holds because they are set only after the
  // check above.
  OnKeyUp = [this](TWinControl*, uint16_t& AKey, TShiftState AShift) { FFrame->TraiterToucheRelachee(AKey, AShift); };
  OnCloseQuery = [this](TCustomForm*, bool& APeutFermer) { APeutFermer = FFrame->PeutFermer(); };
}

bool TFicheConfigAdminWindowsSkinnee::Initialiser(const TypeParamConfigAdminWindows& AParametres) {
  SetCaption(AParametres.Titre);
  return FFrame->AppliquerParametres(AParametres);
}

void AfficherConfigAdminWindowsSkinnee(TWinControl* AFenetre, const TypeParamConfigAdminWindows& AParametres) {
  // The tool's run mode has no message loop of its own yet.
  std::optional<TApplication> application;
  // An application is made only when none exists. Being declared before the window, it is
  // destroyed after it.
  if (TApplication::Instance() == nullptr) application.emplace();
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> { return CreerForme<TFicheConfigAdminWindowsSkinnee>(); };
  Ref<IGestionSkin> gestion;
  std::unique_ptr<TWinControl> composant =
      EssayerObtenirIGestionSkin(gestion) ? gestion->CreerComposant(fabrique, AFenetre, 1) : fabrique(AFenetre);
  auto* fiche = dynamic_cast<TFicheConfigAdminWindowsSkinnee*>(composant.get());
  if (fiche == nullptr) return;
  if (fiche->Initialiser(AParametres)) {
    fiche->ShowModal();
  } else {
    // With no modal loop to run, the messages already waiting are handled once before the window
    // and a local application go away.
    TApplication::Instance()->ProcessMessages();
  }
}

void EnregistrerFenetreConfigAdminWindowsSkinnee() { DefinirFenetreConfigAdminLocale(AfficherConfigAdminWindowsSkinnee); }
