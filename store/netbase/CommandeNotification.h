#pragma once
// "NO": one call of a multicast notification of the base, addressed to the "NOTIFICATIONS" datum
// so that other processes replay it. Broadcast only, never appended to the base file. Body after
// the target's name: the interface GUID (16 raw bytes, in the GUID's memory layout), the int32
// method number, the int32 length n of the serialised parameters, then the n bytes when n > 0.
#include "store/netbase/CommandeModification.h"

class TCustomNetDonnee;

class TCommandeNotification : public TCommandeModification {
  DECLARE_CLASS(TCommandeNotification, TCommandeModification)

 public:
  TCommandeNotification() = default;
  TCommandeNotification(TCustomNetDonnee* ADonnee, TBytes AParametres, Integer ANumeroMethode, const TGUID& AGuid);

  void EcrireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // A length that is negative or beyond the bytes that remain is refused (EReadError).
  void LireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  const TGUID& Guid() const { return FGuid; }
  Integer NumeroMethode() const { return FNumeroMethode; }
  const TBytes& Parametres() const { return FParametres; }

 private:
  TGUID FGuid;
  Integer FNumeroMethode = 0;
  TBytes FParametres;
};
