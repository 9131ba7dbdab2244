#pragma once
// TServiceASGestionUtilisateurs: the supervisor-password service of the user base, offered to the
// local administration tool (client kind 0x80). It sets the password of the built-in supervisor
// from the text form of a scrambled password and journals the outcome in the administration
// journal (category "HIST": status 0 after a change, status 2 when the change fails).
#include "comm/proxies/ServiceGestionProxies.h"
#include "userbase/ServiceASGestionUtilisateurs.h"

// The shortest password the supervisor may be given, in characters.
constexpr Integer kLongueurMinimaleMotDePasseSPR = 8;

class TServiceASGestionUtilisateurs : public TServiceInvocable, public IServiceASGestionUtilisateurs {
  DECLARE_CLASS(TServiceASGestionUtilisateurs, TServiceInvocable)
  INTERFACES(TServiceASGestionUtilisateurs, TServiceInvocable, IServiceASGestionUtilisateurs)

 public:
  using TServiceInvocable::TServiceInvocable;

  // A malformed text or a password shorter than 8 characters raises before anything is changed
  // or journalled. The change goes through ModifierMotDePasseUtilisateur (forced) on the
  // registered base; when it is refused or raises, "Echec lors de l'attribution du mot de passe
  // SPR" is journalled with status 2 and the operation raises.
  void AffecterMotDePasseSPR(const String& AMotDePasseHexa) override;

 protected:
  void DefinirProxies() override;
};
