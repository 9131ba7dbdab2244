#pragma once
// The store's developer warnings: with the switch "netbase.boitechecktransactionclient" of the
// library options on (off by default; set in the option file "Options Librairies"), a client
// that opens a transaction outside simulation, and a command applied while a transaction of its
// base is open, are told through the IAvertissementDeveloppeur the application publishes (an
// error box with an empty caption, or a line of the journal without a display). Switch off, or
// nothing published: nothing is said. Main thread.
#include "foundation/objets/DictionnaireExtensions.h"

struct IAvertissementDeveloppeur : IInterface {
  DECLARE_IID(IAvertissementDeveloppeur, "{F782BA4D-4FAC-4ADA-9D3C-D1ED8F01A7AE}")
  virtual void Avertir(const String& AMessage) = 0;
};
DECLARE_OBTENIR(IAvertissementDeveloppeur)

// The two warnings.
inline constexpr char16_t KAvertissementTransactionClient[] = u"Il faut toujours créer des transactions en simulation côté client";
inline constexpr char16_t KAvertissementCommandeSousTransaction[] =
    u"un traitement sous transaction sur le client ne doit pas laisser passer les messages Windows";

// Whether the switch is on.
bool AvertissementsDeveloppeurActifs();
// AMessage told when the switch is on and a teller is published; never raises.
void AvertirDeveloppeur(const String& AMessage) noexcept;
