/*
 * Builds the controller's network server with everything attached to it, then reacts to two things
 * the network reports. Construction sets the identity and default ports, attaches the guard and
 * the security parameters, reads the stored connection settings and subscribes to client changes
 * last. Afterwards, another controller detected over UDP stops this server, and the removal of a
 * client that was a launched server calls the matching stop callback with its article number. The
 * destructor undoes the subscription and the publication before it frees the server.
 */
#include "comm/moduleserveur/ModuleServeurControleurSV.h"

#include "application/messages/MessagesSimples.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "comm/securite/ControleurBlacklistageAvantActivation.h"
#include "comm/securite/LimitationDemandeDePresence.h"
#include "comm/securite/ParametreSecuriteClientServeur.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"

RESOURCESTRING(Module_ServeurControleurSV_RS_FormatErreurAutreControleur,
               u"Impossible d'activer ce contrôleur : détection d'un autre Contrôleur SOLVARA à l'adresse %s avec le "
               u"même port d'écoute (%s) !");

namespace {

// Finds the article by its Ident and tells whether its state is launched or in service. ANumero is
// written before the state is known, so it means something only when the result is true. A missing
// table, an Ident of 0, an unknown Ident or a failed read all give false.
template <class R, class Xi>
bool Lance(Xi* ATable, Cardinal AIdent, Cardinal& ANumero) {
  R article{};
  if (ATable == nullptr || AIdent == 0) return false;
  ANumero = ATable->NumeroParIdent(AIdent);
  if (ANumero == 0 || !ATable->Lire(ANumero, article)) return false;
  return article.Etat == ES_Lance || article.Etat == ES_EnService;
}

}  // namespace

namespace {

// Held in a function-local static, so the pair exists at the first call, even one made while other
// statics are being initialised.
std::pair<TModuleServeurControleurSV::TArretServeur, TModuleServeurControleurSV::TArretServeur>& ArretsParDefaut() {
  static std::pair<TModuleServeurControleurSV::TArretServeur, TModuleServeurControleurSV::TArretServeur> arrets;
  return arrets;
}

}  // namespace

void TModuleServeurControleurSV::DefinirArretsParDefaut(TArretServeur AServeurDonnees, TArretServeur AServeurSecondaire) {
  ArretsParDefaut() = {std::move(AServeurDonnees), std::move(AServeurSecondaire)};
}

TModuleServeurControleurSV::TModuleServeurControleurSV(Ref<IPersistanceParametresApplicatif> AParametres,
                                                       TGestionnaireInvocateursMultiples* AEvenements,
                                                       const String& ADossierApplication)
    : FParametres(std::move(AParametres)), FEvenements(AEvenements) {
  // Copied at construction: a later DefinirArretsParDefaut leaves this module unchanged, and its
  // two members can still be replaced one by one.
  ServeurDonneesArrete = ArretsParDefaut().first;
  ServeurSecondaireArrete = ArretsParDefaut().second;
  FBlackList = std::make_unique<TClassBlackListageClientServeur>();
  FLimitation = std::make_unique<TClassLimitationDemandeDePresence>();
  FServeur = CreerPossede<TKvServeurControleur>(FBlackList.get(), FLimitation.get());
  FServeur->SetGenreApplication(GP_Controleur);
  FServeur->SetGenreProduit(PKV_SV);
  FServeur->SetNomApplication(u"SV");
  FServeur->CommunicationTcp()->KeepAlive = false;
  // A connection reaches the main loop once its peer spoke: a flood of connections that close at
  // once costs the loop nothing and takes no newcomer's place.
  FServeur->CommunicationTcp()->AccueilSepare = true;
  // AHost comes by reference, so clearing the name changes the announcement itself.
  FServeur->SurCompletionHostServeur = [](TCommunicationIpOrdres&, Integer, TEnvoiHostServeur& AHost) {
    AHost.FNomFichier.clear();
  };
  // The handler captures this, which holds because the module owns the server and frees it in its
  // own destructor.
  FServeur->CommunicationUdp()->SurDetectionServeurPresent = [this](const sockaddr_in& AAdresse,
                                                                    const TypeClientIP& AServeur) {
    SurAutreControleurDetecte(AAdresse, AServeur);
  };
  FServeur->SetPortUdp(PortParDefaut);
  FServeur->SetPortTcp(PortParDefaut);
  // The guard listens to the server's own activation event, so it can only be built once FServeur
  // exists.
  FGarde = std::make_unique<TControleurBlacklistageAvantActivation>(
      FServeur->GestionnaireEvenements().GetInvocateur<TEvenementQueryActivation>(), FBlackList.get());
  FParametresSecurite = Ref<TParametreSecuriteClientServeur>(Creer<TParametreSecuriteClientServeur>(FParametres, true));
  // The blacklist and the limit are attached before LireParametres, so the parameters know both
  // objects by the time the settings are read.
  FParametresSecurite->AttacherBlacklist(FBlackList.get());
  FParametresSecurite->AttacherLimitation(FLimitation.get());
  FParametresSecurite->LireParametres();
  FParametresSecurite->DefinirDossiers(ADossierApplication, u"Journaux", u"connexions_controleur");
  TSingletonDictionnaireExtensions::AjouterExtension(
      IAdminParametresSecuriteClientServeur::iid,
      static_cast<IAdminParametresSecuriteClientServeur*>(FParametresSecurite.get()));
  try {
    // The adapter lasts only for this block and refers to the server directly. The read comes
    // after the default ports were set, so a port it supplies replaces the default.
    TParametresConnexionIServeur connexion(*FServeur);
    TSingletonDictionnaireExtensions::GetParTypeInfo<IStockageParametresConnexionServeur>()->Lire(connexion);
  } catch (...) {
    // No destructor runs for a module that failed to build: nothing stays published.
    TSingletonDictionnaireExtensions::SupprimerExtension(IAdminParametresSecuriteClientServeur::iid);
    throw;
  }
  // Subscribed after the last step expected to fail: a failed settings read leaves no subscription
  // pointing at a module that was never finished.
  FServeur->GestionnaireEvenements().GetInvocateur<TEvenementChangementsClientsConnectes>()->AjouterAbonne(
      TEvenementChangementsClientsConnectes::De<&TModuleServeurControleurSV::SurChangementsClientsConnectes>(this));
}

TModuleServeurControleurSV::~TModuleServeurControleurSV() {
  // The guard depends on the server's event and on the blacklist, so it goes before both.
  FGarde.reset();
  if (FServeur) {
    // Removed with the same method and object pair that was added, and before the server is freed,
    // so that no client change can call into a module being destroyed.
    FServeur->GestionnaireEvenements().GetInvocateur<TEvenementChangementsClientsConnectes>()->RetirerAbonne(
        TEvenementChangementsClientsConnectes::De<&TModuleServeurControleurSV::SurChangementsClientsConnectes>(this));
  }
  if (FParametresSecurite) TSingletonDictionnaireExtensions::SupprimerExtension(IAdminParametresSecuriteClientServeur::iid);
  FParametresSecurite = nullptr;
  FServeur.reset();
}

void TModuleServeurControleurSV::SurAutreControleurDetecte(const sockaddr_in& AAdresse, const TypeClientIP&) {
  TypeContexteDesactivation contexte = TypeContexteDesactivation::Creer({UDP, TCP}, MDA_Silencieux, false);
  // Both protocols are stopped before the message is shown, so this controller has already given
  // way when the user reads it.
  FServeur->Desactiver(contexte, true);
  AfficherErreur(Format(Module_ServeurControleurSV_RS_FormatErreurAutreControleur.Texte(),
                        {TexteAdresse(AAdresse), FServeur->GetPortUdp()}));
}

Ref<IAccesBaseUtilisateurs> TModuleServeurControleurSV::BaseUtilisateurs() const {
  // A base set explicitly wins. Otherwise the published one is looked up at each call, so a base
  // published after this module was built is still found, and the result is null when there is
  // none.
  if (FBase) return FBase;
  Ref<IAccesBaseUtilisateurs> base;
  EssayerObtenirIAccesBaseUtilisateurs(base);
  return base;
}

void TModuleServeurControleurSV::SurChangementsClientsConnectes(const TEvenementChangementsClientsConnectes_Marque*,
                                                                TypeGenreChangementTableCommunication AChangement,
                                                                const TypeTableauInfosConnexions& AInfos) {
  // Only removals matter here: additions and updates of clients change no server state.
  if (AChangement != GCTC_Suppression) return;
  Ref<IAccesBaseUtilisateurs> base = BaseUtilisateurs();
  if (!base) return;
  for (const TypeInfosConnexion& infos : AInfos) {
    Cardinal numero = 0;
    switch (infos.GenreClient) {
      case GP_Serveur:
        // The callback is tested first, so an unset one costs no table read. Example: a lost
        // GP_Serveur client with IdentServeurDonnees 12, whose article is number 3 in state
        // ES_EnService, gives ServeurDonneesArrete(3, IdentConnexionControleur). Were that article
        // in a state other than the two Lance accepts, nothing would be called.
        if (ServeurDonneesArrete &&
            Lance<TypeServeurDonnees>(base->XiServeurDonnees(), infos.IdentServeurDonnees, numero))
          ServeurDonneesArrete(numero, IdentConnexionControleur);
        break;
      // A relay names no server of its own: losing it changes no state.
      case GP_ServeurHttp:
      // Web services share the secondary server table, so both are looked up by
      // IdentServeurSecondaire.
      case GP_ServiceWeb:
        if (ServeurSecondaireArrete &&
            Lance<TypeServeurSecondaire>(base->XiServeurSecondaire(), infos.IdentServeurSecondaire, numero))
          ServeurSecondaireArrete(numero, IdentConnexionControleur);
        break;
      default: break;
    }
  }
}
