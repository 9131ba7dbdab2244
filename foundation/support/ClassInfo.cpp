/*
 * Walks the static TClassInfo chain through Parent to answer ancestry questions, and creates
 * objects through the Creer pointer.
 */
#include "foundation/support/ClassInfo.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(ClassInfo_RS_ClasseAbstraite_S, u"La classe %s ne peut pas être instanciée");

TClass TObject::StaticClass() {
  static const TClassInfo info{u"TObject", nullptr, nullptr};
  return &info;
}

String TClassInfo::NomMeta() const { return UpperCase(Nom); }

bool TClassInfo::InheritsFrom(const TClassInfo* AClasse) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->Parent)
    if (c == AClasse) return true;
  return false;
}

// Creer may be null, or may itself return null, as CreerObjet does for a type with neither a bool
// nor a default constructor; both cases raise.
TObject* TClassInfo::CreerInstance(bool ADetruireAZero) const {
  TObject* o = Creer ? Creer(ADetruireAZero) : nullptr;
  if (o == nullptr) throw EInvalidOperation(ClassInfo_RS_ClasseAbstraite_S, {String(Nom)});
  return o;
}
