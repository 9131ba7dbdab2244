#pragma once
// The invoker that carries the calls of service proxies away, and the annex data each call takes
// along (produced by the caller, opened and closed around the call by the receiver). Header only:
// the object store implements the annex data of its bases before the client/server layer exists.
#include "foundation/objets/Interface.h"
#include "foundation/serialisation/Formatter.h"
#include "foundation/support/Guid.h"
#include "foundation/support/Types.h"

struct IGestionDonneesAnnexes;

// Carries the calls of proxies to the far end.
struct IInvocateurService : IInterface {
  DECLARE_IID(IInvocateurService, "{CE9E0713-0EB7-4B55-BEE5-1635DC1EADD8}")
  virtual void Invoquer(const TGUID& AGuidService, Integer AIndiceMethode, TBytes& ARequete, Integer AAutorisations,
                        bool AAsynchrone, TBytes& AReponse) = 0;
  // The client kind of this end (the filter of the bootstrap service).
  virtual Integer GetTypeDeClient() = 0;
  virtual Integer GetValeur() = 0;
  // Bits ORed into the flags of every call.
  virtual Integer GetOptions() = 0;
  virtual void SetOptions(Integer AOptions) = 0;
  virtual Ref<IContexteSerialisation> GetContexteSerialisation() = 0;
  virtual Ref<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() = 0;
  virtual void SetGestionDonneesAnnexes(const Ref<IGestionDonneesAnnexes>& AGestion) = 0;
};

// Annex data of each call: produced by the caller, opened and closed around the call by the
// receiver.
struct IGestionDonneesAnnexes : IInterface {
  DECLARE_IID(IGestionDonneesAnnexes, "{92CBCDB6-8F4A-44B7-BB23-2BEBB36FE65E}")
  virtual TBytes DonneesAnnexes() = 0;
  virtual Ref<IInterface> OuvrirDonneesAnnexes(const TBytes& ADonneesAnnexes) = 0;
  virtual void FermerDonneesAnnexes(IInterface* AContexte, bool ASucces) = 0;
};
