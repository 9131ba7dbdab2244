#include "controleur/comm/ComposantsServeurControleur.h"

#include <chrono>
#include <memory>

#include "application/dossiers/DossierSpecial.h"
#include "application/lignecommande/LigneDeCommande.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "comm/fil/RestitutionMemoire.h"
#include "comm/login/ClesIdentification.h"
#include "comm/login/SuperviseurSansMotDePasse.h"
#include "comm/login/serveur/ServeurLoginKv.h"
#include "comm/clientserveur/KvClientServeur.h"
#include "comm/moduleserveur/ModuleServeurControleurSV.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "controleur/comm/InstanciateurBaseUTISVControleur.h"
#include "controleur/demarrage/ApplicationControleur.h"
#include "controleur/demarrage/ComposantsControleur.h"
#include "controleur/demarrage/Publications.h"
#include "store/netbase/ProgressionChargement.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/initiaux/MotDePasseSuperviseur.h"
#include "userbase/services/ServiceBaseUTI.h"
#include "userbase/services/ServicesEtatServeursUTI.h"
#include "userbase/tables/XiUtilisateur.h"
#include "userbase/transfert/CommandesBaseUtilisateurs.h"
#include "userbase/transfert/ServiceBasePubliee.h"
#include "userbase/transfert/TourTransfertsBase.h"
#include "web/journaux/EcritureJournaux.h"
#include "web/journaux/JournalEvenements.h"
#include "web/superviseur/ServiceASGestionUtilisateursImpl.h"

// The start-up's publications name these interfaces by copies of their identifiers
// (Publications.h sits below their declarations): each copy stays the identifier it stands for.
static_assert(GuidsControleur::IGestionBaseUtilisateurs == IGestionBaseUtilisateurs::iid);
static_assert(GuidsControleur::IGestionNetBaseUtilisateurs == IGestionNetBaseUtilisateurs::iid);

RESOURCESTRING(ComposantsServeur_RS_ProgressionChargement, u"Chargement de la base des utilisateurs : %s utilisateurs chargés sur %s");
RESOURCESTRING(ComposantsServeur_RS_PrioriteInfo, u"Informations");

namespace {

constexpr std::chrono::seconds IntervalleProgressionChargement{3};

// The file manager as start-up drives it.
class TGestionBaseUtilisateursControleur : public TGestionBaseUtilisateurs, public IDemarrageBaseUtilisateurs {
  DECLARE_CLASS(TGestionBaseUtilisateursControleur, TGestionBaseUtilisateurs)
  INTERFACES(TGestionBaseUtilisateursControleur, TGestionBaseUtilisateurs, IDemarrageBaseUtilisateurs)

 public:
  TGestionBaseUtilisateursControleur(std::istream& AEntree, TGestionnaireInvocateursMultiples* AEvenements)
      : TGestionBaseUtilisateurs(
            Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(Creer<TInstanciateurBaseUTISVControleur>())),
            kNomFichierBaseUtilisateurs, ObtenirIDossierSpecial(), AEvenements),
        FEntree(AEntree) {
    Creer<TServiceASGestionUtilisateurs>(FServicesAdministration.get());
  }

  // The supervisor-password service is published while the base lives; the peers reach the base
  // in bulk through the transfer commands and find its services through the published-base
  // service of interlocutor 8.
  void Preparer() override {
    Instancier();
    AccepterCommandesBaseUtilisateurs();
    // Whole-base transfers wait their turn, one at a time (a base of a million users is seconds of
    // export and compression).
    FTransferts = std::make_unique<TTourTransfertsBase>();
    TTourTransfertsBase::Publier(FTransferts.get());
    DeclarerServiceBasePubliee(Ref<IGestionNetBaseUtilisateurs>(static_cast<IGestionNetBaseUtilisateurs*>(this)));
    TSingletonDictionnaireExtensions::AjouterExtension(
        IServiceASGestionUtilisateurs::iid, FServicesAdministration->GetServiceParType<IServiceASGestionUtilisateurs>().get());
  }
  Byte Ouvrir(bool) override {
    // The base is written once at start: after the supervisor's password when one is given (a
    // new one is saved by its change), else right after the load, unless the last stop left a
    // journal beside it, which is kept. A large base takes seconds to write.
    const bool motDePasse = CommutateurPresentPartout(OptionMotDePasseSuperviseur);
    SuivreChargement();
    const Byte resultat = static_cast<Byte>(Charger(!motDePasse));
    NePlusObserverChargement(FTableSuivie);
    if (resultat != 1 && resultat != 2 && resultat != 4) return resultat;
    TXiUtilisateur* utilisateurs = XiUtilisateur();
    if (utilisateurs == nullptr) return 5;
    // The indexes are sorted here, not by the first login's queries (a user's
    // assignments among a million).
    BaseXiUTI()->PlacerIndex();
    // A password that cannot be read stops start-up with its message.
    if (motDePasse && !DefinirMotDePasseSuperviseur(*utilisateurs, LireMotDePasseSuperviseur(FEntree)) &&
        !EnregistrerApresChargement())
      return 6;
    Ref<IJournauxEvenements> journaux;
    EssayerObtenirIJournauxEvenements(journaux);
    SignalerSuperviseurSansMotDePasse(
        *utilisateurs, Ref<IEcritureJournalEvenements>(Creer<TEcritureJournaux>(std::move(journaux))));
    // The identification keys of a large base are derived on every processor and taken in before
    // the controller listens: the first identification after a start finds them ready, as later
    // ones do.
    TClesIdentification::De(*utilisateurs).DeriverMaintenant();
    // What the load, the indexes' sorting, the write and the derivation freed (hundreds of
    // megabytes for a large base, much of it in the arenas of the worker threads) goes back to the
    // system.
    TRestitutionMemoire::Processus().Demander();
    return resultat;
  }
  void Liberer() override {
    NePlusObserverChargement(FTableSuivie);
    FTableSuivie = nullptr;
    FTransferts.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IServiceASGestionUtilisateurs::iid);
    TGestionBaseUtilisateurs::Liberer();
  }

 protected:
  ~TGestionBaseUtilisateursControleur() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  // The long read of a large user table at start writes in the event journals how far it has
  // gone, every few seconds.
  void SuivreChargement() {
    TXiUtilisateur* utilisateurs = XiUtilisateur();
    if (utilisateurs == nullptr) return;
    FTableSuivie = utilisateurs;
    ObserverChargement(utilisateurs, [debut = std::chrono::steady_clock::now(),
                                    prochain = std::chrono::steady_clock::now() + IntervalleProgressionChargement](
                                       Integer ALus, Integer ATotal) mutable {
      const auto maintenant = std::chrono::steady_clock::now();
      if (ALus < ATotal && maintenant < prochain) return;
      // The last line for a large table, or when earlier ones were written.
      if (ALus == ATotal && ATotal < PasProgressionChargement && maintenant - debut < IntervalleProgressionChargement)
        return;
      prochain = maintenant + IntervalleProgressionChargement;
      Ref<IJournauxEvenements> journaux;
      if (!EssayerObtenirIJournauxEvenements(journaux) || !journaux) return;
      try {
        journaux->Ecrire(u"Base", ComposantsServeur_RS_PrioriteInfo.Texte(),
                         Format(ComposantsServeur_RS_ProgressionChargement.Texte(), {IntToStr(ALus), IntToStr(ATotal)}),
                         String(), 1);
      } catch (...) {
        // Only the line is lost; the load goes on.
      }
    });
  }
  const TXiClientServeur_* FTableSuivie = nullptr;
  std::unique_ptr<TTourTransfertsBase> FTransferts;

  std::istream& FEntree;
  Ref<TListeProxiesServicesInvocables> FServicesAdministration{Creer<TListeProxiesServicesInvocables>()};
};

// The installed login manager, kept while start-up keeps the component.
class TLoginInstalle : public TObjetInterfacable {
  DECLARE_CLASS(TLoginInstalle, TObjetInterfacable)

 public:
  explicit TLoginInstalle(std::unique_ptr<TLoginControleur> ALogin) : TObjetInterfacable(true), FLogin(std::move(ALogin)) {}

 protected:
  ~TLoginInstalle() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  std::unique_ptr<TLoginControleur> FLogin;
};

TGestionnaireInvocateursMultiples& EvenementsBase() {
  static TGestionnaireInvocateursMultiples evenements;
  return evenements;
}

}  // namespace

namespace {

// A stop that fails (the base gone at shutdown) leaves the record as it was: it is journalled.
void ArreterServeurPerdu(void (*AArreter)(TBaseXiUTI*, Cardinal), Cardinal ANumero) {
  Ref<IGestionBaseUtilisateurs> gestion;
  if (!EssayerObtenirIGestionBaseUtilisateurs(gestion) || !gestion) return;
  try {
    AArreter(gestion->BaseXiUTI(), ANumero);
  } catch (const Exception& e) {
    try {
      Ref<IJournauxEvenements> journaux;
      EssayerObtenirIJournauxEvenements(journaux);
      Ref<IEcritureJournalEvenements> journal(Creer<TEcritureJournaux>(std::move(journaux)));
      journal->Ecrire(u"Réseau", u"Erreur", u"ArretServeurPerdu", e.Message(), 1);
    } catch (...) {
      // Only the event is lost.
    }
  }
}

// The messages of a whole user base (an import, some 148 MB for 1,000,000 users) only from the
// logged-in connections whose login grants the import; the others are held to the ordinary bound.
void PermettreGrandsMessages(IServeur* AServeur) {
  auto* serveur = dynamic_cast<TKvClientServeur*>(AServeur);
  TCommunicationTcpServeur* tcp = serveur ? serveur->CommunicationTcp() : nullptr;
  if (!tcp) return;
  tcp->GrandsMessagesPermis = [](const TypeClientIP& AClient) {
    Ref<IGestionBaseUtilisateurs> gestion;
    return EssayerObtenirIGestionBaseUtilisateurs(gestion) && gestion &&
           ConnexionAutoriseeServicesUTI(gestion->BaseXiUTI(), DASU_Gestion, AClient);
  };
}

}  // namespace

void EnregistrerComposantsServeurControleur(std::istream& AEntree) {
  std::istream* entree = &AEntree;
  TComposantsControleur::Enregistrer(u"TGestionBaseUtilisateurs", [entree] {
    return Ref<IInterface>(static_cast<IGestionNetBaseUtilisateurs*>(
        Creer<TGestionBaseUtilisateursControleur>(*entree, &EvenementsBase())));
  });
  TComposantsControleur::Enregistrer(u"TGestionUtilisateurConnecte", [] {
    return Ref<IInterface>(
        static_cast<IGestionUtilisateurConnecte*>(Creer<TGestionUtilisateurConnecte>(ObtenirIAccesBaseUtilisateurs())));
  });
  TComposantsControleur::Enregistrer(u"TGestionnaireLoginServeur", [] {
    // The tables of the live base at each step: a file read in its place brings new ones.
    TSourceTablesLogin tables([base = ObtenirIAccesBaseUtilisateurs()] {
      return TTablesLogin{base->XiUtilisateur(), base->XiGroupeUtilisateurs(), base->XiAffectationUtilisateur(),
                          base->XiServeurDonnees()};
    });
    PermettreGrandsMessages(ObtenirIServeur().get());
    return Ref<IInterface>(Creer<TLoginInstalle>(InstallerGestionnaireLoginControleur(ObtenirIServeur(), tables)));
  });
  // A launched server whose connection goes away is marked stopped by the controller itself.
  TModuleServeurControleurSV::DefinirArretsParDefaut(
      [](Cardinal ANumero, Integer) { ArreterServeurPerdu(ArreterServeurDonneesParControleur, ANumero); },
      [](Cardinal ANumero, Integer) { ArreterServeurPerdu(ArreterServeurSecondaireParControleur, ANumero); });
}
