#pragma once
// Publication of the controller's components in the service locator, in one place, so that the
// order of start-up and shutdown can be watched (an observer sees every publication and every
// withdrawal, withdrawals of what was never published included). Main thread.
#include <functional>
#include <initializer_list>

#include "foundation/objets/DictionnaireExtensions.h"

// The interfaces of components that other parts of the program provide (their objects are
// registered in TComposantsControleur).
namespace GuidsControleur {
inline constexpr TGUID IGestionCacheImages = TGUID::Parse("{61D38BE1-8361-4210-A72C-F5B20F6DD396}");
inline constexpr TGUID IPimbolt = TGUID::Parse("{DA2A1438-2E27-402D-9781-EA0A61FE00FE}");
inline constexpr TGUID IServeur = TGUID::Parse("{4BB83311-72B8-4400-A065-56720087C40D}");
inline constexpr TGUID IGestionPublicationControleur = TGUID::Parse("{1BA475CC-E451-4FFD-A263-9659264A01E6}");
inline constexpr TGUID IControleurServiceNT = TGUID::Parse("{85A44470-A24B-4F46-A914-5AE4009597CD}");
inline constexpr TGUID IGestionSkin = TGUID::Parse("{963E875E-9014-4F46-8E76-BC030FBE1F9A}");
inline constexpr TGUID IVerrouillageAdministrationAuthentification =
    TGUID::Parse("{93865882-AA0F-4021-8D62-758556098E53}");
inline constexpr TGUID IUtilisateurConnecte = TGUID::Parse("{B0827ACD-6473-46D7-BD00-B65AE3759E1F}");
inline constexpr TGUID IGestionProfilsMessagerie = TGUID::Parse("{D09363FC-8294-4D66-A265-3EEFB0E4EA25}");
inline constexpr TGUID IGestionParametresServiceWebAdmin = TGUID::Parse("{2C01F198-1ACB-4707-AA3C-CF213F7B1025}");
inline constexpr TGUID IClientSvcMaj = TGUID::Parse("{58DA1C67-183D-4814-A268-A8C518F3A919}");
inline constexpr TGUID IClientSvcMajPrincipal = TGUID::Parse("{CF1DFB7B-D17A-451E-BB46-80A42DF4CCC7}");
inline constexpr TGUID IGestionBaseUtilisateurs = TGUID::Parse("{56456DC1-F35D-45B6-9B82-E6DA9D29EDFE}");
inline constexpr TGUID IGestionNetBaseUtilisateurs = TGUID::Parse("{783C5CAB-2AAC-4BDD-9289-F35B5E566B7A}");
inline constexpr TGUID IAccesBaseUtilisateurs = TGUID::Parse("{9F01BFF9-70AF-4749-98DC-7BBC904D3756}");
inline constexpr TGUID IGestionUtilisateurConnecte = TGUID::Parse("{67DCD5DF-C569-45F7-A1B5-102C96758BC6}");
inline constexpr TGUID IControleurClientsConnectesAvantDesactivation =
    TGUID::Parse("{1B6ADD4B-A336-471C-A8C2-D54987E6EACA}");
inline constexpr TGUID IGestionnaireLoginServeur = TGUID::Parse("{05DB9CAA-A4F4-4501-8C76-C5798C999452}");
inline constexpr TGUID IGestionnaireInterlocuteurs = TGUID::Parse("{6AAF7AC2-78F7-4884-A0F7-A18F86661A73}");
inline constexpr TGUID ITraceurEvenementsTcp = TGUID::Parse("{80346874-B748-4633-9B7C-FADE9A181658}");
inline constexpr TGUID IPersistanceParametresApplicatif = TGUID::Parse("{82CD5F7D-0452-4735-A581-B3FB0563599B}");
inline constexpr TGUID IInfosHebergement = TGUID::Parse("{597E598E-CEBA-4CD5-9D44-16D71C4E81C3}");
inline constexpr TGUID IFichierMDPSPRPourServiceNT = TGUID::Parse("{E852343D-96B3-44E1-A19B-D6CFE15A32DD}");
inline constexpr TGUID IGestionAdministrationADistance = TGUID::Parse("{4CC6855B-ACCD-4589-98D3-5BFC1D32216C}");
}  // namespace GuidsControleur

using TObservateurPublications = std::function<void(bool APublication, const TGUID& AGuid)>;
// Answers the former observer.
TObservateurPublications DefinirObservateurPublications(TObservateurPublications AObservateur);

// Publishes AInterface under each GUID in order (none: nothing published, nothing seen).
void Publier(std::initializer_list<TGUID> AGuids, IInterface* AInterface);
void Retirer(const TGUID& AGuid);
