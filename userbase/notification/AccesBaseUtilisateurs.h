#pragma once
// IAccesBaseUtilisateurs: what the client/server layer reaches of the live user base: its six
// tables, its mode byte (1: the controller's server replicates the notified changes) and the
// before and after hooks of its network tables around a change received from the network. The
// user base object implements it and publishes it in the service locator; the tables stay the
// base's (not owned by the caller). Main thread only.
#include "foundation/objets/DictionnaireExtensions.h"
#include "userbase/enregistrements/GenresBaseUtilisateurs.h"

class TXiUtilisateur;
class TXiGroupeUtilisateurs;
class TXiAffectationUtilisateur;
class TXiServeurDonnees;
class TXiServeurSecondaire;
class TXiBrisquel;

// The mode byte under which changes are replicated.
constexpr Byte ModeBaseReplication = 1;

struct IAccesBaseUtilisateurs : IInterface {
  DECLARE_IID(IAccesBaseUtilisateurs, "{9F01BFF9-70AF-4749-98DC-7BBC904D3756}")
  virtual Byte ModeBase() = 0;
  virtual TXiUtilisateur* XiUtilisateur() = 0;
  virtual TXiGroupeUtilisateurs* XiGroupeUtilisateurs() = 0;
  virtual TXiAffectationUtilisateur* XiAffectationUtilisateur() = 0;
  virtual TXiServeurDonnees* XiServeurDonnees() = 0;
  virtual TXiServeurSecondaire* XiServeurSecondaire() = 0;
  virtual TXiBrisquel* XiBrisquel() = 0;
  // The network base of the user base exists with its user network table: a change received from
  // the network is applied only then.
  virtual bool NetXiPresent() = 0;
  // Around a change received from the network (ANumero 0 for a creation); the after hook writes
  // the pending changes to the file.
  virtual void AvantModificationNetXi(TypeGenreModifBU AGenre, Cardinal ANumero) = 0;
  virtual void ApresModificationNetXi(TypeGenreModifBU AGenre, Cardinal ANumero) = 0;
};

DECLARE_OBTENIR(IAccesBaseUtilisateurs)
