/*
 * Builds a security descriptor from a text and wraps it in security attributes, both held inside
 * one reference-counted object. The constructor does all the work or raises, so an object that
 * exists has usable attributes. The getters return addresses inside the object, valid only while a
 * reference to it is kept.
 */
#include "foundation/securite/DroitsWindows.h"

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/ExceptionSysteme.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(I_DroitsWindows_RS_SddlInvalide_DS, u"Le descripteur de sécurité n'a pas pu être créé [0x%0:.8x] : %1:s");

namespace {

class TDroitsWindows : public TObjetInterfacable, public IDroitsWindows {
  DECLARE_CLASS(TDroitsWindows, TObjetInterfacable)
  INTERFACES(TDroitsWindows, TObjetInterfacable, IDroitsWindows)

 public:
  TDroitsWindows(std::u16string_view ASddl, bool AHeritable) : TObjetInterfacable(true) {
    bool ok;
    // The comparison is exact, letter case included. A null DACL lets everyone in, whereas an
    // empty one would refuse everyone.
    if (ASddl == u"D:NO_ACCESS_CONTROL") {
      ok = InitializeSecurityDescriptor(&FDescripteur, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&FDescripteur, true, nullptr, false);
    } else {
      const String sddl(ASddl);
      ok = ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &FDescripteur);
    }
    if (!ok) throw CreerExceptionDerniereErreur(I_DroitsWindows_RS_SddlInvalide_DS.Texte());
    FAttributs.nLength = sizeof FAttributs;
    // Points at this object's own field, so a member-wise copy would still refer to the original.
    FAttributs.lpSecurityDescriptor = &FDescripteur;
    FAttributs.bInheritHandle = AHeritable;
  }

  SECURITY_ATTRIBUTES* GetAttributsSecurite() override { return &FAttributs; }
  PSECURITY_DESCRIPTOR GetDescripteurSecurite() override { return &FDescripteur; }

  // The class is known to this file only: its objects are reached through Ref alone.
  ~TDroitsWindows() override = default;

 private:
  SECURITY_DESCRIPTOR FDescripteur;
  SECURITY_ATTRIBUTES FAttributs;
};

}  // namespace

Ref<IDroitsWindows> CreerDroitsWindows(std::u16string_view ASddl, bool AHeritable) {
  return Ref<IDroitsWindows>(Creer<TDroitsWindows>(ASddl, AHeritable));
}
