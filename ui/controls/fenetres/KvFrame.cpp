/*
 * Carries out the second step of a frame's construction and supplies the class descriptors through
 * which stored descriptions create frames and bind their events. Construire asks the object's real
 * class what there is to read, and the skinned frame then adds skin, initialisation and events on
 * top. Destruction goes the other way: the event first, then the skin link.
 */
#include "ui/controls/fenetres/KvFrame.h"

#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// Property setters receive a plain TWinControl, so the cast is checked here; a control of another
// class raises an error carrying the line of the value read.
TKvSkinFrame& SkinFrame(TWinControl& c, const TValeurLue& v) {
  auto* f = dynamic_cast<TKvSkinFrame*>(&c);
  if (f == nullptr) throw EDescription("Cadre habillé attendu, ligne " + std::to_string(v.Ligne));
  return *f;
}

// The registration is a side effect of initialising this constant. It may run before other statics
// exist, which is why each descriptor is a local static built on first call.
const bool gEnregistrees = [] {
  RegisterClass(TKvFrame::Classe());
  RegisterClass(TKvSkinFrame::Classe());
  return true;
}();

}  // namespace

const TClasseDescriptible& TKvCustomFrame::Classe() {
  static const TClasseDescriptible classe{u"TKvCustomFrame", &TFrame::Classe(), {}, {}};
  return classe;
}

const TClasseDescriptible& TKvFrame::Classe() {
  static const TClasseDescriptible classe{u"TKvFrame", &TKvCustomFrame::Classe(),
                                          [](TWinControl* AParent) -> std::unique_ptr<TWinControl> {
                                            return CreerKvFrame<TKvFrame>(AParent);
                                          },
                                          {}};
  return classe;
}

bool TKvCustomFrame::ChargerDescriptionHeritee() {
  const TClasseDescriptible& classe = ClasseReelle();
  // Descriptors are compared by address, since each class has a single static one. TKvCustomFrame
  // fails the second test, TKvFrame the first; TKvSkinFrame passes both.
  if (&classe == &TKvFrame::Classe() || !classe.HeriteDe(TKvFrame::Classe())) return false;
  return InitInheritedComponent(*this, classe, FMethodes, &TKvFrame::Classe());
}

void TKvCustomFrame::Construire(TKvbsSkinData*) {
  // ClasseReelle is virtual: called from a constructor it would name the class under construction,
  // not the final one, hence this separate step.
  if (!ChargerDescriptionHeritee()) SetBounds(Left(), Top(), 320, 240);
}

const TClasseDescriptible& TKvSkinFrame::Classe() {
  static const TClasseDescriptible classe = [] {
    TClasseDescriptible c{u"TKvSkinFrame", &TKvFrame::Classe(),
                          [](TWinControl* AParent) -> std::unique_ptr<TWinControl> {
                            return CreerKvFrame<TKvSkinFrame>(AParent);
                          },
                          {}};
    c.Proprietes = {
        {u"OnLoaded", [](TWinControl& w, const TValeurLue& v, const TContexteLecture& x) {
           SkinFrame(w, v).OnLoaded = ValeurEvenement<TFrameEvent>(v, x);
         }},
        {u"OnShowingChanged", [](TWinControl& w, const TValeurLue& v, const TContexteLecture& x) {
           SkinFrame(w, v).OnShowingChanged = ValeurEvenement<TFrameEvent>(v, x);
         }},
        {u"OnPostInitSkinData", [](TWinControl& w, const TValeurLue& v, const TContexteLecture& x) {
           SkinFrame(w, v).OnPostInitSkinData = ValeurEvenement<TEventInitSkinData>(v, x);
         }},
    };
    return c;
  }();
  return classe;
}

TKvSkinFrame::TKvSkinFrame(TWinControl* AParent)
    : TKvFrame(AParent), FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)) {
  FKvSkinInformations->OnInitialiseSkinData = [this](TKvbsSkinData* ASkinData) { SurInitialiseSkinData(ASkinData); };
}

TKvSkinFrame::~TKvSkinFrame() {
  // Before any child goes, and only once (TFrame would fire it again).
  TNotifyEvent surDestruction = std::move(OnDestroy);
  // A moved-from std::function has an unspecified content, so it is emptied explicitly.
  OnDestroy = nullptr;
  if (surDestruction) {
    try {
      surDestruction(this);
    } catch (...) {
      // A destructor does not fail.
    }
  }
  FKvSkinInformations.reset();
}

void TKvSkinFrame::Construire(TKvbsSkinData* ASkinData) {
  TKvFrame::Construire(ASkinData);
  Name.clear();
  if (ASkinData != nullptr) FKvSkinInformations->SetKvSkinData(ASkinData);
  InitialiserFrame();
  if (OnCreate) OnCreate(this);
  if (Parent() != nullptr && !EnChargement) FKvSkinInformations->InitSiNecessaire();
}

void TKvSkinFrame::WndProc(TMessage& AMessage) {
  TKvFrame::WndProc(AMessage);
  if (AMessage.Msg == CM_SHOWINGCHANGED && OnShowingChanged) OnShowingChanged();
}

void TKvSkinFrame::Loaded() {
  TKvFrame::Loaded();
  if (OnLoaded) OnLoaded();
}

void TKvSkinFrame::SurInitialiseSkinData(TKvbsSkinData* ASkinData) {
  // The colour is set before the event, so a handler may still replace it.
  SetColor(ASkinData->SkinJeuxCouleurs().CouleurLight);
  if (OnPostInitSkinData) OnPostInitSkinData(ASkinData);
}
