#pragma once
// TGestionMessageJournal: the message handler of a run without windows: each message shown
// becomes one line of the program's journal. Nobody answers: a confirmation gets No, any other
// message the answer of its closing button.
#include "foundation/objets/ObjetInterfacable.h"
#include "application/messages/GestionMessageSimple.h"

class TGestionMessageJournal : public TObjetInterfacable, public IGestionMessageSimple {
  DECLARE_CLASS(TGestionMessageJournal, TObjetInterfacable)
  INTERFACES(TGestionMessageJournal, TObjetInterfacable, IGestionMessageSimple)

 public:
  TGestionMessageJournal() : TObjetInterfacable(true) {}

  Integer AfficherMessage(bool AAfficher, const String& AMessage, const String& ATitre, Byte AGenre,
                          TBoutonsMessage ABoutons, TObject* AControle, bool AElargirAuTexte, bool ALiberer,
                          Byte AModeCaseACocher) override;
  Integer AfficherMessageAvecDelai(const String& AMessage, const String& ATitre, Cardinal ADelai, Byte AGenre,
                                   TBoutonsMessage ABoutons, bool AOption1, bool AOption2) override;
  bool EstAffiche() override { return false; }
};
