#pragma once
// TGestionnaireLoginServeur: the serving side of the login exchange (identification,
// authentication, login, logout). It asks its identifiers, one per kind of connecting process, to
// recognise the peer, check its proof and decide its access; every step updates the connection
// record through the server, feeds the blacklist, raises its multicast event and, for a relayed
// connection, tells the relaying parent by a notification order.
// Main thread only; holds no lock.
#include <netinet/in.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "comm/login/EvenementsLogin.h"
#include "comm/login/Identificateurs.h"

class TClassBlackListageClientServeur;
class TOrdreReseau;
class TTimer;

// What the login manager needs of the controller's server object: the connected-client records
// and the asynchronous sending of an order to a parent connection (single-connection interlocutor,
// identifier 8).
class IServeurLogin {
 public:
  virtual bool LireClientConnecte(Integer AIdentConnexion, TypeClientIP& AClient) = 0;
  // ANotifier: the change is notified to the subscribers of the connected clients.
  virtual void ModifierClientConnecte(const TypeClientIP& AClient, bool ANotifier) = 0;
  virtual void EnvoyerAuParent(Integer AIdentConnexionParent, std::unique_ptr<TOrdreReseau> AOrdre) = 0;
  // AIdentConnexion's frames wait until Reprendre (a direct connection is read no more; a client
  // behind a relay has its messages held alone, its relay's other clients served meanwhile): the
  // identifier to give Reprendre, 0 when nothing was held.
  virtual Integer Suspendre(Integer AIdentConnexion) { return 0; }
  virtual void Reprendre(Integer AIdentSuspendu) {}

 protected:
  ~IServeurLogin() = default;
};

// The outputs of the identification order.
struct TypeReponseIdentification {
  Byte GenreUtilisateur = 0;
  Cardinal IdentUtilisateur = 0, IdentEtendu = 0;
  Cardinal ModeMotDePasse = 0, ModeMotDePasseEtendu = 0;
  TBytes ChallengeChiffre;
};
// The outputs of the authentication order.
struct TypeReponseAuthentification {
  Byte Preuve[32] = {};
  String CleSession;
  TBytes CleSessionChiffree;
};

class TGestionnaireLoginServeur {
 public:
  // The server and the blacklist (may be null) are not owned.
  TGestionnaireLoginServeur(IServeurLogin& AServeur, TClassBlackListageClientServeur* ABlackListage);
  ~TGestionnaireLoginServeur();

  // The controller's four identifiers in their order: administrative client, data server, HTTP
  // server, web service.
  void AjouterIdentificateursControleur(const TSourceTablesLogin& ATables);
  void AjouterIdentificateur(std::unique_ptr<TIdentificateurAdministratif> AIdentificateur);

  TGestionnaireInvocateursMultiples& GetGestionnaireInvocateurs() { return FInvocateurs; }
  IServeurLogin& Serveur() const { return FServeur; }

  TypeResultatReponseLogin Identifier(Integer AIdentConnexion, TypeGenreProcess AGenreClient, const TBytes& ABloc,
                                      TypeModeDeLogin AModeDeLogin, TypeReponseIdentification& AReponse);
  // The identification with the users' keys tried off the main thread (an application loop must
  // run): ASuite gets the result on the main thread. The connection's frames wait meanwhile (a
  // relayed client's alone: see IServeurLogin::Suspendre);
  // one identification runs at a time per address (the others of the address wait their turn),
  // within a budget per address (beyond it: LoginInconnu at once, scored) and one for all, which
  // an address waits for in turn with the others (addresses that authenticated before first, and
  // part of the budget kept for them); only when too many addresses wait is one refused
  // (LoginInconnu, not scored). An identification that an authentication follows gives its place
  // in both budgets back. Every answer is told (TEvenementReponseIdentification), a refusal too.
  using TSuiteIdentification = std::function<void(TypeResultatReponseLogin AResultat, const TypeReponseIdentification& AReponse)>;
  void IdentifierEnArrierePlan(Integer AIdentConnexion, TypeGenreProcess AGenreClient, const TBytes& ABloc,
                               TypeModeDeLogin AModeDeLogin, TSuiteIdentification ASuite);
  // The budgets: identifications begun per minute from one address, and per second from all. A
  // client behind a relay has the budget of an address of its own (the address its relay gives,
  // else its identifier), within IdentificationsParMinuteParRelais for all the clients of its
  // relay's address: one of them spending its own leaves the others theirs.
  Cardinal IdentificationsParMinuteParAdresse = 60;
  Cardinal IdentificationsParMinuteParRelais = 600;
  Cardinal IdentificationsParSeconde = 200;
  // The searches of the users' keys run one after the other: the addresses that never
  // authenticated have at most this many identifications asked of them at once (the others wait
  // their turn), so that one of an address that authenticated before is asked behind these alone.
  Cardinal IdentificationsEnCoursAutres = 2;
  // The budget for all sized from the searches a second the users' keys allow (measured at start):
  // three quarters of them, at least 5 and at most 200, so that the searches keep up with it.
  void DimensionnerBudget(double ARecherchesParSeconde);
  // Addresses waiting for the budget for all.
  std::size_t AdressesEnAttente() const { return FAttenteConnues.size() + FAttenteAutres.size(); }
  // The clock of the budgets (the system's local time by default).
  std::function<TDateTime()> Horloge;
  TypeResultatReponseLogin Authentifier(Integer AIdentConnexion, const TBytes& ABloc, TypeReponseAuthentification& AReponse);
  TypeResultatReponseLogin Loguer(Integer AIdentConnexion, TypeStatutConnexion AStatutDemande, bool AFlag,
                                  TypeStatutConnexion& AStatutObtenu);
  void Deloguer(Integer AIdentConnexion);
  // The connection is gone: forgets that it authenticated.
  void OublierConnexion(Integer AIdentConnexion) {
    FAuthentifiees.erase(AIdentConnexion);
    FComptees.erase(AIdentConnexion);
  }

  // The manager the login orders use (the published one; null when none).
  static TGestionnaireLoginServeur* Publie();
  static void Publier(TGestionnaireLoginServeur* AGestionnaire);

  // The reset of logout (also done on a relaying process): credentials and identity emptied,
  // NonAutorise, out of service, no requested base, both formats compressed without key.
  static void ReinitialiserLogin(TypeClientIP& AClient);

 private:
  template <class E, class... A>
  void Declencher(A... AArgs) {
    FInvocateurs.GetInvocateur<E>()->Instance()(nullptr, AArgs...);
  }
  void ScorerEvenement(const TypeClientIP& AClient, const char16_t* ANom, bool AEchec, const char16_t* ALibelle);
  // What the identification does once the users were tried: ANombre users recognised.
  TypeResultatReponseLogin ConclureIdentification(Integer AIdentConnexion, TypeGenreProcess AGenreClient,
                                                  TypeModeDeLogin AModeDeLogin, Integer ANombre,
                                                  const TypeIdentiteLogin& AIdentite, TypeReponseIdentification& AReponse);
  // An identification waiting for its address's turn.
  struct TIdentificationDemandee {
    Integer IdentConnexion = 0;
    TypeGenreProcess GenreClient = GP_Inconnu;
    TBytes Bloc;
    TypeModeDeLogin ModeDeLogin = ML_ModeAdministratif;
    TSuiteIdentification Suite;
  };
  void LancerIdentification(in_addr_t AAdresse, TIdentificationDemandee ADemande);
  void IdentificationTerminee(in_addr_t AAdresse);
  // Within the budget of the address (ASousCle 0) or of one of the clients of the relay of that
  // address (ASousCle theirs), at most AMax a minute (counted when true).
  bool DansBudget(in_addr_t AAdresse, UInt64 ASousCle, Cardinal AMax);
  // The first identification of the address runs when the budget for all allows, or waits for it.
  void Admettre(in_addr_t AAdresse);
  // The first identification of the address runs now; false when its connection is gone (it is
  // answered and dropped).
  bool LancerPremiere(in_addr_t AAdresse);
  // A place of the budget for all taken (true) when one is free: the last ones are kept for the
  // addresses that authenticated before, and the others take one only while fewer than
  // IdentificationsEnCoursAutres of theirs are asked.
  bool PrendrePlace(bool AConnue);
  void RemplirPlaces();
  double PlacesMax() const;
  // The addresses waiting for the budget served as places free up.
  void ServirAttente();
  // An identification counted in the budgets, given back when an authentication follows.
  void RendrePlace(Integer AIdentConnexion);
  // An identification that no authentication followed is scored: when the connection identifies
  // again, or once it is gone.
  void ScorerIdentificationsSansSuite(Integer AIdentConnexion);

  IServeurLogin& FServeur;
  TClassBlackListageClientServeur* FBlackListage;
  std::vector<std::unique_ptr<TIdentificateurAdministratif>> FIdentificateurs;
  TGestionnaireInvocateursMultiples FInvocateurs;
  // Connections that authenticated since their last identification.
  std::set<Integer> FAuthentifiees;
  // Connections identified and not authenticated since, with what scores them.
  std::map<Integer, TypeClientIP> FSansAuthentification;
  // By address: an identification runs (its key present), those waiting their turn.
  std::map<in_addr_t, std::deque<TIdentificationDemandee>> FParAdresse;
  struct TCompte {
    Int64 Periode = -1;
    Cardinal Nombre = 0;
  };
  std::map<std::pair<in_addr_t, UInt64>, TCompte> FBudgetsAdresses;
  // The budget for all: places free, refilled at IdentificationsParSeconde a second (up to a fifth
  // of a second's worth) since the instant, in seconds, they were last counted.
  double FPlaces = -1, FInstantPlaces = 0;
  // Addresses whose first identification waits for a place: of addresses that authenticated
  // before, of the others.
  std::deque<in_addr_t> FAttenteConnues, FAttenteAutres;
  std::unique_ptr<TTimer> FMinuterieAttente;
  // Addresses that authenticated (the last 4,096, oldest first).
  std::set<in_addr_t> FAdressesConnues;
  std::deque<in_addr_t> FOrdreConnues;
  // Identifications asked and not answered yet of addresses that were not known then.
  Cardinal FEnCoursAutres = 0;
  // Connections whose last identification counted in the budgets: the address, and for a client
  // behind a relay its own key there (0 for a direct connection).
  std::map<Integer, std::pair<in_addr_t, UInt64>> FComptees;
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
};
