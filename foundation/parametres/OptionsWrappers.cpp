/*
 * Gives the fields of two global option records their labels and, for some, the SENSIBLE marker,
 * then fills both records from their files at start-up. Only the outer record of each set carries
 * a set name; the nested ones pass nullptr. ChargerFichiersOptions names a wrapper class, an
 * instance is created for it, and its constructor ties the global record to the declaration tables
 * before the file is applied. The instance is then freed, but the values stay, because they were
 * copied into a static record and not into the wrapper. Code that reads an option before that call
 * sees the compiled default.
 */
#include "foundation/parametres/OptionsWrappers.h"

#include "foundation/parametres/DeclOption.h"

// One record serves the whole process, handed out by mutable reference: the wrapper's constructor
// receives this same object, so a value applied from the file is what later callers read.
// Returning a copy would cut that link.
TypeOptionsCommunProduits& OptionsCommunProduits() {
  // A function-local static is built on the first call, so the record can be used even from
  // another file's static initialisation. C++ guards that construction only; the fields have no
  // lock afterwards, which is why loading belongs at start-up.
  static TypeOptionsCommunProduits options;
  return options;
}

// ---------------------------------------------------------------------------------------------
// "Options Librairies"


DECLARE_OPTIONS(TypeOptionsLibrairies, u"Options Librairies", (Debug, u"Mode debug (menus et informations détaillées)"))
DECLARE_OPTIONS(TypeOptionsLibrairies::TypeTrace, nullptr, (Actif, u"Traces actives"))
DECLARE_OPTIONS(TypeOptionsLibrairies::TypeXi, nullptr, (DebugXi, u"Débogage des tables"),
                (DecalageNumeros, u"Décalage des numéros d'articles des tables"),
                (VerifXiModifie, u"Vérification des modifications non validées"),
                (VerifIndexes, u"Vérification des index"),
                (IgnoreCheckCurrent, u"Ignorer l'interdiction d'utiliser l'article courant"))
DECLARE_OPTIONS(TypeOptionsLibrairies::TypeAssertions, nullptr,
                (Asm_Int_3, u"Comportement sur une assertion en échec (standard, point d'arrêt, dialogue)"))
DECLARE_OPTIONS(TypeOptionsLibrairies::TypeNetBase, nullptr, (AffichageTrace, u"Compte rendu des lectures et écritures de la base"),
                (VerificationPostLecture, u"Vérification après lecture"),
                (BoiteCheckTransactionClient, u"Boîte quand un client crée une transaction hors simulation"),
                (NouvelleBaseCommeExemple, u"Une nouvelle base est une base exemple", SENSIBLE))
DECLARE_OPTIONS(TypeOptionsLibrairies::TypeDatabase, nullptr,
                (CoutVerificateurs, u"Journaliser la durée des vérificateurs les plus coûteux"))
DECLARE_OPTIONS(TypeOptionsLibrairies::TypeResultatBase, nullptr, (Tracer, u"Journaliser chaque résultat de base levé"),
                (TracerPileAppel, u"Journaliser aussi la pile d'appels"),
                (ProfondeurPileAppels, u"Profondeur de la pile d'appels (-1 : toute la pile)"))
DECLARE_OPTIONS(TypeOptionsLibrairies::TypeServeurHttp, nullptr, (TracesThreadEcoute, u"Traces du thread d'écoute HTTP"),
                (ActiverKeepAlive, u"Keep-alive HTTP"))
DECLARE_OPTIONS(TypeOptionsLibrairies::TypeReseau, nullptr, (TaillePaquetsFlux, u"Taille des paquets d'envoi des flux (Kio)"),
                (TraceChargementBase, u"Trace des durées de transfert des flux"),
                (TraceEvenementsCommunication, u"Trace des événements réseau"))
DECLARE_OPTIONS(TypeOptionsLibrairies::TypeGestionTransfertFlux, nullptr,
                (CalculEmpreinteFluxComplet, u"Empreinte du flux complet côté serveur"),
                (TraceCalculFluxMinimal, u"Trace de la construction du flux minimal"))
DECLARE_OPTIONS(TypeOptionsLibrairies::TypeGuiKelvane, nullptr,
                (DelaiEditabiliteDoubleClicMultilignes, u"Délai d'édition des cellules à éléments multilignes"))
DECLARE_OPTIONS(TypeOptionsLibrairies::TypeLancementADistance, nullptr,
                (PauseAvantLancementCopieLocale, u"Pause avant le lancement de la copie locale"),
                (Simuler, u"Simuler un lancement à distance", SENSIBLE))

TOptionsWrapperLibrairies::TOptionsWrapperLibrairies() : TOptionsWrapperRTTI(OptionsLibrairies()) {}

// ---------------------------------------------------------------------------------------------
// "Options CommunProduits"

using TOCP = TypeOptionsCommunProduits;

// The set name becomes part of the option file's name: for an executable called serveur it gives
// "Options CommunProduits_serveur_POD.xml", so changing the text here leaves existing files
// unread. SENSIBLE is set on the options that relax password checks, let a server run outside
// service mode or redirect an export. A new option of that kind needs the marker too, since
// without it a file could change the value whoever owns that file.
DECLARE_OPTIONS(TOCP, u"Options CommunProduits", (Debug, u"Mode debug"),
                (AutoriserLancementServeurSansServiceNT,
                 u"Autoriser un serveur sans interface hors du mode service", SENSIBLE),
                (Autoriser_MdpSPR_Vide, u"Autoriser un mot de passe SPR vide", SENSIBLE),
                (Autoriser_MotDePasseAdminVide, u"Pas de contrôle de longueur du mot de passe administrateur", SENSIBLE),
                (VerifRegistreMenuKelvane, u"Vérifier le registre avant d'afficher le menu KELVANE"),
                (ActiverMaileva, u"Fonctions de courrier postal Maileva"),
                (UrlExportAutoHebergement, u"Adresse de test de l'export automatique vers un hébergement", SENSIBLE),
                (BackupAutoActif, u"Sauvegarde automatique conservée à côté de la base"))
DECLARE_OPTIONS(TOCP::TypeTraceTacheAuto, nullptr, (CompactageBase, u"Traces de la tâche de compactage"),
                (NiveauArchivageBase, u"Niveau de trace de l'archivage (1 normal, 2 détaillé)"),
                (NiveauSauvegardeBase, u"Niveau de trace de la sauvegarde (1 normal, 2 détaillé)"))
DECLARE_OPTIONS(TOCP::TypeUrlTest, nullptr, (UrlTestActive, u"Adresse de test active", SENSIBLE),
                (UrlTest, u"Adresse de test", SENSIBLE))
DECLARE_OPTIONS(TOCP::TypeUrlActive, nullptr, (UrlActive, u"Adresse de test active", SENSIBLE),
                (Url, u"Adresse de test", SENSIBLE))
DECLARE_OPTIONS(TOCP::TypeSMS, nullptr, (Envoyer, u"Les SMS sont réellement envoyés", SENSIBLE),
                (TracerEnvoi, u"Tracer la requête envoyée"), (TracerReponse, u"Tracer la réponse"),
                (ModeTest, u"Utiliser le serveur SMS de test", SENSIBLE),
                (NomServeurTest, u"Nom du serveur SMS de test", SENSIBLE),
                (PortServeurTest, u"Port du serveur SMS de test", SENSIBLE),
                (VersionGestionnaireSMS, u"Version du gestionnaire de SMS (0 : par défaut)"),
                (NbSMSEnvoyesParPaquet, u"SMS par paquet d'envoi"),
                (NbSMSIDEnvoyesParPaquet, u"Identifiants de SMS par paquet de mise à jour d'état"),
                (AdresseServeur, u"Adresse du serveur de SMS", SENSIBLE))
DECLARE_OPTIONS(TOCP::TypeNotifiantReseau, nullptr, (Seuil, u"Seuil de déclenchement de l'envoi des notifications"),
                (NbNotifications, u"Notifications simultanées"))
DECLARE_OPTIONS(TOCP::TypeServeurHttp, nullptr, (TracesThreadEcoute, u"Traces du thread d'écoute HTTP"),
                (SddlListeReservationsUrl, u"Afficher le texte SDDL dans la liste des réservations d'URL"))
DECLARE_OPTIONS(TOCP::TypeSauvegardeServeur, nullptr,
                (ChangementInterdit, u"Paramètres de sauvegarde et d'archivage réécrits tels que lus"),
                (EnMinutes, u"Fréquence de sauvegarde en minutes"))

TOptionsWrapperCommunProduits::TOptionsWrapperCommunProduits() : TOptionsWrapperRTTI(OptionsCommunProduits()) {}

// Each call creates, applies and frees its set before the next one begins, so the two wrappers do
// not exist together. Nothing is caught here: an exception that leaves the first call also skips
// the second and reaches the caller.
void ChargerFichiersOptions() {
  // The template argument only supplies W::StaticClass(); the object itself is made from that
  // class through its virtual constructor, which is why the wrapper has a constructor without
  // arguments. This set goes first, so the library options are already in place while the second
  // file is handled.
  TOptionsWrapper::ChargerDepuisFichier<TOptionsWrapperLibrairies>();
  // The second set has its own file and its own record, so a missing file for one set does not
  // affect the values of the other.
  TOptionsWrapper::ChargerDepuisFichier<TOptionsWrapperCommunProduits>();
}
