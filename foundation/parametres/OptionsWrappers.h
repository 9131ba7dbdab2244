/*
 * Describes the layout of the two option records to the generic binder and declares the classes
 * that attach those layouts to the global records. Nested records are declared before the record
 * that contains them. The template base keeps a default-constructed record beside the global one,
 * so the defaults it compares with are the compiled ones, whatever the global record holds by
 * then.
 */
#pragma once
// The two option sets of the foundation: "Options Librairies" over OptionsLibrairies() and
// "Options CommunProduits" over OptionsCommunProduits(). ChargerFichiersOptions applies both files
// once, at start-up, before the application object exists.
#include "foundation/parametres/OptionsCommunProduits.h"
#include "foundation/parametres/OptionsWrapper.h"
#include "foundation/support/OptionsLibrairies.h"

// The declaration tables of the two records.
DECLARE_ENUM_NOMS(TypeOptionAssert, u"cAssertStd", u"cAssertAsmInt3", u"cAssertDialogue")
DECLARE_RECORD(TypeOptionsLibrairies::TypeTrace, Actif)
DECLARE_RECORD(TypeOptionsLibrairies::TypeXi, DebugXi, DecalageNumeros, VerifXiModifie, VerifIndexes, IgnoreCheckCurrent)
DECLARE_RECORD(TypeOptionsLibrairies::TypeAssertions, Asm_Int_3)
DECLARE_RECORD(TypeOptionsLibrairies::TypeNetBase, AffichageTrace, VerificationPostLecture, BoiteCheckTransactionClient,
               NouvelleBaseCommeExemple)
DECLARE_RECORD(TypeOptionsLibrairies::TypeDatabase, CoutVerificateurs)
DECLARE_RECORD(TypeOptionsLibrairies::TypeResultatBase, Tracer, TracerPileAppel, ProfondeurPileAppels)
DECLARE_RECORD(TypeOptionsLibrairies::TypeServeurHttp, TracesThreadEcoute, ActiverKeepAlive)
DECLARE_RECORD(TypeOptionsLibrairies::TypeReseau, TaillePaquetsFlux, TraceChargementBase, TraceEvenementsCommunication)
DECLARE_RECORD(TypeOptionsLibrairies::TypeGestionTransfertFlux, CalculEmpreinteFluxComplet, TraceCalculFluxMinimal)
DECLARE_RECORD(TypeOptionsLibrairies::TypeGuiKelvane, DelaiEditabiliteDoubleClicMultilignes)
DECLARE_RECORD(TypeOptionsLibrairies::TypeLancementADistance, PauseAvantLancementCopieLocale, Simuler)
DECLARE_RECORD(TypeOptionsLibrairies, Debug, VerificationsDeveloppeur, Trace, Xi, Assertions, NetBase, Database,
               ResultatBase, ServeurHttp, Reseau, GestionTransfertFlux, GuiKelvane, LancementADistance)
DECLARE_RECORD(TypeOptionsCommunProduits::TypeTraceTacheAuto, CompactageBase, NiveauArchivageBase, NiveauSauvegardeBase)
DECLARE_RECORD(TypeOptionsCommunProduits::TypeUrlTest, UrlTestActive, UrlTest)
DECLARE_RECORD(TypeOptionsCommunProduits::TypeUrlActive, UrlActive, Url)
DECLARE_RECORD(TypeOptionsCommunProduits::TypeSMS, Envoyer, TracerEnvoi, TracerReponse, ModeTest, NomServeurTest, PortServeurTest,
               VersionGestionnaireSMS, NbSMSEnvoyesParPaquet, NbSMSIDEnvoyesParPaquet)
DECLARE_RECORD(TypeOptionsCommunProduits::TypeNotifiantReseau, Seuil, NbNotifications)
DECLARE_RECORD(TypeOptionsCommunProduits::TypeServeurHttp, TracesThreadEcoute, SddlListeReservationsUrl)
DECLARE_RECORD(TypeOptionsCommunProduits::TypeSauvegardeServeur, ChangementInterdit, EnMinutes)
DECLARE_RECORD(TypeOptionsCommunProduits, Debug, AutoriserLancementServeurSansServiceNT, Autoriser_MdpSPR_Vide, TraceTacheAuto,
               Autoriser_MotDePasseAdminVide, DemandeExportSTS, DemandeExportENT, InfosDynServiceWeb, EspaceClientTest,
               RapportErreurTest, SMS, VerifRegistreMenuKelvane, NotifiantReseau, ServeurHttp, SauvegardeServeur,
               ActiverMaileva, UrlExportAutoHebergement, BackupAutoActif)

class TOptionsWrapperLibrairies : public TOptionsWrapperRTTI<TypeOptionsLibrairies> {
  // The parent named here is TOptionsWrapperRTTIBase, not the direct C++ base: the template in
  // between declares no class information of its own, so the class chain passes over it.
  DECLARE_CLASS(TOptionsWrapperLibrairies, TOptionsWrapperRTTIBase)
 public:
  // Takes no argument because the set is created from its class alone; the global record is chosen
  // in the definition.
  TOptionsWrapperLibrairies();
};

// Holds no option value that callers should read: the live values are in the global record, and an
// instance is needed only while a file is applied.
class TOptionsWrapperCommunProduits : public TOptionsWrapperRTTI<TypeOptionsCommunProduits> {
  // As above, the class chain skips the template and goes straight to the base that has class
  // information.
  DECLARE_CLASS(TOptionsWrapperCommunProduits, TOptionsWrapperRTTIBase)
 public:
  TOptionsWrapperCommunProduits();
};

// A question handler has to be installed with DefinirQuestion before this call if files are to be
// applied when the program starts without arguments; with no handler such a start leaves the
// records at their defaults.
void ChargerFichiersOptions();
