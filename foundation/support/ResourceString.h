#pragma once
// Resource strings: every user-visible text is declared once, by name, in the module that uses it:
//   RESOURCESTRING(Module_RS_Nom_S, u"Texte avec %s");
// Reading one goes through the translation dictionary, so a translation installed at run time
// replaces the French original everywhere.
#include <vector>

#include "foundation/support/Types.h"

class TResourceString {
 public:
  TResourceString(const char16_t* ANom, const char16_t* ATexte);
  TResourceString(const TResourceString&) = delete;
  TResourceString& operator=(const TResourceString&) = delete;

  const char16_t* Nom() const { return FNom; }
  const char16_t* Original() const { return FTexte; }
  // The current text: the translation when one is installed, else the original.
  String Texte() const;
  operator String() const { return Texte(); }

 private:
  const char16_t* FNom;
  const char16_t* FTexte;
};

#define RESOURCESTRING(Nom, Texte) static const TResourceString Nom(u"" #Nom, Texte)

String LoadResString(const TResourceString& AChaine);

// Every resource string of the program, in declaration order.
std::vector<const TResourceString*> ListeChainesRessources();
// The declared string of that name, or none.
const TResourceString* ChercherChaineRessource(std::u16string_view ANom);

// Installs a translation; refused (false) when the name is unknown or when the translation's
// placeholders differ from the original's.
bool DefinirTraduction(std::u16string_view ANom, const String& ATraduction);
void EffacerTraductions();
// The placeholders of a format, in order ("%s", "%0:s", "%1:.8x"...).
std::vector<String> ParametresFormat(std::u16string_view AFormat);
