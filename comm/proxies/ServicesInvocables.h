#pragma once
// The interfaces of remote service calls: the proxy of one service, the invoker that carries its
// calls away, the annex data that travels beside the parameters, and the channel end that owns
// the proxy lists.
#include <vector>

#include "foundation/objets/Interface.h"
#include "foundation/serialisation/Formatter.h"
#include "foundation/support/Guid.h"
#include "foundation/support/Types.h"
#include "store/interfaces/InvocateurService.h"

struct IProxyServiceInvocable : IInterface {
  DECLARE_IID(IProxyServiceInvocable, "{B670E164-117C-42AD-A167-7BED7ED77EDA}")
  virtual TGUID GetGuidService() = 0;
  // The implementing object on the offering side; none on a proxy that only calls out.
  virtual Ref<IInterface> GetImplementation() = 0;
  virtual void SetImplementation(const Ref<IInterface>& AImplementation) = 0;
  // Mask of the client kinds that may receive this proxy.
  virtual Cardinal GetTypesDeClient() = 0;
  virtual bool GetAsynchronePossible() = 0;
  virtual Ref<IInvocateurService> GetInvocateur() = 0;
  virtual void SetInvocateur(const Ref<IInvocateurService>& AInvocateur) = 0;
  // Executes a received call on the implementation: the request parameter bytes in, the reply
  // bytes out.
  virtual void Invoquer(Integer AIndiceMethode, IContexteSerialisation* AContexte, TBytes& AReponse,
                        const TBytes& AParametres) = 0;
};

// Every client kind.
constexpr Cardinal TYPES_TOUS_CLIENTS = 0xFFFFFFFFu;

using TypeTableauProxies = std::vector<Ref<IProxyServiceInvocable>>;

// Special authorisation: the call travels under the fixed key.
constexpr Integer AUTORISATION_CLE_FIXE = 0x100;
// The caller's wait ignores the end of the application.
constexpr Integer APPEL_IGNORE_FIN_APPLICATION = 0x40000000;
// Negotiated close: the channel closes once the message is written or executed; no reply.
constexpr Integer APPEL_FERMETURE_NEGOCIEE = static_cast<Integer>(0x80000000u);

// The identifiers by which the far end addresses an end's lists: its own services, its
// notification proxies.
inline constexpr TGUID GUID_LISTE_PROXIES_SERVICES = TGUID::Parse("{1776CAEA-EAFE-41E1-B08C-067413C03608}");
inline constexpr TGUID GUID_LISTE_PROXIES_NOTIFICATIONS = TGUID::Parse("{A6EF995D-2D18-41EC-BF0D-D41CB0AF34D3}");
