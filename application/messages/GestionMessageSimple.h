#pragma once
// Message boxes go through a message handler taken from the top of a stack of handlers published
// in the service locator; a component that needs another presentation pushes its own handler and
// pops it afterwards.
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/ClassInfo.h"
#include "platform/winerror/ResultatsModaux.h"

// Kinds of message (AGenre).
constexpr Byte kGenreErreur = 0;
constexpr Byte kGenreConfirmation = 1;
constexpr Byte kGenrePersonnalise = 2;
constexpr Byte kGenreInformation = 3;
constexpr Byte kGenreMascotte = 4;

// Button sets: bit n is the n-th button of Yes, No, OK, Cancel, Abort, Retry, Ignore, All,
// NoToAll, YesToAll, Help, Close.
using TBoutonsMessage = Word;
constexpr TBoutonsMessage mbYes = 1 << 0;
constexpr TBoutonsMessage mbNo = 1 << 1;
constexpr TBoutonsMessage mbOK = 1 << 2;
constexpr TBoutonsMessage mbCancel = 1 << 3;
constexpr TBoutonsMessage mbOuiNon = mbYes | mbNo;  // 3
constexpr TBoutonsMessage mbFermer = mbCancel;       // 8, shown as the single closing button


struct IGestionMessageSimple : IInterface {
  DECLARE_IID(IGestionMessageSimple, "{EA0808FA-1677-44C4-83C8-C5A7B6E6B68E}")
  // With AAfficher false nothing is shown and the handler answers at once. AControle: an optional
  // control shown inside the box; it stays the caller's, whichever handler shows it (a box gives it
  // back to its parent when it closes). ALiberer: the box is modal. AModeCaseACocher 0: no check
  // box, 1 and 2: the box's check box in its two states.
  virtual Integer AfficherMessage(bool AAfficher, const String& AMessage, const String& ATitre, Byte AGenre,
                                  TBoutonsMessage ABoutons, TObject* AControle, bool AElargirAuTexte, bool ALiberer,
                                  Byte AModeCaseACocher) = 0;
  // The box closes by itself after ADelai milliseconds.
  virtual Integer AfficherMessageAvecDelai(const String& AMessage, const String& ATitre, Cardinal ADelai, Byte AGenre,
                                           TBoutonsMessage ABoutons, bool AOption1, bool AOption2) = 0;
  virtual bool EstAffiche() = 0;
};

struct IPileGestionMessageSimple : IGestionMessageSimple {
  DECLARE_IID(IPileGestionMessageSimple, "{14D6721D-98EB-431A-AE2A-FBA1A83AA75E}")
  virtual void Empiler(IGestionMessageSimple* AGestionnaire) = 0;
  // Raises EListError on an empty stack.
  virtual void Depiler() = 0;
};

DECLARE_OBTENIR(IPileGestionMessageSimple)
