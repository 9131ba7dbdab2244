#include "controleur/demarrage/ApplicationControleur.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "application/differes/GestionTraitementDiffere.h"
#include "application/dossiers/ListePersistanceParametresApplicatif.h"
#include "application/information/ConsultationEtatModeExclusif.h"
#include "application/lignecommande/LigneDeCommande.h"
#include "application/messagerie/GestionProfilsMessagerie.h"
#include "application/messages/GestionMessageJournal.h"
#include "application/messages/MessagesSimples.h"
#include "application/messages/PileGestionMessageSimple.h"
#include "application/modeles/RecuperateurConfiguration.h"
#include "application/rapports/GestionRapportErreur.h"
#include "application/rapports/ParametresRapportErreur.h"
#include "application/rapports/SaisieMemo.h"
#include "controleur/demarrage/ErreurEssai.h"
#include "application/servicent/ServiceNTKelvane.h"
#include "application/services/JournalApplication.h"
#include "application/verification/ServiceVerifiables.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "comm/canal/ParametreCleFixe.h"
#include "controleur/demarrage/ComposantsControleur.h"
#include "controleur/demarrage/FichePrincipale.h"
#include "controleur/demarrage/DossierDonnees.h"
#include "controleur/demarrage/Publications.h"
#include "controleur/demarrage/ServeurControleur.h"
#include "controleur/demarrage/TemoinExecution.h"
#include "foundation/parametres/JournalParametres.h"
#include "foundation/support/DateCourte.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Format.h"
#include "foundation/xml/RoutinesXml.h"
#include "foundation/support/RemplacementFichier.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/winerror/ResultatsModaux.h"
#include "platform/xml/DomDocument.h"
#include "platform/xml/DomNode.h"
#include "store/fichier/NetBaseTrans.h"
#include "store/netbase/AvertissementDeveloppeur.h"
#include "userbase/parametres/StockageParametresConnexionControleur.h"
#include "web/journaux/AdminServeurJournalEvenement.h"
#include "web/journaux/EcritureJournaux.h"
#include "web/journaux/JournalEvenements.h"
#include "web/journaux/Journaux.h"

RESOURCESTRING(ApplicationCommuneKelvane_RS_MessageDeuxiemeLancement,
               u"Cette application ne peut être lancée qu'une seule fois sur ce poste.");
RESOURCESTRING(ApplicationCommuneKelvane_RS_MessageNiemeLancement,
               u"Cette application ne peut être lancée que %d fois sur ce poste.");
RESOURCESTRING(ApplicationCommuneKelvane_RS_CapacitesMsXmlInsuffisantes,
               u"Microsoft XML Core Services (MSXML) est introuvable ou trop ancien.");
RESOURCESTRING(ApplicationCommuneGraphique_RS_DroitsInsuffisants, u"Droits insuffisants");
RESOURCESTRING(ApplicationControleur_RS_ArretMiseEnService, u"Arrêt de la mise en service");
RESOURCESTRING(ApplicationControleur_RS_MiseEnServiceImpossible, u"Mise en service impossible");
RESOURCESTRING(ApplicationCommuneGraphique_RS_ElevationNecessaire_S,
               u"Vous devez avoir les droits en écriture sur le dossier \"%s\" pour continuer.\r\n"
               u"Voulez-vous corriger les droits sur ce dossier en tant qu'administrateur Windows ?");
RESOURCESTRING(ApplicationCommuneGraphique_RS_ErreurBase, u"Erreur Base de données");
RESOURCESTRING(ApplicationSV_RS_NomCommercialControleur, u"Contrôleur SOLVARA");
RESOURCESTRING(ApplicationSV_RS_Application, u"Application");
RESOURCESTRING(ApplicationSV_RS_Base, u"Base de données");
RESOURCESTRING(ApplicationSV_RS_Archivage, u"Archivage");
RESOURCESTRING(ApplicationSV_RS_Sauvegarde, u"Sauvegarde");
RESOURCESTRING(ApplicationSV_RS_Import, u"Import");
RESOURCESTRING(ApplicationSV_RS_Export, u"Export");
RESOURCESTRING(ApplicationSV_RS_Securite, u"Sécurité");
RESOURCESTRING(ApplicationSV_RS_PrioriteInfo, u"Informations");
RESOURCESTRING(ApplicationSV_RS_FichierParametres, u"Fichier de paramètres");
RESOURCESTRING(Const_BaseUtilisateurs_RS_ErreurFichierProfils, u"Erreur de chargement des utilisateurs");
RESOURCESTRING(Const_BaseUtilisateurs_RS_ReinitialisationDuFichierProfils,
               u"Suite à une erreur, vos utilisateurs administratifs ont dû être supprimés.");
RESOURCESTRING(ApplicationControleur_RS_ProblemeFichierProfils, u"problème fichier profils");
RESOURCESTRING(ApplicationControleur_RS_DossierCommunInaccessible, u"Dossier commun inaccessible");
RESOURCESTRING(ApplicationControleur_RS_FinAnormale, u"Fin anormale");
RESOURCESTRING(ApplicationSV_RS_AffichagePerdu, u"Affichage perdu");
RESOURCESTRING(ApplicationSV_RS_AffichagePerdu_S,
               u"La connexion à l'affichage \"%s\" a été perdue : le contrôleur s'arrête.");
RESOURCESTRING(ApplicationControleur_RS_FinAnormaleExecutionPrecedente,
               u"L'exécution précédente du contrôleur ne s'est pas terminée normalement (arrêt brutal ou plantage).");
RESOURCESTRING(ApplicationControleur_RS_DossierCommunRemplace_SS,
               u"Le dossier commun \"%s\" n'est pas accessible en écriture pour ce compte : les données communes "
               u"(base des utilisateurs comprise) sont conservées dans \"%s\".");

namespace {

class TModeCommitApplication : public TObjetInterfacable, public IModeCommit {
  DECLARE_CLASS(TModeCommitApplication, TObjetInterfacable)
  INTERFACES(TModeCommitApplication, TObjetInterfacable, IModeCommit)

 public:
  TModeCommitApplication() : TObjetInterfacable(true) {}
  bool CommandesDesactivees() override { return false; }

 protected:
  ~TModeCommitApplication() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

// The store's developer warnings, shown as an error box with an empty caption (a line of the
// journal without a display).
class TAvertissementDeveloppeurApplication : public TObjetInterfacable, public IAvertissementDeveloppeur {
  DECLARE_CLASS(TAvertissementDeveloppeurApplication, TObjetInterfacable)
  INTERFACES(TAvertissementDeveloppeurApplication, TObjetInterfacable, IAvertissementDeveloppeur)

 public:
  TAvertissementDeveloppeurApplication() : TObjetInterfacable(true) {}
  void Avertir(const String& AMessage) override { AfficherErreur(AMessage, String()); }

 protected:
  ~TAvertissementDeveloppeurApplication() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

Ref<IPersistanceParametresApplicatif> ParametresApplication() {
  Ref<IListePersistanceParametresApplicatif> liste;
  if (!EssayerObtenirIListePersistanceParametresApplicatif(liste)) return nullptr;
  return liste->Obtenir(NDS_Application);
}

// Creates the component registered under ANom and publishes it under AGuids; none when absent.
Ref<IInterface> CreerEtPublier(const String& ANom, std::initializer_list<TGUID> AGuids) {
  Ref<IInterface> composant = TComposantsControleur::Creer(ANom);
  if (composant) Publier(AGuids, composant.get());
  return composant;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Database level

TApplicationDBKelvane::TApplicationDBKelvane(Ref<IInformationApplication> AInformationApplication,
                                             Ref<IContexteExecution> AContexte)
    : TApplicationKelvaneVcl(std::move(AInformationApplication), std::move(AContexte)) {
  TSingletonVerifiables::GetSurErreurService()->AjouterAbonne(
      TypeProcSurErreurService::De<&TApplicationDBKelvane::RelayerErreurService>(this));
}

TApplicationDBKelvane::~TApplicationDBKelvane() {
  TSingletonVerifiables::GetSurErreurService()->RetirerAbonne(
      TypeProcSurErreurService::De<&TApplicationDBKelvane::RelayerErreurService>(this));
}

void TApplicationDBKelvane::SurErreurService(Ref<IResultat>) {}

// ---------------------------------------------------------------------------------------------
// Common level

bool TApplicationCommuneKelvane::ModeService() { return CommutateurPresentPartout(u"svc"); }

void TApplicationCommuneKelvane::Initialize() {
  TApplicationDBKelvane::Initialize();
  VerifierVersionWindows();
  VerifierMoteurXml();
  VerifierFormatDateCourt();
  PublierGestionnaireInterlocuteurs();
}

void TApplicationCommuneKelvane::VerifierMoteurXml() {
  // A small document with a namespace, saved and selected again: the engine must do both.
  static constexpr char16_t Espace[] = u"urn:solvara:verification-moteur-xml";
  bool ok = false;
  try {
    DomDocument document = DomDocument::Create();
    document.node().appendChild(document.createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
    DomNode racine = document.createElement(u"racine");
    document.setDocumentElement(racine);
    DomNode element = document.createElementNS(Espace, u"element");
    element.setText(u"valeur");
    racine.appendChild(element);
    const std::string octets = document.saveToBytes();
    if (octets.size() > 5 && octets.compare(0, 5, "<?xml") == 0) {
      DomDocument relu = DomDocument::Create();
      if (relu.loadXML(document.xml())) {
        relu.setSelectionNamespaces(String(u"xmlns:truc='") + Espace + u"'");
        DomNode noeud = relu.selectSingleNode(u"//truc:element/text()");
        ok = !noeud.isNull() && noeud.nodeValue() == u"valeur";
      }
    }
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) throw Exception(ApplicationCommuneKelvane_RS_CapacitesMsXmlInsuffisantes);
}

void TApplicationCommuneKelvane::VerifierFormatDateCourt() { AppliquerFormatDateCourtLocale(); }

void TApplicationCommuneKelvane::LancerApplication() {
  TApplicationDBKelvane::LancerApplication();
  Ref<IModeCommit> mode;
  if (!EssayerObtenirIModeCommit(mode)) {
    mode = Ref<IModeCommit>(Creer<TModeCommitApplication>());
    Publier({IModeCommit::iid}, mode.get());
  }
  Ref<IAvertissementDeveloppeur> avertissement;
  if (!EssayerObtenirIAvertissementDeveloppeur(avertissement)) {
    avertissement = Ref<IAvertissementDeveloppeur>(Creer<TAvertissementDeveloppeurApplication>());
    Publier({IAvertissementDeveloppeur::iid}, avertissement.get());
  }
}

void TApplicationCommuneKelvane::Finalize() {
  Retirer(GuidsControleur::IGestionnaireInterlocuteurs);
  Retirer(IModeCommit::iid);
  Retirer(IAvertissementDeveloppeur::iid);
  FInstance.reset();
  TApplicationDBKelvane::Finalize();
}

bool TApplicationCommuneKelvane::IsModeExclusifInfo(Byte AInfo) {
  Ref<IConsultationEtatModeExclusif> vue;
  if (!EssayerObtenirIConsultationEtatModeExclusif(vue) || !vue) return false;
  switch (AInfo) {
    case 0: return true;
    case 1: return vue->InfoModeExclusif();
    case 2: return vue->ModeExclusifActif() && !vue->InfoModeExclusif();
    default: return false;
  }
}

bool TApplicationCommuneKelvane::ChangeModeExclusif(bool AOn, const String& AChaineCommande, bool AbSilencieux) {
  return ChangeModeExclusif(AOn, 0, AbSilencieux, AChaineCommande, true);
}

void TApplicationCommuneKelvane::VerifierNombreInstances(bool AAfficherMessage, const String& ANom,
                                                         Integer ANombreMax) {
  const String dossier = DossierExecution(ModeService());
  for (Integer i = 1; i <= ANombreMax; ++i) {
    auto instance = std::make_unique<TInstanceUnique>();
    if (instance->Acquerir(dossier, i == 1 ? ANom : ANom + IntToStr(i))) {
      FInstance = std::move(instance);
      return;
    }
  }
  const String message = ANombreMax == 1
                             ? ApplicationCommuneKelvane_RS_MessageDeuxiemeLancement.Texte()
                             : Format(ApplicationCommuneKelvane_RS_MessageNiemeLancement.Texte(), {ANombreMax});
  TSingletonServiceNTKelvane::SignalerRaisonArret(RA_TropInstancesLancees);
  // The refusal is a failed start: journalled in every mode, shown as an error outside the service.
  JournaliserEchecLancement(message);
  if (AAfficherMessage) AfficherErreur(message);
  throw EAbort(String());
}

// ---------------------------------------------------------------------------------------------
// Graphical level

bool TApplicationCommuneGraphique::SansAffichage() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return ModeService() || ((x == nullptr || x[0] == '\0') && (w == nullptr || w[0] == '\0'));
}

Byte TApplicationCommuneGraphique::BaseDonnees() {
  return ModeService() ? BaseDonneesCommunes : BaseDonneesUtilisateur;
}

void TApplicationCommuneGraphique::Initialize() {
  // Every message goes through the stack from here on: the skinned handler when this build has
  // one and a display is there, else the journal.
  Ref<IInterface> skin;
  if (!SansAffichage()) skin = TComposantsControleur::Creer(u"TGestionMessageSimpleSkin");
  Ref<IGestionMessageSimple> gestionnaire;
  if (skin) skin->QueryInterface(IGestionMessageSimple::iid, reinterpret_cast<void**>(&gestionnaire));
  FMessagesAffiches = static_cast<bool>(gestionnaire);
  if (!gestionnaire) gestionnaire = Ref<IGestionMessageSimple>(Creer<TGestionMessageJournal>());
  Ref<IPileGestionMessageSimple> pile(Creer<TPileGestionMessageSimple>(gestionnaire.get()));
  Publier({IPileGestionMessageSimple::iid}, pile.get());

  TApplicationCommuneKelvane::Initialize();

  InstallerGestionnaireAssertion();
  // The company folder and the data folder belong to the account and stay closed to others.
  Ref<IDossierSpecial> dossiers = ObtenirIDossierSpecial();
  const bool service = ModeService();
  const String societe = dossiers->Dossier(BaseDonnees(), NDS_Societe, OptionDossierCreer, String());
  const String donnees =
      dossiers->Dossier(BaseDonnees(), NDS_AppliVersionnee, OptionDossierCreer | OptionDossierLangue, String());
  // The first of the two folders that cannot be used; empty when both can.
  const auto dossierRefuse = [&]() -> String {
    if (!SecuriserDossierDonnees(societe, service) || !DroitEcritureDossier(societe)) return societe;
    if (!SecuriserDossierDonnees(donnees, service) || !dossiers->SetDossierDonnees(donnees)) return donnees;
    return String();
  };
  // Its user may have the rights corrected by an administrator; the folders are then checked again.
  if (const String refuse = dossierRefuse(); !refuse.empty())
    if (!ProposerCorrectionDroits(refuse) || !dossierRefuse().empty())
      throw Exception(ApplicationCommuneGraphique_RS_DroitsInsuffisants);
  // A user run that keeps the user base in the common folders closes them too when they are its own.
  if (!service) SecuriserDossierDonnees(dossiers->Dossier(BaseDonneesCommunes, NDS_Societe, 0, String()), false);
}

namespace {
TApplicationCommuneGraphique::TCorrectionDroitsDossier& CorrectionDroitsDossier() {
  static TApplicationCommuneGraphique::TCorrectionDroitsDossier correction;
  return correction;
}
}  // namespace

void TApplicationCommuneGraphique::DefinirCorrectionDroitsDossier(TCorrectionDroitsDossier ACorrection) {
  CorrectionDroitsDossier() = std::move(ACorrection);
}

bool TApplicationCommuneGraphique::ProposerCorrectionDroits(const String& ADossier) {
  // Never asked of the journal, whose handler answers yes by itself.
  if (!FMessagesAffiches || SansAffichage() || !CorrectionDroitsDossier()) return false;
  // A skin manager for the question and the correction only: the controller's comes later.
  struct TSkinTemporaire {
    Ref<IInterface> Skin = CreerEtPublier(u"TGestionSkinSV", {GuidsControleur::IGestionSkin});
    ~TSkinTemporaire() {
      if (Skin) Retirer(GuidsControleur::IGestionSkin);
    }
  } skin;
  if (DemanderConfirmation(Format(ApplicationCommuneGraphique_RS_ElevationNecessaire_S.Texte(), {ADossier})) != mrYes)
    return false;
  try {
    CorrectionDroitsDossier()(ADossier);
  } catch (const Exception& e) {
    // Said; the folders checked again decide.
    AfficherErreur(e.Message());
  }
  return true;
}

void TApplicationCommuneGraphique::SurPerteAffichage() {
  TApplicationCommuneKelvane::SurPerteAffichage();
  Ref<IPileGestionMessageSimple> pile;
  if (EssayerObtenirIPileGestionMessageSimple(pile))
    pile->Empiler(Ref<IGestionMessageSimple>(Creer<TGestionMessageJournal>()).get());
}

void TApplicationCommuneGraphique::Finalize() {
  Retirer(IPileGestionMessageSimple::iid);
  RestaurerGestionnaireAssertion();
  TApplicationCommuneKelvane::Finalize();
}

void TApplicationCommuneGraphique::SurErreurService(Ref<IResultat> AResultat) {
  if (AResultat) AfficherMessage(ApplicationCommuneGraphique_RS_ErreurBase.Texte(), AResultat->GetMessage());
}

namespace {
TApplicationCommuneGraphique::TAfficheurMessage gAfficheurMessage = nullptr;
}  // namespace

void TApplicationCommuneGraphique::DefinirAfficheurMessage(TAfficheurMessage AAfficheur) { gAfficheurMessage = AAfficheur; }

void TApplicationCommuneGraphique::AfficherMessage(const String& ATitre, const String& AMessage) {
  if (gAfficheurMessage == nullptr || SansAffichage()) {
    TApplicationCommuneKelvane::AfficherMessage(ATitre, AMessage);
    return;
  }
  Ref<IInformationApplication> information;
  EssayerObtenirIInformationApplication(information);
  gAfficheurMessage(information ? information->GetTitreApplication() : String(), ATitre, AMessage);
}

// ---------------------------------------------------------------------------------------------
// SV level

void TApplicationSV::Initialize() {
  TApplicationCommuneGraphique::Initialize();
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  Ref<IJournauxEvenements> journaux(Creer<TJournaux>(
      ObtenirIDossierSpecial()->Dossier(BaseDonnees(), NDS_Application, OptionDossierCreer, String())));
  Publier({IJournauxEvenements::iid}, journaux.get());
  // The journals are created right after their publication, so that a failure of any later step
  // of the start finds them.
  journaux->CreerJournaux();
  const struct {
    const char16_t* Cle;
    const TResourceString& Nom;
    Integer Identifiant;
  } categories[] = {{u"Application", ApplicationSV_RS_Application, 10},
                    {u"Base", ApplicationSV_RS_Base, 2},
                    {u"Archivage", ApplicationSV_RS_Archivage, 3},
                    {u"Sauvegarde", ApplicationSV_RS_Sauvegarde, 4},
                    {u"Import", ApplicationSV_RS_Import, 7},
                    {u"Export", ApplicationSV_RS_Export, 8},
                    {u"Sécurité", ApplicationSV_RS_Securite, 9}};
  for (const auto& c : categories)
    journaux->DeclarerCategorie(c.Cle, c.Nom.Texte(), c.Nom.Texte(), c.Identifiant, true, 1, 1);
  // A settings file set aside (its defaults in force) or one that could not be saved is an error
  // of the journal and of the standard error.
  DefinirJournalErreursParametres(
      [this](const String& ALigne) { SignalerErreur(ApplicationSV_RS_FichierParametres.Texte(), ALigne); });
  // The layers below the journals (the blacklist, the transport, the store) write through it.
  Ref<IEcritureJournalEvenements> ecriture(Creer<TEcritureJournaux>(journaux));
  Publier({IEcritureJournalEvenements::iid}, ecriture.get());
  if (!SansAffichage()) {
    FBullesAide = Supports<IBullesAide>(TComposantsControleur::Creer(u"THintManager"));
    CreerEtPublier(u"TGestionCacheImages", {GuidsControleur::IGestionCacheImages});
    CreerEtPublier(u"TPimbolt", {GuidsControleur::IPimbolt});
  }
}

void TApplicationSV::LancerApplication() {
  TApplicationCommuneGraphique::LancerApplication();
  ConfigurerBullesAide();
}

void TApplicationSV::ConfigurerBullesAide() {
  if (FBullesAide) FBullesAide->Configurer();
}

void TApplicationSV::JournaliserEchec(const String& AInfos, const String& AMessage) {
  Ref<IJournauxEvenements> journaux;
  if (!EssayerObtenirIJournauxEvenements(journaux)) return;
  try {
    journaux->Ecrire(u"Application", PrioriteErreur(), AInfos, AMessage, 1);
  } catch (const Exception&) {
    // Only the event is lost.
  }
}

void TApplicationSV::SignalerErreur(const String& AInfos, const String& AMessage) {
  JournaliserEchec(AInfos, AMessage);
  JournaliserApplication(Format(u"[%s] %s", {NomGenreMessage(kGenreErreur), AMessage}));
}

void TApplicationSV::SurPerteAffichage() {
  Ref<IJournauxEvenements> journaux;
  if (EssayerObtenirIJournauxEvenements(journaux)) {
    const char* affichage = std::getenv("DISPLAY");
    try {
      journaux->Ecrire(u"Application", PrioriteWarning(), ApplicationSV_RS_AffichagePerdu.Texte(),
                       Format(ApplicationSV_RS_AffichagePerdu_S.Texte(), {Utf8Decode(affichage != nullptr ? affichage : "")}),
                       1);
    } catch (const Exception&) {
      // Only the event is lost.
    }
  }
  TApplicationCommuneGraphique::SurPerteAffichage();
}

void TApplicationSV::Finalize() {
  DefinirJournalErreursParametres(nullptr);
  Retirer(GuidsControleur::IGestionCacheImages);
  Retirer(GuidsControleur::IGestionUtilisateurConnecte);
  Retirer(GuidsControleur::IPimbolt);
  Retirer(IEcritureJournalEvenements::iid);
  Retirer(IJournauxEvenements::iid);
  FBullesAide = nullptr;
  TApplicationCommuneGraphique::Finalize();
}

// ---------------------------------------------------------------------------------------------
// Controller

TApplicationControleur::TApplicationControleur(Ref<IInformationApplication> AInformationApplication,
                                               Ref<IContexteExecution> AContexte)
    : TApplicationSV(std::move(AInformationApplication), std::move(AContexte)) {}

TApplicationControleur::~TApplicationControleur() = default;

void TApplicationControleur::VerifierInstanceUnique() {
  if (FInstance) return;
  const TypeVersion version = ObtenirIInformationApplication()->GetVersion();
  VerifierNombreInstances(!ModeService(), Format(u"Contrôleur SV %s", {IntToStr(version.VersionMajeure())}), 1);
}

String TApplicationControleur::GetNomCommercial() { return ApplicationSV_RS_NomCommercialControleur.Texte(); }

void TApplicationControleur::Initialize() {
  TApplicationSV::Initialize();
  Ref<IInformationApplication> information = ObtenirIInformationApplication();
  Ref<IDossierSpecial> dossiers = ObtenirIDossierSpecial();
  Ref<IListePersistanceParametresApplicatif> liste = ObtenirIListePersistanceParametresApplicatif();
  // a. Service parameters and the service machinery.
  Ref<IParametresServicesNT> parametresNT = CreerParametresServicesNT(information);
  Publier({IParametresServicesNT::iid}, parametresNT.get());
  TSingletonServiceNTKelvane::Demarrer(parametresNT, 0);
  FServiceNTDemarre = true;
  // A second copy stops here, before it opens any file of the first one (its stop reason goes to
  // the service machinery).
  VerifierInstanceUnique();
  // The temporary files that a run killed while writing left in the data folders go, before any
  // file is read.
  for (const String& dossier : {dossiers->Dossier(BaseDonnees(), NDS_Application, 0, String()),
                                dossiers->Dossier(BaseDonneesCommunes, NDS_Application, 0, String()),
                                dossiers->Dossier(BaseDonneesCommunes, NDS_ApplicationCommun, 0, String())})
    SupprimerTemporairesAbandonnes(dossier);
  // b. The application settings file, with its configuration models.
  Ref<IRecuperateurConfiguration> modeles(Creer<TRecuperateurConfiguration>(information, dossiers));
  Ref<IPersistanceParametresApplicatif> parametres = TPersistanceParametresApplicatif::CreerPourExecutable(
      dossiers->Dossier(BaseDonnees(), NDS_Application, OptionDossierCreer, String()), modeles);
  liste->Ajouter(parametres);
  // The fixed key of the named-pipe channels, before any of them opens.
  LireCleFixeServiceCommunication(*parametres);
  // c. Connection settings.
  Ref<IStockageParametresConnexionServeur> connexion(Creer<TStockageParametresConnexionControleur>(parametres));
  Publier({IStockageParametresConnexionServeur::iid}, connexion.get());
  // d. The server: the client/server object with its UDP and TCP communications, on the ports of
  // the connection settings; the full server module publishes IServeur when this build has it.
  FModuleServeur = std::make_unique<TServeurControleur>(parametres, dossiers->GetDossierDonnees());
  Publier({GuidsControleur::IServeur}, FModuleServeur->ServeurPublie());
  // e. The publication facade, through which the administration services act on the server.
  Publier({GuidsControleur::IGestionPublicationControleur}, FModuleServeur->CreerPublication(connexion).get());
  // f. No activation in a user run while the service is installed.
  Publier({GuidsControleur::IControleurServiceNT}, FModuleServeur->CreerGardeServiceNT().get());
  // g. to k.
  CreerEtPublier(u"TGestionSkinSV", {GuidsControleur::IGestionSkin});
  // h. The administration lock after inactivity, its delay in the settings file.
  Ref<TVerrouillageApplicationSV> verrouillage(Creer<TVerrouillageApplicationSV>(parametres));
  Publier({IVerrouillageAdministrationAuthentification::iid},
          static_cast<IVerrouillageAdministrationAuthentification*>(verrouillage.get()));
  Publier({IUtilisateurConnecte::iid}, static_cast<IUtilisateurConnecte*>(verrouillage.get()));
  // i. The messaging profiles, in the settings file.
  Ref<IGestionProfilsMessagerie> profils(Creer<TGestionProfilsMessagerie>(parametres));
  Publier({IGestionProfilsMessagerie::iid}, profils.get());
  CreerEtPublier(u"TParametresServiceWebAdmin", {GuidsControleur::IGestionParametresServiceWebAdmin});
  // The hosting record and the store of the supervisor's password for service runs, which the
  // administration services use.
  CreerEtPublier(u"TInfosHebergement", {GuidsControleur::IInfosHebergement});
  CreerEtPublier(u"TFichierMDPSPRPourServiceNT", {GuidsControleur::IFichierMDPSPRPourServiceNT});
  // The administration journal keeps as many archives as the settings say (section "Journaux",
  // "ArchivesJournalAdmin"; 10 by default).
  Integer archivesJournalAdmin = TAdminServeurJournalEvenement::kArchivesParDefaut;
  {
    DomNode section;
    bool depuisModele = false;
    Integer version = 0;
    if (parametres->ChercherSection(u"Journaux", section, depuisModele, version) && section)
      archivesJournalAdmin = LireEntierNoeud(section, u"ArchivesJournalAdmin", archivesJournalAdmin);
  }
  Ref<IAdminJournalEvenement> journalAdmin(
      Creer<TAdminServeurJournalEvenement>(dossiers->GetDossierDonnees(), nullptr, archivesJournalAdmin));
  Publier({IAdminJournalEvenement::iid}, journalAdmin.get());
  // l. Deferred treatments.
  Ref<IGestionTraitementDiffere> differes(Creer<TGestionTraitementDiffere>());
  Publier({IGestionTraitementDiffere::iid}, differes.get());
  // m. "config.xcfg" of the versioned folder.
  liste->Ajouter(CreerParametresDansDossierSpecial(dossiers, NDS_AppliVersionnee, BaseDonnees(), nullptr));
  // n. The update client (asks before an update stop outside service mode).
  CreerEtPublier(u"TClientSvcMajGraphiquePrincipal",
                 {GuidsControleur::IClientSvcMaj, GuidsControleur::IClientSvcMajPrincipal});
  // o. Error reports, with their settings (the administration tool reads and sets them).
  Ref<IParametresRapportErreur> parametresRapports(Creer<TParametresRapportErreur>(ParametresApplication()));
  Publier({IParametresRapportErreur::iid}, parametresRapports.get());
  Ref<IGestionRapportErreur> rapports(Creer<TGestionRapportErreurAdminServeur>(information, parametresRapports));
  Publier({IGestionRapportErreur::iid}, rapports.get());
  // Their comment window, with the skinned windows.
  CreerEtPublier(u"TSaisieMemoSkin", {ISaisieMemo::iid});
  FDeclencheurErreurEssai = CreerDeclencheurErreurEssai();
}

bool TApplicationControleur::VerifierMiseAJourEnAttente() {
  Ref<IInterface> publie;
  TDictionnaireExtensions* dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  if (dictionnaire == nullptr || !dictionnaire->TryGetNonType(GuidsControleur::IClientSvcMajPrincipal, publie))
    return false;
  Ref<IDemarrageClientSvcMaj> client = Supports<IDemarrageClientSvcMaj>(publie.get());
  return client && client->VerifierMiseAJourAuDemarrage(true);
}

std::array<Integer, 10> TApplicationControleur::NombresClientsConnectes() const {
  return FModuleServeur ? FModuleServeur->NombresClientsConnectes() : std::array<Integer, 10>{};
}

void TApplicationControleur::LancerApplication() {
  TApplicationSV::LancerApplication();
  Ref<IInformationApplication> information = ObtenirIInformationApplication();
  Ref<IDossierSpecial> dossiers = ObtenirIDossierSpecial();
  Ref<IPersistanceParametresApplicatif> parametres = ParametresApplication();
  // 3. Journal.
  ObtenirIJournauxEvenements()->Ecrire(u"Application", ApplicationSV_RS_PrioriteInfo.Texte(),
                                       u"Lancement application", u"Lancement de l'application", 1);
  // The previous run left its mark: it ended without its stop.
  FTemoinExecution = dossiers->GetDossierDonnees() + u"ExecutionEnCours";
  if (PoserTemoinExecution(FTemoinExecution))
    ObtenirIJournauxEvenements()->Ecrire(u"Application", PrioriteErreur(), ApplicationControleur_RS_FinAnormale.Texte(),
                                         ApplicationControleur_RS_FinAnormaleExecutionPrecedente.Texte(), 1);
  if (auto* special = dynamic_cast<TDossierSpecial*>(dossiers.get());
      special != nullptr && !special->DossierCommunRemplace().empty())
    ObtenirIJournauxEvenements()->Ecrire(
        u"Application", PrioriteWarning(), ApplicationControleur_RS_DossierCommunInaccessible.Texte(),
        Format(ApplicationControleur_RS_DossierCommunRemplace_SS.Texte(),
               {special->DossierCommunRemplace(), special->Dossier(BaseDonneesCommunes, NDS_Application, 0, String())}),
        1);
  // 4. One controller per machine (per data root): taken at the start of Initialize already.
  VerifierInstanceUnique();
  // 5. A pending update to install ends the program before anything else opens (the update
  // service starts it again afterwards).
  if (VerifierMiseAJourEnAttente()) {
    if (TApplication* application = TApplication::Instance()) application->Terminate();
    return;
  }
  // 6. The title belongs to the windows.
  // 7. to 9. User base, connected users, confirmation before deactivation.
  Ref<IInterface> base = CreerEtPublier(u"TGestionBaseUtilisateurs", {GuidsControleur::IGestionBaseUtilisateurs,
                                                                      GuidsControleur::IGestionNetBaseUtilisateurs});
  // The live tables, for the server, the connected users and the login manager.
  Ref<IInterface> acces;
  if (base) base->QueryInterface(GuidsControleur::IAccesBaseUtilisateurs, reinterpret_cast<void**>(&acces));
  Publier({GuidsControleur::IAccesBaseUtilisateurs}, acces.get());
  CreerEtPublier(u"TGestionUtilisateurConnecte", {GuidsControleur::IGestionUtilisateurConnecte});
  Ref<IInterface> confirmation = FModuleServeur->CreerConfirmationAvantDesactivation();
  Publier({GuidsControleur::IControleurClientsConnectesAvantDesactivation}, confirmation.get());
  // 10. Main window.
  if (!SansFenetre()) FFichePrincipale = TComposantsControleur::Creer(u"TFormServeurLicences");
  Ref<IFichePrincipaleControleur> fiche = Supports<IFichePrincipaleControleur>(FFichePrincipale.get());
  if (fiche) {
    fiche->AttacherServeur(FModuleServeur->ServeurPublie());
    fiche->Montrer();
  }
  // 11. The broadcast interlocutors 2, 8 and 4, 8 with the services the controller offers.
  FModuleServeur->EnregistrerInterlocuteurs();
  // 12. The user-base file.
  if (base) base->QueryInterface(IDemarrageBaseUtilisateurs::iid, reinterpret_cast<void**>(&FBaseUtilisateurs));
  if (FBaseUtilisateurs) {
    FBaseUtilisateurs->Preparer();
    switch (FBaseUtilisateurs->Ouvrir(true)) {
      case 2:
        // The users were lost: an error, not a piece of information.
        AfficherErreur(Const_BaseUtilisateurs_RS_ReinitialisationDuFichierProfils.Texte(),
                       Const_BaseUtilisateurs_RS_ErreurFichierProfils.Texte());
        break;
      case 1:
      case 4: break;
      default: throw Exception(ApplicationControleur_RS_ProblemeFichierProfils);
    }
  }
  // 13. Login manager.
  CreerEtPublier(u"TGestionnaireLoginServeur", {GuidsControleur::IGestionnaireLoginServeur});
  // 14. TCP event tracer.
  Ref<IInterface> traceur =
      FModuleServeur->CreerTraceur(dossiers->GetDossierDonnees() + u"Journaux/Communication/.log", parametres);
  Publier({GuidsControleur::ITraceurEvenementsTcp}, traceur.get());
  // 15. HTTP console.
  FAdministrationADistance =
      Supports<IDemarrageConsoleHttp>(TComposantsControleur::Creer(u"TAdministrationHttpControleurSV"));
  if (FAdministrationADistance) FAdministrationADistance->Start(false, u"80");
  // The administration pipe of the local administration tool.
  FAdministrationTube =
      CreerEtPublier(u"TGestionAdministrationADistance", {GuidsControleur::IGestionAdministrationADistance});
  // 16. End of start-up: the administration stays locked until someone logs in, and the server
  // goes in service on the ports of its settings.
  // The main window engages the lock and activates the server by its own rules.
  // Publication ports nobody could be told (0 in the settings file: a port the system would pick)
  // are journaled, and the server stays out of service: its activation refuses them.
  IStockageParametresConnexionServeur& stockage = *TSingletonDictionnaireExtensions::GetParTypeInfo<IStockageParametresConnexionServeur>();
  FModuleServeur->LireParametres(stockage);
  const String motifPorts = FModuleServeur->MotifPortsIncorrects();
  Ref<IAdminJournalEvenement> journalAdmin;
  if (!motifPorts.empty() && EssayerObtenirIAdminJournalEvenement(journalAdmin))
    journalAdmin->AjouterEvenement(u"HIST", 2, motifPorts);
  if (fiche) {
    // A TCP port that another program holds is said at once, before the identification and
    // whether or not it is given: on the standard error, in the event journal and in a box. The
    // window then stays out of service until "Activer le contrôleur" (without a window, the
    // activation below fails and ends the start).
    const String portPris = motifPorts.empty() ? FModuleServeur->MotifPortTcpPris() : String();
    if (!portPris.empty()) {
      const String titre = ApplicationControleur_RS_MiseEnServiceImpossible.Texte();
      SignalerErreur(titre, portPris);
      AfficherErreur(portPris, titre);
    }
    fiche->TerminerDemarrage(portPris.empty());
  } else {
    Ref<IVerrouillageAdministrationAuthentification> verrouillage;
    if (EssayerObtenirIVerrouillageAdministrationAuthentification(verrouillage)) verrouillage->SetVerrouille(true);
    FModuleServeur->Activer(stockage);
  }
  // 17. The service runs.
  TSingletonServiceNTKelvane::SetStatutDemarre();
}

void TApplicationControleur::TerminerApplication() {
  if (FServiceNTDemarre) TSingletonServiceNTKelvane::SetStatutArretEnCours(0);
  // A stop while in service (asked by the system) ends the service in the history as the window's
  // button does.
  Ref<IAdminJournalEvenement> journalAdmin;
  if (FModuleServeur && FModuleServeur->Desactiver() && EssayerObtenirIAdminJournalEvenement(journalAdmin))
    journalAdmin->AjouterEvenement(u"HIST", 0, ApplicationControleur_RS_ArretMiseEnService.Texte());
  // The administration pipe closes before the user base its services reach.
  if (FAdministrationTube) {
    Retirer(GuidsControleur::IGestionAdministrationADistance);
    FAdministrationTube = nullptr;
  }
  // The user base closes its file and frees its tables.
  if (FBaseUtilisateurs) {
    FBaseUtilisateurs->Liberer();
    FBaseUtilisateurs = nullptr;
  }
  if (FAdministrationADistance) {
    FAdministrationADistance->Stop();
    FAdministrationADistance = nullptr;
  }
  FFichePrincipale = nullptr;
  ViderInterlocuteurs();
  Ref<IJournauxEvenements> journaux;
  if (EssayerObtenirIJournauxEvenements(journaux))
    journaux->Ecrire(u"Application", ApplicationSV_RS_PrioriteInfo.Texte(), u"Arrêt application",
                     u"Arrêt de l'application", 1);
  if (!FTemoinExecution.empty()) RetirerTemoinExecution(FTemoinExecution);
  TApplicationSV::TerminerApplication();
}

void TApplicationControleur::Finalize() {
  FDeclencheurErreurEssai.reset();
  for (const TGUID& guid : {ISaisieMemo::iid, IGestionRapportErreur::iid, IParametresRapportErreur::iid, GuidsControleur::IClientSvcMaj, IGestionTraitementDiffere::iid,
                            IAdminJournalEvenement::iid, GuidsControleur::IFichierMDPSPRPourServiceNT,
                            GuidsControleur::IInfosHebergement, GuidsControleur::IGestionParametresServiceWebAdmin,
                            IGestionProfilsMessagerie::iid, GuidsControleur::IGestionSkin,
                            GuidsControleur::ITraceurEvenementsTcp, GuidsControleur::IControleurServiceNT,
                            GuidsControleur::IControleurClientsConnectesAvantDesactivation,
                            GuidsControleur::IGestionnaireLoginServeur, GuidsControleur::IGestionUtilisateurConnecte,
                            GuidsControleur::IAccesBaseUtilisateurs, GuidsControleur::IGestionBaseUtilisateurs,
                            GuidsControleur::IGestionNetBaseUtilisateurs,
                            GuidsControleur::IGestionPublicationControleur, GuidsControleur::IServeur})
    Retirer(guid);
  FModuleServeur.reset();
  for (const TGUID& guid :
       {IStockageParametresConnexionServeur::iid, IVerrouillageAdministrationAuthentification::iid,
        IUtilisateurConnecte::iid, GuidsControleur::IPersistanceParametresApplicatif})
    Retirer(guid);
  if (FServiceNTDemarre) TSingletonServiceNTKelvane::ResetParametresServiceNT();
  Retirer(IParametresServicesNT::iid);
  TApplicationSV::Finalize();
}
