/*
 * Turns values read from a form description into settings on live controls. The class descriptions
 * built here hold tables that pair a property name with a function, which converts the value and
 * sets it on the control. FindClass gives the description for a class name, and Propriete searches
 * its table, then those of its ancestors through Parent. A value of the wrong kind raises
 * EDescription with its line. The registry keeps only pointers, so a registered description must
 * live as long as lookups go on.
 */
#include "platform/vcl/descriptions/ClasseDescriptible.h"

#include <limits>

#include "platform/vcl/controles/Form.h"

namespace {

// The map is built on first use, so that RegisterClass works during static initialisation,
// whatever unit calls it first.
std::map<std::u16string, const TClasseDescriptible*>& Registre() {
  static std::map<std::u16string, const TClasseDescriptible*> registre;
  return registre;
}

// Lowers only A to Z, so that registry keys ignore ASCII case: TForm and TFORM both become tform.
// An accented capital stays as it is and tells two names apart.
std::u16string Minuscules(std::u16string ANom) {
  for (char16_t& c : ANom)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return ANom;
}

[[noreturn]] void ErreurValeur(const TValeurLue& AValeur, const std::string& AAttendu) {
  throw EDescription(AAttendu + " attendu, ligne " + std::to_string(AValeur.Ligne));
}

}  // namespace

const std::any* TMethodesPubliees::Chercher(const std::u16string& ANom) const {
  for (const auto& [nom, methode] : FMethodes)
    if (MemeIdentifiant(nom, ANom)) return &methode;
  return nullptr;
}

// The class's own table comes before its parent's, so a property described again in a derived
// class hides the inherited one. Returns nullptr when the whole chain has no such name.
const TProprieteStockee* TClasseDescriptible::Propriete(const std::u16string& ANom) const {
  for (const TClasseDescriptible* c = this; c != nullptr; c = c->Parent)
    for (const TProprieteStockee& p : c->Proprietes)
      if (MemeIdentifiant(p.Nom, ANom)) return &p;
  return nullptr;
}

// A class counts as inheriting from itself. The comparison is by address, not by name, so a copy
// of a description is not recognised as the same class.
bool TClasseDescriptible::HeriteDe(const TClasseDescriptible& AAncetre) const {
  for (const TClasseDescriptible* c = this; c != nullptr; c = c->Parent)
    if (c == &AAncetre) return true;
  return false;
}

// Keeps the address of AClasse and not a copy, so a temporary must not be passed. Registering a
// name again, in whatever ASCII case, replaces the earlier entry.
void RegisterClass(const TClasseDescriptible& AClasse) { Registre()[Minuscules(AClasse.Nom)] = &AClasse; }

const TClasseDescriptible* FindClass(const std::u16string& ANom) {
  const auto trouve = Registre().find(Minuscules(ANom));
  return trouve == Registre().end() ? nullptr : trouve->second;
}

int ValeurEntiere(const TValeurLue& AValeur) {
  if (AValeur.Genre != TValeurLue::Entier) ErreurValeur(AValeur, "Entier");
  // Tested before the cast, so that 2147483648 raises an error with its line instead of being
  // narrowed to another number.
  if (AValeur.Nombre < std::numeric_limits<int>::min() || AValeur.Nombre > std::numeric_limits<int>::max())
    ErreurValeur(AValeur, "Entier de 32 bits");
  return static_cast<int>(AValeur.Nombre);
}

bool ValeurBooleenne(const TValeurLue& AValeur) {
  if (AValeur.Genre == TValeurLue::Identifiant) {
    if (MemeIdentifiant(AValeur.Texte, u"True")) return true;
    if (MemeIdentifiant(AValeur.Texte, u"False")) return false;
  }
  ErreurValeur(AValeur, "Booléen");
}

std::u16string ValeurChaine(const TValeurLue& AValeur) {
  if (AValeur.Genre != TValeurLue::Chaine) ErreurValeur(AValeur, "Chaîne");
  return AValeur.Texte;
}

std::u16string ValeurIdentifiant(const TValeurLue& AValeur) {
  if (AValeur.Genre != TValeurLue::Identifiant) ErreurValeur(AValeur, "Identificateur");
  return AValeur.Texte;
}

// A number is taken as the colour itself; an identifier must be in the table. The names of system
// colours have fixed values here, so clWindow is white whatever the desktop theme.
TColor ValeurCouleur(const TValeurLue& AValeur) {
  if (AValeur.Genre == TValeurLue::Entier) return static_cast<TColor>(AValeur.Nombre);
  static const std::pair<const char16_t*, TColor> KCouleurs[] = {
      {u"clBlack", clBlack},   {u"clWhite", clWhite},   {u"clRed", clRed},       {u"clLime", clLime},
      {u"clBlue", clBlue},     {u"clFuchsia", clFuchsia}, {u"clOlive", clOlive}, {u"clGray", clGray},
      {u"clSilver", clSilver}, {u"clYellow", clYellow}, {u"clBtnFace", 0xF0F0F0}, {u"clWindow", clWhite},
      {u"clWindowText", clBlack}, {u"clNone", clNone}};
  if (AValeur.Genre == TValeurLue::Identifiant)
    for (const auto& [nom, couleur] : KCouleurs)
      if (MemeIdentifiant(AValeur.Texte, nom)) return couleur;
  ErreurValeur(AValeur, "Couleur");
}

namespace {

// Starts from no style, so the set replaces what the font had: [fsBold, fsItalic] gives fsBold |
// fsItalic, and an empty set gives a plain font. A repeated element changes nothing, and an
// unknown one raises before the font is touched.
unsigned StylePolice(const TValeurLue& AValeur) {
  if (AValeur.Genre != TValeurLue::Ensemble) ErreurValeur(AValeur, "Ensemble de styles");
  unsigned style = 0;
  for (const std::u16string& element : AValeur.Elements) {
    if (MemeIdentifiant(element, u"fsBold")) style |= fsBold;
    else if (MemeIdentifiant(element, u"fsItalic")) style |= fsItalic;
    else if (MemeIdentifiant(element, u"fsUnderline")) style |= fsUnderline;
    else if (MemeIdentifiant(element, u"fsStrikeOut")) style |= fsStrikeOut;
    else ErreurValeur(AValeur, "Style de police");
  }
  return style;
}

using TSouris = TWinControl::TMouseEvent;
using TNotification = TWinControl::TNotifyEvent;
using TTouche = TWinControl::TKeyEvent;

TClasseDescriptible CreerClasseWinControl() {
  TClasseDescriptible classe;
  classe.Nom = u"TWinControl";
  classe.Creer = [](TWinControl* AParent) { return std::make_unique<TWinControl>(AParent); };
  // Makes the writer of one position or size: it reads the current rectangle, changes one value
  // and sets all the bounds again. Left and Top rebuild the rectangle through Bounds to keep its
  // size. From Left 10 and Width 100, Left = 30 must give Right 130; changing r.Left alone would
  // leave Right at 110 and a width of 80.
  auto geometrie = [](auto AModifier) {
    return [AModifier](TWinControl& c, const TValeurLue& v, const TContexteLecture&) {
      TRect r = c.BoundsRect();
      AModifier(r, ValeurEntiere(v));
      c.SetBounds(r.Left, r.Top, r.Width(), r.Height());
    };
  };
  auto contrainte = [](auto AModifier) {
    return [AModifier](TWinControl& c, const TValeurLue& v, const TContexteLecture&) {
      TSizeConstraints k = c.Constraints();
      AModifier(k, ValeurEntiere(v));
      c.SetConstraints(k);
    };
  };
  // The event writers pass the reading context on to ValeurEvenement; the others ignore it. A
  // dotted name such as Font.Size is one flat key here, not a nested object.
  classe.Proprietes = {
      {u"Left", geometrie([](TRect& r, int v) { r = Bounds(v, r.Top, r.Width(), r.Height()); })},
      {u"Top", geometrie([](TRect& r, int v) { r = Bounds(r.Left, v, r.Width(), r.Height()); })},
      {u"Width", geometrie([](TRect& r, int v) { r.Right = r.Left + v; })},
      {u"Height", geometrie([](TRect& r, int v) { r.Bottom = r.Top + v; })},
      {u"Color", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.SetColor(ValeurCouleur(v)); }},
      {u"ParentColor", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.SetParentColor(ValeurBooleenne(v)); }},
      {u"ParentFont", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.SetParentFont(ValeurBooleenne(v)); }},
      {u"Align", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.SetAlign(ValeurAlign(v)); }},
      {u"Constraints.MinWidth", contrainte([](TSizeConstraints& k, int v) { k.MinWidth = v; })},
      {u"Constraints.MinHeight", contrainte([](TSizeConstraints& k, int v) { k.MinHeight = v; })},
      {u"Constraints.MaxWidth", contrainte([](TSizeConstraints& k, int v) { k.MaxWidth = v; })},
      {u"Constraints.MaxHeight", contrainte([](TSizeConstraints& k, int v) { k.MaxHeight = v; })},
      {u"Visible", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.SetVisible(ValeurBooleenne(v)); }},
      {u"Enabled", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.SetEnabled(ValeurBooleenne(v)); }},
      {u"Hint", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.SetHint(ValeurChaine(v)); }},
      {u"TabStop", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.TabStop = ValeurBooleenne(v); }},
      {u"TabOrder", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.SetTabOrder(ValeurEntiere(v)); }},
      {u"BorderWidth", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.SetBorderWidth(ValeurEntiere(v)); }},
      {u"Font.Name", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.Font.Name = ValeurChaine(v); }},
      {u"Font.Size", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.Font.Size = ValeurEntiere(v); }},
      // A height in pixels is kept as a negative size.
      {u"Font.Height", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.Font.Size = -std::abs(ValeurEntiere(v)); }},
      {u"Font.Color", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.Font.Color = ValeurCouleur(v); }},
      {u"Font.Style", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { c.Font.Style = StylePolice(v); }},
      {u"OnClick", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { c.OnClick = ValeurEvenement<TNotification>(v, x); }},
      {u"OnDblClick", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { c.OnDblClick = ValeurEvenement<TNotification>(v, x); }},
      {u"OnResize", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { c.OnResize = ValeurEvenement<TNotification>(v, x); }},
      {u"OnMouseDown", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { c.OnMouseDown = ValeurEvenement<TSouris>(v, x); }},
      {u"OnMouseUp", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { c.OnMouseUp = ValeurEvenement<TSouris>(v, x); }},
      {u"OnKeyDown", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { c.OnKeyDown = ValeurEvenement<TTouche>(v, x); }},
      {u"OnKeyUp", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { c.OnKeyUp = ValeurEvenement<TTouche>(v, x); }},
      {u"OnKeyPress", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) {
         c.OnKeyPress = ValeurEvenement<TWinControl::TKeyPressEvent>(v, x);
       }},
      {u"OnPaint", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) {
         c.OnPaint = ValeurEvenement<TWinControl::TPaintEvent>(v, x);
       }},
  };
  return classe;
}

// The index of an identifier among the names of an enumeration.
template <size_t N>
int ValeurParmi(const TValeurLue& AValeur, const char16_t* const (&ANoms)[N]) {
  // The position in ANoms is the result, so each caller's list must follow the order of the
  // enumeration it casts to: poScreenCenter is third and gives 2.
  const std::u16string nom = ValeurIdentifiant(AValeur);
  for (size_t i = 0; i < N; ++i)
    if (MemeIdentifiant(nom, ANoms[i])) return int(i);
  ErreurValeur(AValeur, "Valeur de " + VersUtf8(ANoms[0]).substr(0, 2));
}

// The writers receive a TWinControl, so the form type is checked at run time; a control of another
// class raises an error with the value's line.
TCustomForm& Forme(TWinControl& AControle, const TValeurLue& AValeur) {
  auto* forme = dynamic_cast<TCustomForm*>(&AControle);
  if (forme == nullptr) ErreurValeur(AValeur, "Fenêtre");
  return *forme;
}

TClasseDescriptible CreerClasseForm() {
  TClasseDescriptible classe;
  classe.Nom = u"TForm";
  classe.Parent = &ClasseWinControl();
  auto client = [](bool ALargeur) {
    return [ALargeur](TWinControl& c, const TValeurLue& v, const TContexteLecture&) {
      const int valeur = ValeurEntiere(v);
      // The frame is the outer size less the client size, measured when the property is applied.
      // With Width 816 and a client width of 800 it is 16, so ClientWidth = 640 sets Width to 656.
      const int cadre = ALargeur ? c.Width() - c.ClientRect().Width() : c.Height() - c.ClientRect().Height();
      if (ALargeur) c.SetBounds(c.Left(), c.Top(), valeur + cadre, c.Height());
      else c.SetBounds(c.Left(), c.Top(), c.Width(), valeur + cadre);
    };
  };
  classe.Proprietes = {
      {u"Caption", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { Forme(c, v).SetCaption(ValeurChaine(v)); }},
      {u"KeyPreview", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) { Forme(c, v).KeyPreviewActif = ValeurBooleenne(v); }},
      {u"Position", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) {
         static const char16_t* const KNoms[] = {u"poDesigned", u"poDefault", u"poScreenCenter", u"poDesktopCenter", u"poMainFormCenter", u"poOwnerFormCenter"};
         Forme(c, v).Position = TPosition(ValeurParmi(v, KNoms));
       }},
      {u"DefaultMonitor", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) {
         static const char16_t* const KNoms[] = {u"dmDesktop", u"dmPrimary", u"dmMainForm", u"dmActiveForm"};
         Forme(c, v).DefaultMonitor = TDefaultMonitor(ValeurParmi(v, KNoms));
       }},
      {u"FormStyle", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) {
         static const char16_t* const KNoms[] = {u"fsNormal", u"fsStayOnTop"};
         Forme(c, v).SetFormStyle(TFormStyle(ValeurParmi(v, KNoms)));
       }},
      {u"BorderStyle", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) {
         static const char16_t* const KNoms[] = {u"bsNone", u"bsSingle", u"bsSizeable", u"bsDialog", u"bsToolWindow", u"bsSizeToolWin"};
         Forme(c, v).BorderStyle = TFormBorderStyle(ValeurParmi(v, KNoms));
       }},
      {u"BorderIcons", [](TWinControl& c, const TValeurLue& v, const TContexteLecture&) {
         if (v.Genre != TValeurLue::Ensemble) ErreurValeur(v, "Ensemble d'icônes");
         static const char16_t* const KNoms[] = {u"biSystemMenu", u"biMinimize", u"biMaximize", u"biHelp"};
         // Bit i stands for KNoms[i], so [biSystemMenu, biMaximize] gives 1 | 4 = 5. The mask is
         // built aside, so an unknown name raises before the form changes.
         unsigned icones = 0;
         for (const std::u16string& element : v.Elements) {
           bool trouve = false;
           for (size_t i = 0; i < std::size(KNoms); ++i)
             if (MemeIdentifiant(element, KNoms[i])) {
               icones |= 1u << i;
               trouve = true;
             }
           if (!trouve) ErreurValeur(v, "Icône de fenêtre");
         }
         Forme(c, v).BorderIcons = icones;
       }},
      {u"ClientWidth", client(true)},
      {u"ClientHeight", client(false)},
      {u"OnCreate", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { Forme(c, v).OnCreate = ValeurEvenement<TNotification>(v, x); }},
      {u"OnShow", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { Forme(c, v).OnShow = ValeurEvenement<TNotification>(v, x); }},
      {u"OnHide", [](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { Forme(c, v).OnHide = ValeurEvenement<TNotification>(v, x); }},
  };
  return classe;
}

}  // namespace

const TClasseDescriptible& ClasseWinControl() {
  // Built once at the first call and kept at one address for the run, which HeriteDe relies on and
  // which keeps the Parent pointer of ClasseForm valid.
  static const TClasseDescriptible classe = CreerClasseWinControl();
  return classe;
}

const TClasseDescriptible& ClasseForm() {
  static const TClasseDescriptible classe = CreerClasseForm();
  return classe;
}

namespace {
// The initialiser exists for its effect: both classes are registered during static initialisation,
// so FindClass knows them without a call from the program.
const bool gEnregistrees = [] {
  RegisterClass(ClasseWinControl());
  RegisterClass(ClasseForm());
  return true;
}();
}  // namespace

TAlign ValeurAlign(const TValeurLue& AValeur) {
  static const char16_t* const KNoms[] = {u"alNone", u"alTop", u"alBottom", u"alLeft", u"alRight", u"alClient"};
  // The result is cast straight to TAlign, so KNoms must keep the order of that enumeration.
  return TAlign(ValeurEnumeration(AValeur, KNoms));
}
