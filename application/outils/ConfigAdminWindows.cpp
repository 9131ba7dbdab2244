/*
 * Applies an administration request to the machine and carries out the service commands given
 * afterwards. AppliquerParametres takes a request in a fixed order: check, folder rights, URL
 * reservation, proxy, service action, pages. Its own messages wait in FMessage, and Executer shows
 * the one kept before the pages open, while the service methods show theirs at once through
 * FAfficher. ChangerEtatService is where starts and stops meet, whether they come from a request
 * or from CommandeService. FServices is a snapshot that Actualiser renews after a change.
 */
#include "application/outils/ConfigAdminWindows.h"

#include <optional>

#include "application/outils/AdminConfigHttp.h"
#include "application/outils/Administrateur.h"
#include "application/outils/CompteService.h"
#include "application/outils/DroitsDossier.h"
#include "application/outils/JournalActionsServices.h"
#include "application/outils/VerificationRequete.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(FrameConfigAdminWindows_RS_EchecModifDroits_SDS,
               u"Échec de la modification des droits sur le dossier \"%0:s\" (0x%1:.8x) : %2:s");
RESOURCESTRING(FrameConfigAdminWindows_RS_DroitsModifies_S,
               u"Les droits sur le dossier \"%0:s\" ont été modifiés avec succès");
RESOURCESTRING(FrameConfigAdminWindows_RS_AdminPourModifierParams,
               u"Il faut être administrateur Windows pour modifier ces paramètres.");
RESOURCESTRING(FrameConfigAdminWindows_RS_LectureSeule,
               u"Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les consulter.");
RESOURCESTRING(FrameConfigAdminWindows_RS_PrefixeReserve_S, u"Le préfixe d'URL %s est maintenant réservé");
RESOURCESTRING(FrameConfigAdminWindows_RS_AdminPourReservations,
               u"Il faut être administrateur Windows pour modifier les réservations d'URL.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ProxyNonEnregistre,
               u"Il faut être administrateur Windows pour que les paramètres de proxy HTTP soient enregistrés "
               u"définitivement.\r\nLes paramètres s'appliquent toutefois jusqu'à la fermeture de l'application.");
RESOURCESTRING(FrameConfigAdminWindows_RS_AucuneReservation, u"Aucun préfixe d'URL n'est réservé.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ProxyIndisponible,
               u"Le proxy HTTP de la machine n'est pas géré par cet outil sur ce système : les paramètres de proxy "
               u"s'appliquent jusqu'à la fermeture de l'application.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ServiceInstalle_S,
               u"Le service Windows %s a bien été installé. Vous pouvez le démarrer.");
RESOURCESTRING(FrameConfigAdminWindows_RS_CreationService_SS, u"Création du service Windows %s de %s");
RESOURCESTRING(FrameConfigAdminWindows_RS_CreationRefusee,
               u"le service n'a pas pu être déclaré (nom, programme ou paramètres refusés, ou service déjà déclaré)");
RESOURCESTRING(FrameConfigAdminWindows_RS_ServiceDesinstalle_S, u"Le service Windows %s a bien été désinstallé.");
RESOURCESTRING(FrameConfigAdminWindows_RS_RenouvelerOperation, u"Veuillez renouveler l'opération plus tard.");
RESOURCESTRING(FrameConfigAdminWindows_RS_OperationTarde_S,
               u"L'opération sur le service %s tarde à être effectuée.\r\nPeut-être s'agit-il d'un message bloquant "
               u"sur le service dans l'attente d'une réponse ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_MiseAJour_S,
               u"L'application associée au service %s est en cours de mise à jour.\r\n\r\nVeuillez patienter");
RESOURCESTRING(FrameConfigAdminWindows_RS_TropInstances,
               u"Le nombre maximum d'instances de cette application est atteint sur ce poste");
RESOURCESTRING(FrameConfigAdminWindows_RS_MemeLigneCommande,
               u"Impossible de lancer 2 serveurs avec la même ligne de commande.");
RESOURCESTRING(FrameConfigAdminWindows_RS_OperationEchouee_S,
               u"L'opération sur le service %s n'a pas pu être effectuée !");
RESOURCESTRING(FrameConfigAdminWindows_RS_ConfirmerDemarrage_S, u"Voulez-vous vraiment démarrer le service %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_ConfirmerArret_S, u"Voulez-vous vraiment arrêter le service %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_ConfirmerSuppression_S, u"Voulez-vous vraiment supprimer le service %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_TitreGestionServices, u"Gestion des services Windows");

namespace {
// The machine's URL reservations, sorted, each with its access list in words.
String TexteReservations() {
  // A failed reading becomes the text itself: AppliquerParametres calls this after its try block,
  // where an exception would leave the method before the pages are settled.
  try {
    TAdminConfigHttp config;
    std::vector<TypeReservationUrl> reservations = config.ListerReservationsUrl();
    if (reservations.empty()) return FrameConfigAdminWindows_RS_AucuneReservation;
    TAdminConfigHttp::TrierListeReservationsUrl(reservations);
    String texte;
    for (const TypeReservationUrl& r : reservations) {
      if (!texte.empty()) texte += u"\r\n\r\n";
      texte += r.PrefixeUrl + u"\r\n" + TAdminConfigHttp::SddlEnClair(r.Sddl, false);
    }
    return texte;
  } catch (const Exception& e) {
    return e.Message();
  }
}

// Creates the folder and gives every local account full control; the failure's message, or empty.
String DonnerDroits(const String& ADossier) {
  // Both calls return a system error number, 0 on success; the rights are not touched when the
  // folder could not be created.
  int erreur = CreerDossierAdministration(ADossier);
  if (erreur == 0) erreur = DonnerControleTotalUtilisateursDossier(ADossier, true);
  if (erreur == 0) return String();
  return Format(FrameConfigAdminWindows_RS_EchecModifDroits_SDS.Texte(), {ADossier, erreur, SysErrorMessage(erreur)});
}
}  // namespace

// The rights are read once, here; the methods below rely on FAdministrateur and do not ask again.
TConfigAdminWindows::TConfigAdminWindows(TAfficher AAfficher, TConfirmer AConfirmer)
    : FAfficher(std::move(AAfficher)), FConfirmer(std::move(AConfirmer)), FAdministrateur(EstAdministrateurWindows()) {}

// Keeps the first message until it is taken and drops the later ones. When the proxy notice is set
// while a request is applied, the read-only notice that ends AppliquerParametres is therefore not
// shown.
void TConfigAdminWindows::DiffererMessage(const String& ATexte, Byte AGenre) {
  if (!FMessage) FMessage = TMessageConfigAdmin{ATexte, AGenre};
}

std::optional<TMessageConfigAdmin> TConfigAdminWindows::PrendreMessageEnAttente() {
  // Moving from an optional leaves it holding a value, so the reset is what empties FMessage and
  // lets the next request set its own.
  std::optional<TMessageConfigAdmin> message = std::move(FMessage);
  FMessage.reset();
  return message;
}

void TConfigAdminWindows::Executer(const TypeParamConfigAdminWindows& AParam, const std::function<void()>& APages) {
  const bool pages = AppliquerParametres(AParam);
  if (auto message = PrendreMessageEnAttente()) FAfficher(*message);
  if (pages && APages) APages();
}

// Returns whether pages remain to be shown. A failure in one step is turned into the waiting
// message and ends the steps that follow it, but not the choice of pages. What earlier steps did
// stays done.
bool TConfigAdminWindows::AppliquerParametres(const TypeParamConfigAdminWindows& AParam) {
  // A refused request applies nothing and shows no page.
  try {
    VerifierParamConfigAdminWindows(AParam);
  } catch (const Exception& e) {
    FParam = TypeParamConfigAdminWindows();
    DiffererMessage(e.Message(), KGenreErreur);
    return false;
  }
  FParam = AParam;
  try {
    if (!FParam.DossierConfig.empty() && FAdministrateur) {
      // Raised to reach the handler below: the reservation, the proxy and the service action are
      // then skipped.
      if (const String erreur = DonnerDroits(FParam.DossierConfig); !erreur.empty()) throw Exception(erreur);
      DiffererMessage(Format(FrameConfigAdminWindows_RS_DroitsModifies_S.Texte(), {FParam.DossierConfig}),
                      KGenreInformation);
    }
    // With FPagesHttp, the reservation and the proxy both go through it; without it, the
    // reservation is made here and the proxy is answered by a message.
    if (FPagesHttp != nullptr) {
      AppliquerPagesHttp();
    } else if (!FParam.UrlAReserver.empty()) {
      if (!FAdministrateur) {
        FParam.Affichages |= BitAffichage(cawServeurHttp);
        throw Exception(FrameConfigAdminWindows_RS_AdminPourModifierParams);
      }
      TAdminConfigHttp config;
      try {
        config.CreerReservation({FParam.UrlAReserver, SddlNouvelleReservation(), {}});
      } catch (const Exception&) {
        // The reservations are shown with the error.
        FParam.Affichages |= BitAffichage(cawServeurHttp);
        throw;
      }
      // An HTTPS prefix is served only with a valid certificate bound to its port.
      const TypePrefixeUrlDecompose prefixe = TypePrefixeUrlDecompose::Decomposer(FParam.UrlAReserver);
      // Checked once the prefix is reserved: when this raises, the reservation stays and the
      // message tells why the check failed.
      if (prefixe.Https) config.VerifierLiaisonsCertificatsAveclePort(prefixe.Port);
    }
    if (FPagesHttp == nullptr && FParam.InfoProxyHttp.GenreConfig != 0)
      DiffererMessage(FrameConfigAdminWindows_RS_ProxyIndisponible, KGenreInformation);
    if (FAdministrateur && FParam.ServiceWindows.Action != GASW_Aucune)
      ExecuterActionServiceWindows(FParam.ServiceWindows, FParam.ModeSilencieux);
  } catch (const Exception& e) {
    DiffererMessage(e.Message(), KGenreErreur);
  }
  if (FPagesHttp != nullptr) {
    // Pages that cannot read the machine's reservations are not shown.
    if ((FParam.Affichages & BitAffichage(cawServeurHttp)) && !FPagesHttp->ConfigurationHttpAccessible()) {
      DiffererMessage(FrameConfigAdminWindows_RS_AdminPourReservations, KGenreInformation);
      // The cast brings the complement back to a Byte. With 0x02 as the bit, 0x03 becomes 0x01:
      // the other pages stay asked for.
      FParam.Affichages &= static_cast<Byte>(~BitAffichage(cawServeurHttp));
    }
  } else if (FParam.Affichages & BitAffichage(cawServeurHttp)) {
    // The reservations page: the machine's reservations in their order, their access lists in words.
    DiffererMessage(TexteReservations(), KGenreInformation);
    // Without FPagesHttp there is no page to open for this bit, so it is cleared; if it was the
    // last one, the method returns false and no page opens.
    FParam.Affichages &= static_cast<Byte>(~BitAffichage(cawServeurHttp));
  }
  // Uses what is left of Affichages, hence after the bits above are cleared: no read-only notice
  // when there is no page to read.
  if (!FAdministrateur && FParam.Affichages != 0) DiffererMessage(FrameConfigAdminWindows_RS_LectureSeule, KGenreInformation);
  Actualiser();
  return FParam.Affichages != 0;
}

// Runs inside the try of AppliquerParametres, which turns what it raises into the waiting message.
// A failed reservation leaves before the proxy is looked at.
void TConfigAdminWindows::AppliquerPagesHttp() {
  if (!FParam.UrlAReserver.empty()) {
    // Two refusals: the configuration cannot even be read, or it can be read but not changed.
    if (!FPagesHttp->ConfigurationHttpAccessible()) throw Exception(FrameConfigAdminWindows_RS_AdminPourModifierParams);
    if (!FAdministrateur) throw Exception(FrameConfigAdminWindows_RS_LectureSeule);
    try {
      FPagesHttp->ReserverPrefixe(FParam.UrlAReserver);
    } catch (const Exception&) {
      // The reservations are shown with the failure.
      FParam.Affichages |= BitAffichage(cawServeurHttp);
      throw;
    }
    DiffererMessage(Format(FrameConfigAdminWindows_RS_PrefixeReserve_S.Texte(), {FParam.UrlAReserver}), KGenreInformation);
  }
  if (FParam.InfoProxyHttp.GenreConfig != 0) {
    if (FAdministrateur) {
      FPagesHttp->EcrireProxyParDefaut(FParam.InfoProxyHttp);
    } else {
      DiffererMessage(FrameConfigAdminWindows_RS_ProxyNonEnregistre, KGenreInformation);
    }
  }
}

// The whole list is replaced, so pointers and references into FServices do not outlive this call.
void TConfigAdminWindows::Actualiser() { FServices = TServiceControlManager::ListerServicesKelvane(String(), String()); }

namespace {
// The text followed by a reason, when there is one.
String AvecRaison(const String& ATexte, const String& ARaison) {
  return ARaison.empty() ? ATexte : ATexte + u"\r\n\r\n" + ARaison;
}
// The text followed by the reason of the last failed systemctl order, when there is one.
String AvecRaisonEchec(const String& ATexte) { return AvecRaison(ATexte, TServiceControlManager::PrendreRaisonEchec()); }
}  // namespace

bool TConfigAdminWindows::ExecuterActionServiceWindows(const TypeParamGestionServiceWindows& AService,
                                                      bool ASilencieux) {
  // Only the failures of this action are told.
  TServiceControlManager::PrendreRaisonEchec();
  bool ok = false;
  String texte;
  // The reason of a failed creation, taken for the journal and shown with the failure.
  std::optional<String> raisonCreation;
  switch (AService.Action) {
    case GASW_Creation:
    case GASW_CreationDemarrage: {
      // Run under the service's account, as the hosted installation installs it. A creation that
      // fails undoes what it made: the machine is left as it was.
      TPreparationService preparation;
      String raison;
      try {
        // PreparerUniteServiceControleur is an argument, so it runs before the service is
        // declared. When it raises, nothing is declared and preparation is still empty, which
        // leaves the undoing below with nothing to do.
        ok = TServiceControlManager::InstallerServiceNT(AService.Identifiant, AService.Titre, AService.Description,
                                                        AService.Executable, AService.LigneDeCommande,
                                                        AService.Groupe, AService.Dependances,
                                                        PreparerUniteServiceControleur(&preparation));
        if (!ok) raisonCreation = TServiceControlManager::PrendreRaisonEchec();
        raison = raisonCreation.value_or(String());
      } catch (const Exception& e) {
        if (!ASilencieux) FAfficher({e.Message(), KGenreErreur});
        raison = e.Message();
        ok = false;
      }
      if (!ok) DefairePreparationService(preparation);
      const String action = Format(FrameConfigAdminWindows_RS_CreationService_SS.Texte(), {AService.Identifiant, AService.Executable});
      // The journal tells the creation alone, before any start; a failure without a reason gets
      // the general refusal text.
      JournaliserActionService(ok, ok ? action
                                      : action + u" : " + (raison.empty() ? FrameConfigAdminWindows_RS_CreationRefusee.Texte() : raison));
      // From here ok is the result of the start. The service is declared, so its account and
      // folders are kept even when the start fails.
      if (ok && AService.Action == GASW_CreationDemarrage) ok = ChangerEtatService(AService.Identifiant, 4);
      texte = Format(FrameConfigAdminWindows_RS_ServiceInstalle_S.Texte(), {AService.NomApplication});
      break;
    }
    case GASW_Suppression:
      ok = TServiceControlManager::DesinstallerServiceNT(AService.Identifiant);
      texte = Format(FrameConfigAdminWindows_RS_ServiceDesinstalle_S.Texte(), {AService.NomApplication});
      break;
    case GASW_SuppressionServicesWindowsKelvane:
      // The text to show comes back in texte; ok is true whatever was removed, and an empty text
      // shows nothing.
      TServiceControlManager::DesinstallerServicesKelvane(AService.CritereTitre, texte);
      ok = true;
      break;
    case GASW_Demarrage:
      ok = ChangerEtatService(AService.Identifiant, 4);
      break;
    case GASW_Arret:
      ok = ChangerEtatService(AService.Identifiant, 1);
      break;
    default:
      break;
  }
  if (!ASilencieux) {
    if (ok && !texte.empty()) {
      FAfficher({texte, KGenreInformation});
    } else if (!ok) {
      // raisonCreation, when set, holds the reason already taken above, which is not to be asked
      // for a second time.
      FAfficher({raisonCreation ? AvecRaison(FrameConfigAdminWindows_RS_RenouvelerOperation, *raisonCreation)
                                : AvecRaisonEchec(FrameConfigAdminWindows_RS_RenouvelerOperation),
                 KGenreInformation});
    }
  }
  Actualiser();
  return ok;
}

namespace {
// Start, stop or delete, with the message of a failure.
bool ChangerEtatAvecMessages(const TypeInfosServiceNT& AInfos, Cardinal ANouvelEtat,
                             const TConfigAdminWindows::TAfficher& AAfficher) {
  // ChangerEtatServiceNT gets both as variables: after a failure, etat is read as the state the
  // service is in and code as the cause.
  Cardinal etat = ANouvelEtat, code = 0;
  if (TServiceControlManager::ChangerEtatServiceNT(AInfos.Ident, etat, code)) return true;
  // The codes 1000 to 1002 have a meaning for a start alone; with another state asked they fall to
  // the last case, which adds systemctl's reason.
  String texte;
  // Tested first: in these states the service is still between two others, so the operation is
  // told as slow rather than failed, whatever was asked.
  if (etat == 2 || etat == 3 || etat == 5 || etat == 6) {
    texte = Format(FrameConfigAdminWindows_RS_OperationTarde_S.Texte(), {AInfos.Titre});
  } else if (ANouvelEtat == 4 && code == 1000) {
    texte = Format(FrameConfigAdminWindows_RS_MiseAJour_S.Texte(), {AInfos.Titre});
  } else if (ANouvelEtat == 4 && code == 1001) {
    texte = FrameConfigAdminWindows_RS_TropInstances;
  } else if (ANouvelEtat == 4 && code == 1002) {
    texte = FrameConfigAdminWindows_RS_MemeLigneCommande;
  } else {
    texte = AvecRaisonEchec(Format(FrameConfigAdminWindows_RS_OperationEchouee_S.Texte(), {AInfos.Titre}));
  }
  AAfficher({texte, KGenreInformation});
  return false;
}
}  // namespace

// AIdent is taken by value, since a caller may pass the Ident of an entry of FServices, which
// Actualiser replaces before the search below.
bool TConfigAdminWindows::ChangerEtatService(String AIdent, Cardinal ANouvelEtat) {
  if (!FAdministrateur) return false;
  TServiceControlManager::PrendreRaisonEchec();
  Actualiser();
  const TypeInfosServiceNT* infos = nullptr;
  for (const TypeInfosServiceNT& s : FServices)
    if (s.Ident == AIdent) infos = &s;
  // A service outside the suite's list is still reachable by a request naming it.
  TypeInfosServiceNT horsListe;
  if (infos == nullptr) {
    if (!TServiceControlManager::ServiceNTEstInstalle(AIdent)) {
      FAfficher({Format(FrameConfigAdminWindows_RS_OperationEchouee_S.Texte(), {AIdent}), KGenreInformation});
      return false;
    }
    horsListe.Ident = horsListe.Titre = AIdent;
    infos = &horsListe;
  }
  // Copied because infos may point into FServices and the display function is called before this
  // method ends: a refresh from there would destroy the entry.
  const TypeInfosServiceNT copie = *infos;
  const bool ok = ChangerEtatAvecMessages(copie, ANouvelEtat, FAfficher);
  Actualiser();
  return ok;
}

// Handles a command on the list shown: it uses the state last read, asks for confirmation, then
// hands over to ChangerEtatService. A service outside the list is refused, unlike there.
bool TConfigAdminWindows::CommandeService(String AIdent, Cardinal ANouvelEtat) {
  if (!FAdministrateur) return false;
  const TypeInfosServiceNT* infos = nullptr;
  for (const TypeInfosServiceNT& s : FServices)
    if (s.Ident == AIdent) infos = &s;
  if (infos == nullptr) return false;
  const bool arrete = infos->Etat == 1 || infos->Etat == 7;
  const TResourceString* question = nullptr;
  // The question doubles as the permission: a start or a deletion (0) needs a stopped service, a
  // stop needs state 4. Asking to start a service in state 4 leaves question null, and the method
  // returns without asking.
  if (ANouvelEtat == 4 && arrete) question = &FrameConfigAdminWindows_RS_ConfirmerDemarrage_S;
  if (ANouvelEtat == 0 && arrete) question = &FrameConfigAdminWindows_RS_ConfirmerSuppression_S;
  if (ANouvelEtat == 1 && infos->Etat == 4) question = &FrameConfigAdminWindows_RS_ConfirmerArret_S;
  if (question == nullptr || !FConfirmer(Format(question->Texte(), {infos->Titre}))) return false;
  return ChangerEtatService(AIdent, ANouvelEtat);
}

bool TConfigAdminWindows::ModifierDroitsDossier(const String& ADossier) {
  if (!FAdministrateur) {
    FAfficher({FrameConfigAdminWindows_RS_AdminPourModifierParams, KGenreErreur});
    return false;
  }
  if (const String erreur = DonnerDroits(ADossier); !erreur.empty()) {
    FAfficher({erreur, KGenreErreur});
    return false;
  }
  FAfficher({Format(FrameConfigAdminWindows_RS_DroitsModifies_S.Texte(), {ADossier}), KGenreInformation});
  return true;
}

// Builds the request that has AppliquerParametres act on the service described by AParametres; the
// fields not set here keep their defaults. The title goes in twice: NomApplication appears in the
// success messages, Titre is what the service is declared with.
TypeParamConfigAdminWindows RequeteServiceControleur(TypeGenreActionServiceWindows AAction,
                                                     Ref<IParametresServicesNT> AParametres) {
  TypeParamConfigAdminWindows p;
  p.Titre = FrameConfigAdminWindows_RS_TitreGestionServices;
  TypeParamGestionServiceWindows& s = p.ServiceWindows;
  s.Action = AAction;
  s.NomApplication = AParametres->Titre();
  s.Identifiant = AParametres->Identifiant();
  s.Titre = AParametres->Titre();
  s.Description = AParametres->Description();
  s.Executable = AParametres->Executable();
  s.LigneDeCommande = AParametres->LigneDeCommande();
  s.Groupe = AParametres->Groupe();
  s.Dependances = AParametres->Dependances();
  return p;
}
