/*
 * Describes TFrame to the registry of classes and loads a frame's stored descriptions. The class
 * record is built on first use and registered during static initialisation, with OnCreate and
 * OnDestroy as its own properties. Loading hands the frame, its real class and its published
 * methods to the description reader, which stops at TFrame.
 */
#include "platform/vcl/descriptions/Frame.h"

namespace {

TClasseDescriptible CreerClasseFrame() {
  TClasseDescriptible classe;
  classe.Nom = u"TFrame";
  classe.Parent = &ClasseWinControl();
  classe.Creer = [](TWinControl* AParent) { return std::make_unique<TFrame>(AParent); };
  auto frame = [](TWinControl& c, const TValeurLue& v) -> TFrame& {
    auto* f = dynamic_cast<TFrame*>(&c);
    if (f == nullptr) throw EDescription("Cadre attendu, ligne " + std::to_string(v.Ligne));
    return *f;
  };
  classe.Proprietes = {
      {u"OnCreate", [frame](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) {
         frame(c, v).OnCreate = ValeurEvenement<TWinControl::TNotifyEvent>(v, x);
       }},
      {u"OnDestroy", [frame](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) {
         frame(c, v).OnDestroy = ValeurEvenement<TWinControl::TNotifyEvent>(v, x);
       }},
  };
  return classe;
}

const bool gEnregistree = [] {
  RegisterClass(TFrame::Classe());
  return true;
}();

}  // namespace

const TClasseDescriptible& TFrame::Classe() {
  static const TClasseDescriptible classe = CreerClasseFrame();
  return classe;
}

TFrame::TFrame(TWinControl* AParent) : TWinControl(AParent) { SetFocusAuClic(false); }

TFrame::~TFrame() {
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      // A destructor does not fail.
    }
  }
}

bool TFrame::ChargerDescriptionHeritee() {
  // Records are compared by address, which works because Classe returns the same static object at
  // each call. A plain TFrame thus reports that nothing was read.
  if (&ClasseReelle() == &Classe()) return false;
  return InitInheritedComponent(*this, ClasseReelle(), FMethodes, &Classe());
}

void TFrame::ChargerDescriptionObligatoire() {
  ::ChargerDescriptionObligatoire(*this, ClasseReelle(), FMethodes, &Classe());
}
