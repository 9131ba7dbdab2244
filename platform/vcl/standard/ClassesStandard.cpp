/*
 * Describes ten widget classes so that stored descriptions can create and fill them: each gets a
 * name, a parent description, a creation function and a table of properties. A table entry pairs a
 * stored name with a lambda that converts the value read through one of the Valeur functions, then
 * hands it to the control. Each description is a static local made on the first call, so one class
 * can name another as its parent without depending on the order of initialization. The initializer
 * at the end builds them all and passes them to RegisterClass.
 */
#include "platform/vcl/standard/ClassesStandard.h"

#include "platform/vcl/standard/Image.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/ListBox.h"
#include "platform/vcl/standard/MaskEdit.h"
#include "platform/vcl/standard/Memo.h"
#include "platform/vcl/standard/Panel.h"
#include "platform/vcl/standard/RichEdit.h"
#include "platform/vcl/standard/TreeView.h"

namespace {

using TNotification = TWinControl::TNotifyEvent;

// Turns a list value into strings, keeping order and duplicates; an empty list gives an empty
// vector. Any other kind of value raises EDescription with the line it was read from, and an
// exception from ValeurChaine on one element abandons the whole result.
std::vector<std::u16string> ValeurLignes(const TValeurLue& AValeur) {
  if (AValeur.Genre != TValeurLue::Liste) throw EDescription("Liste de chaînes attendue, ligne " + std::to_string(AValeur.Ligne));
  std::vector<std::u16string> lignes;
  for (const TValeurLue& v : AValeur.Valeurs) lignes.push_back(ValeurChaine(v));
  return lignes;
}

// The tables' order is part of their meaning: what ValeurEnumeration returns is cast straight to
// the enum, so each name must stand at its enumerator's value. "taCenter" is third here and third
// in TAlignment, both 2; swapping two names would silently swap two alignments.
constexpr const char16_t* KAlignements[] = {u"taLeftJustify", u"taRightJustify", u"taCenter"};
constexpr const char16_t* KDispositions[] = {u"tlTop", u"tlCenter", u"tlBottom"};
constexpr const char16_t* KBiseaux[] = {u"bvNone", u"bvLowered", u"bvRaised", u"bvSpace"};
// Cast to TScrollStyle by the memo, so the same order rule binds it to that enum.
constexpr const char16_t* KDefilements[] = {u"ssNone", u"ssHorizontal", u"ssVertical", u"ssBoth"};
// Cast to TListBoxStyle: "lbOwnerDrawFixed", at position 1, must be that enum's value 1.
constexpr const char16_t* KStylesListe[] = {u"lbStandard", u"lbOwnerDrawFixed", u"lbOwnerDrawVariable"};

// Only the address of AParent is kept, so it must outlive the result: pass a description with
// static lifetime, not a temporary. T must be constructible from a TWinControl*.
template <class T>
TClasseDescriptible Classe(const char16_t* ANom, const TClasseDescriptible& AParent, std::vector<TProprieteStockee> AProprietes) {
  TClasseDescriptible classe;
  classe.Nom = ANom;
  classe.Parent = &AParent;
  // The lambda captures nothing, T being fixed by the template; the caller receives ownership of
  // the new control.
  classe.Creer = [](TWinControl* AParentControle) { return std::make_unique<T>(AParentControle); };
  classe.Proprietes = std::move(AProprietes);
  return classe;
}

// The events of the controls over a Qt widget.
std::vector<TProprieteStockee> EvenementsSaisie(std::vector<TProprieteStockee> AProprietes) {
  // These entries are written against TControleQt, where the three events are declared, so one set
  // serves the edit, the memo, the tree and the rich edit. They come after the class's own
  // properties. The reading context is passed on because ValeurEvenement needs it as well as the
  // value.
  AProprietes.push_back(Propriete<TControleQt>(u"OnChange", [](TControleQt& c, const TValeurLue& v, const TContexteLecture& x) {
    c.OnChange = ValeurEvenement<TNotification>(v, x);
  }));
  AProprietes.push_back(Propriete<TControleQt>(u"OnEnter", [](TControleQt& c, const TValeurLue& v, const TContexteLecture& x) {
    c.OnEnter = ValeurEvenement<TNotification>(v, x);
  }));
  AProprietes.push_back(Propriete<TControleQt>(u"OnExit", [](TControleQt& c, const TValeurLue& v, const TContexteLecture& x) {
    c.OnExit = ValeurEvenement<TNotification>(v, x);
  }));
  return AProprietes;
}

}  // namespace

// The static local gives the description one address for the rest of the run, which the parent
// pointers and the registration rely on. The other description functions below follow the same
// pattern.
const TClasseDescriptible& ClassePanel() {
  static const TClasseDescriptible classe = Classe<TPanel>(
      u"TPanel", ClasseWinControl(),
      {Propriete<TPanel>(u"Caption", [](TPanel& c, const TValeurLue& v, auto&) { c.SetCaption(ValeurChaine(v)); }),
       Propriete<TPanel>(u"Alignment", [](TPanel& c, const TValeurLue& v, auto&) { c.Alignment = TAlignment(ValeurEnumeration(v, KAlignements)); }),
       Propriete<TPanel>(u"BevelOuter", [](TPanel& c, const TValeurLue& v, auto&) { c.BevelOuter = TBevelCut(ValeurEnumeration(v, KBiseaux)); }),
       Propriete<TPanel>(u"BevelInner", [](TPanel& c, const TValeurLue& v, auto&) { c.BevelInner = TBevelCut(ValeurEnumeration(v, KBiseaux)); }),
       Propriete<TPanel>(u"BevelWidth", [](TPanel& c, const TValeurLue& v, auto&) { c.BevelWidth = ValeurEntiere(v); })});
  return classe;
}

// Caption is the only entry of its own; it goes through SetCaption, not a field.
const TClasseDescriptible& ClasseGroupBox() {
  static const TClasseDescriptible classe = Classe<TGroupBox>(
      u"TGroupBox", ClasseWinControl(),
      {Propriete<TGroupBox>(u"Caption", [](TGroupBox& c, const TValeurLue& v, auto&) { c.SetCaption(ValeurChaine(v)); })});
  return classe;
}

// Caption and Transparent go through setters, while the other entries write public fields
// directly. Layout uses KDispositions: "tlCenter" stands at position 1, the value of
// TTextLayout::tlCenter.
const TClasseDescriptible& ClasseLabel() {
  static const TClasseDescriptible classe = Classe<TLabel>(
      u"TLabel", ClasseWinControl(),
      {Propriete<TLabel>(u"Caption", [](TLabel& c, const TValeurLue& v, auto&) { c.SetCaption(ValeurChaine(v)); }),
       Propriete<TLabel>(u"Alignment", [](TLabel& c, const TValeurLue& v, auto&) { c.Alignment = TAlignment(ValeurEnumeration(v, KAlignements)); }),
       Propriete<TLabel>(u"Layout", [](TLabel& c, const TValeurLue& v, auto&) { c.Layout = TTextLayout(ValeurEnumeration(v, KDispositions)); }),
       Propriete<TLabel>(u"WordWrap", [](TLabel& c, const TValeurLue& v, auto&) { c.WordWrap = ValeurBooleenne(v); }),
       Propriete<TLabel>(u"AutoSize", [](TLabel& c, const TValeurLue& v, auto&) { c.AutoSize = ValeurBooleenne(v); }),
       Propriete<TLabel>(u"ShowAccelChar", [](TLabel& c, const TValeurLue& v, auto&) { c.ShowAccelChar = ValeurBooleenne(v); }),
       Propriete<TLabel>(u"Transparent", [](TLabel& c, const TValeurLue& v, auto&) { c.SetTransparent(ValeurBooleenne(v)); })});
  return classe;
}

const TClasseDescriptible& ClasseImage() {
  static const TClasseDescriptible classe = Classe<TImage>(
      u"TImage", ClasseWinControl(),
      {Propriete<TImage>(u"Stretch", [](TImage& c, const TValeurLue& v, auto&) { c.Stretch = ValeurBooleenne(v); }),
       Propriete<TImage>(u"Center", [](TImage& c, const TValeurLue& v, auto&) { c.Center = ValeurBooleenne(v); }),
       Propriete<TImage>(u"Proportional", [](TImage& c, const TValeurLue& v, auto&) { c.Proportional = ValeurBooleenne(v); }),
       Propriete<TImage>(u"Transparent", [](TImage& c, const TValeurLue& v, auto&) { c.Transparent = ValeurBooleenne(v); })});
  return classe;
}

// The four properties are written against TCustomEdit, which declares their setters;
// EvenementsSaisie then appends the three common events.
const TClasseDescriptible& ClasseEdit() {
  static const TClasseDescriptible classe = Classe<TEdit>(
      u"TEdit", ClasseWinControl(),
      EvenementsSaisie(
          {Propriete<TCustomEdit>(u"Text", [](TCustomEdit& c, const TValeurLue& v, auto&) { c.SetText(ValeurChaine(v)); }),
           Propriete<TCustomEdit>(u"MaxLength", [](TCustomEdit& c, const TValeurLue& v, auto&) { c.SetMaxLength(ValeurEntiere(v)); }),
           Propriete<TCustomEdit>(u"ReadOnly", [](TCustomEdit& c, const TValeurLue& v, auto&) { c.SetReadOnly(ValeurBooleenne(v)); }),
           Propriete<TCustomEdit>(u"PasswordChar", [](TCustomEdit& c, const TValeurLue& v, auto&) {
             // The character is stored as a string and only its first UTF-16 unit counts: "*"
             // gives '*', while an empty string gives 0, which shows the text plainly.
             const std::u16string caractere = ValeurChaine(v);
             c.SetPasswordChar(caractere.empty() ? 0 : caractere[0]);
           })}));
  return classe;
}

// The parent is ClasseEdit() and not ClasseWinControl(), so the edit's properties and events are
// not repeated here. Calling it inside the initializer makes sure the edit's description is built
// first.
const TClasseDescriptible& ClasseMaskEdit() {
  static const TClasseDescriptible classe = Classe<TMaskEdit>(
      u"TMaskEdit", ClasseEdit(),
      {Propriete<TMaskEdit>(u"EditMask", [](TMaskEdit& c, const TValeurLue& v, auto&) { c.SetEditMask(ValeurChaine(v)); })});
  return classe;
}

// The parent is ClasseWinControl(), so ReadOnly and the common events have to be listed here again
// instead of coming from the edit. "Lines.Strings" is a single property name, dot included, and
// sets all the lines at once.
const TClasseDescriptible& ClasseMemo() {
  static const TClasseDescriptible classe = Classe<TMemo>(
      u"TMemo", ClasseWinControl(),
      EvenementsSaisie(
          {Propriete<TMemo>(u"Lines.Strings", [](TMemo& c, const TValeurLue& v, auto&) { c.SetLines(ValeurLignes(v)); }),
           Propriete<TMemo>(u"ReadOnly", [](TMemo& c, const TValeurLue& v, auto&) { c.SetReadOnly(ValeurBooleenne(v)); }),
           Propriete<TMemo>(u"WordWrap", [](TMemo& c, const TValeurLue& v, auto&) { c.SetWordWrap(ValeurBooleenne(v)); }),
           Propriete<TMemo>(u"ScrollBars", [](TMemo& c, const TValeurLue& v, auto&) { c.SetScrollBars(TScrollStyle(ValeurEnumeration(v, KDefilements))); })}));
  return classe;
}

// This table does not go through EvenementsSaisie: its own events are the two for drawing and
// measuring items, each converted to its own handler type.
const TClasseDescriptible& ClasseListBox() {
  static const TClasseDescriptible classe = Classe<TListBox>(
      u"TListBox", ClasseWinControl(),
      {Propriete<TListBox>(u"Style", [](TListBox& c, const TValeurLue& v, auto&) { c.SetStyle(TListBoxStyle(ValeurEnumeration(v, KStylesListe))); }),
       Propriete<TListBox>(u"ItemHeight", [](TListBox& c, const TValeurLue& v, auto&) { c.SetItemHeight(ValeurEntiere(v)); }),
       Propriete<TListBox>(u"Items.Strings", [](TListBox& c, const TValeurLue& v, auto&) {
         // Clearing first makes the stored list replace the items already present instead of
         // adding to them.
         c.Clear();
         for (const std::u16string& ligne : ValeurLignes(v)) c.Add(ligne);
       }),
       Propriete<TListBox>(u"OnDrawItem", [](TListBox& c, const TValeurLue& v, const TContexteLecture& x) {
         c.OnDrawItem = ValeurEvenement<TListBox::TDrawItemEvent>(v, x);
       }),
       Propriete<TListBox>(u"OnMeasureItem", [](TListBox& c, const TValeurLue& v, const TContexteLecture& x) {
         c.OnMeasureItem = ValeurEvenement<TListBox::TMeasureItemEvent>(v, x);
       })});
  return classe;
}

// ReadOnly is a plain field here, unlike the setter used for the edits, the memo and the rich
// edit.
const TClasseDescriptible& ClasseTreeView() {
  static const TClasseDescriptible classe = Classe<TTreeView>(
      u"TTreeView", ClasseWinControl(),
      EvenementsSaisie({Propriete<TTreeView>(u"ReadOnly", [](TTreeView& c, const TValeurLue& v, auto&) { c.ReadOnly = ValeurBooleenne(v); })}));
  return classe;
}

const TClasseDescriptible& ClasseRichEdit() {
  static const TClasseDescriptible classe = Classe<TRichEdit>(
      u"TRichEdit", ClasseWinControl(),
      EvenementsSaisie({Propriete<TRichEdit>(u"ReadOnly", [](TRichEdit& c, const TValeurLue& v, auto&) { c.SetReadOnly(ValeurBooleenne(v)); })}));
  return classe;
}

namespace {
// The variable exists so that its initializer runs during static initialization. A new class must
// be added to this list, or it is not registered here. The ten descriptions are all built before
// the first RegisterClass call, since the list is evaluated first. An exception leaving this
// lambda would end the program before main.
const bool gEnregistrees = [] {
  for (const TClasseDescriptible* classe : {&ClassePanel(), &ClasseGroupBox(), &ClasseLabel(), &ClasseImage(), &ClasseEdit(), &ClasseMaskEdit(),
                                            &ClasseMemo(), &ClasseListBox(), &ClasseTreeView(), &ClasseRichEdit()})
    RegisterClass(*classe);
  return true;
}();
}  // namespace
