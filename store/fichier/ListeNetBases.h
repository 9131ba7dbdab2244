#pragma once
// IListeNetBases: the list of the open network bases of a program, for the screens that place
// files next to a base or refuse to work while one has unsaved changes. The controller publishes
// none, so its lookups find no base. The lookups below go through the service locator.
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/Interface.h"
#include "foundation/support/Types.h"

class TNetBase;

struct IListeNetBases : IInterface {
  DECLARE_IID(IListeNetBases, "{10483759-89F9-4461-B50E-E14FAD1AE106}")
  virtual Integer NombreNetBases() = 0;
  // The base at a 0-based position; raises EListError outside the list.
  virtual TNetBase* NetBase(Integer APosition) = 0;
  // The base in use, none when there is none.
  virtual TNetBase* NetBaseCourante() = 0;
  virtual String NomFichierNetBase(Integer APosition) = 0;
  // Whether the base at the position has changes not saved yet.
  virtual bool EstModifiee(Integer APosition) = 0;
};
DECLARE_OBTENIR(IListeNetBases)

// The base at the position of the published list: raises the locator's absence error when no list
// is published, EListError when the list has no such position.
TNetBase* ObtenirNetBase(Integer APosition);
// A list is published and holds the position.
bool EstNetBase(Integer APosition);
// EstNetBase and that base has unsaved changes.
bool NetBaseModifiee(Integer APosition);
