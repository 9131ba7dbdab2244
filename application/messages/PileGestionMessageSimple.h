#pragma once
// TPileGestionMessageSimple: the stack of message handlers; every message goes to the handler on
// top. Main thread only.
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "application/messages/GestionMessageSimple.h"

class TPileGestionMessageSimple : public TObjetInterfacable, public IPileGestionMessageSimple {
  DECLARE_CLASS(TPileGestionMessageSimple, TObjetInterfacable)
  INTERFACES(TPileGestionMessageSimple, TObjetInterfacable, IGestionMessageSimple, IPileGestionMessageSimple)

 public:
  // Pushes AGestionnaire when given.
  explicit TPileGestionMessageSimple(IGestionMessageSimple* AGestionnaire = nullptr);

  // To the top handler; an empty stack shows nothing and answers Yes (No for a confirmation).
  Integer AfficherMessage(bool AAfficher, const String& AMessage, const String& ATitre, Byte AGenre,
                          TBoutonsMessage ABoutons, TObject* AControle, bool AElargirAuTexte, bool ALiberer,
                          Byte AModeCaseACocher) override;
  // To the top handler; an empty stack answers 0.
  Integer AfficherMessageAvecDelai(const String& AMessage, const String& ATitre, Cardinal ADelai, Byte AGenre,
                                   TBoutonsMessage ABoutons, bool AOption1, bool AOption2) override;
  bool EstAffiche() override { return false; }

  void Empiler(IGestionMessageSimple* AGestionnaire) override;
  void Depiler() override;
  int Nombre() const { return static_cast<int>(FPile.size()); }

 private:
  std::vector<Ref<IGestionMessageSimple>> FPile;
};
