/*
 * Runs the server side of a login in three steps that follow each other on a connection:
 * identification finds one matching identity and issues a challenge, authentication checks the
 * reply and sets the session key, login grants a status. Each step reads the connection's record
 * from FServeur into a local copy, changes it and writes it back, then tells listeners and, for a
 * relayed client, the relay. Background identifications first pass a per-minute budget, a queue
 * per address and a shared stock of places refilled with time. A successful authentication returns
 * its place and makes the address known, which favours it afterwards.
 */
#include "comm/login/GestionnaireLoginServeur.h"

#include <algorithm>
#include <cstring>

#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "comm/ip/CommunicationIpOrdres.h"
#include "comm/ip/ScoreClient.h"
#include "comm/login/Autorisation.h"
#include "comm/login/OrdresLogin.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "foundation/support/DateTime.h"
#include "platform/vcl/Timer.h"

namespace {
// Not owned. The destructor clears it only when it still points to the manager being destroyed, so
// another one published since is kept.
TGestionnaireLoginServeur* GGestionnairePublie = nullptr;

// A direct connection is its own parent; a relayed one has its relay's connection as parent.
bool Direct(const TypeClientIP& AClient) { return AClient.IdentConnexion == AClient.IdentConnexionParent; }
}  // namespace

// Horloge gives a time in days, which the methods below multiply by 86400 to get seconds.
// ABlackListage may be null: nothing is scored then.
TGestionnaireLoginServeur::TGestionnaireLoginServeur(IServeurLogin& AServeur, TClassBlackListageClientServeur* ABlackListage)
    : Horloge(&Now), FServeur(AServeur), FBlackListage(ABlackListage) {}

TGestionnaireLoginServeur::~TGestionnaireLoginServeur() {
  if (GGestionnairePublie == this) GGestionnairePublie = nullptr;
}

TGestionnaireLoginServeur* TGestionnaireLoginServeur::Publie() { return GGestionnairePublie; }
void TGestionnaireLoginServeur::Publier(TGestionnaireLoginServeur* AGestionnaire) { GGestionnairePublie = AGestionnaire; }

// Identification asks all of these and adds up their counts, but Authentifier and Loguer stop at
// the first that accepts, so there the order of adding decides.
void TGestionnaireLoginServeur::AjouterIdentificateursControleur(const TSourceTablesLogin& ATables) {
  AjouterIdentificateur(std::make_unique<TIdentificateurClientModeAdministratif>(ATables));
  AjouterIdentificateur(std::make_unique<TIdentificateurServeur>(ATables));
  AjouterIdentificateur(std::make_unique<TIdentificateurServeurHttp>(ATables));
  AjouterIdentificateur(std::make_unique<TIdentificateurServiceWebSV>(ATables));
}

void TGestionnaireLoginServeur::AjouterIdentificateur(std::unique_ptr<TIdentificateurAdministratif> AIdentificateur) {
  FIdentificateurs.push_back(std::move(AIdentificateur));
}

void TGestionnaireLoginServeur::ScorerEvenement(const TypeClientIP& AClient, const char16_t* ANom, bool AEchec,
                                                const char16_t* ALibelle) {
  if (FBlackListage == nullptr) return;
  // A relayed client is scored as a direct peer, on its own entry under its relay's address.
  TypeClientIP relais;
  // If the relay's record cannot be read, the client is scored without one.
  const bool parRelais = !Direct(AClient) && FServeur.LireClientConnecte(AClient.IdentConnexionParent, relais);
  EnregistrerEvenementClient(*FBlackListage, AClient, parRelais ? &relais : nullptr, ANom, AEchec, ALibelle);
}

// Answers on the calling thread, with no budget, queue or place. The loop goes on after a match
// because a second match must bring the sum to 2, which refuses the identification.
TypeResultatReponseLogin TGestionnaireLoginServeur::Identifier(Integer AIdentConnexion, TypeGenreProcess AGenreClient,
                                                               const TBytes& ABloc, TypeModeDeLogin AModeDeLogin,
                                                               TypeReponseIdentification& AReponse) {
  AReponse = TypeReponseIdentification();
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) return LoginInconnu;
  TypeIdentiteLogin identite;
  Integer somme = 0;
  for (auto& identificateur : FIdentificateurs)
    somme += identificateur->Identifier(AGenreClient, ABloc, AModeDeLogin, client.IdentServeurDonnees, identite);
  return ConclureIdentification(AIdentConnexion, AGenreClient, AModeDeLogin, somme, identite, AReponse);
}

// Checks the budget, queues the request under its address and lets Admettre start it when the
// queue was empty. ASuite gets the answer, possibly before this method returns.
void TGestionnaireLoginServeur::IdentifierEnArrierePlan(Integer AIdentConnexion, TypeGenreProcess AGenreClient,
                                                        const TBytes& ABloc, TypeModeDeLogin AModeDeLogin,
                                                        TSuiteIdentification ASuite) {
  // A refusal is told as the grant is (ConclureIdentification), whichever step refuses.
  ASuite = [this, AIdentConnexion, suite = std::move(ASuite)](TypeResultatReponseLogin AResultat,
                                                              const TypeReponseIdentification& AReponse) {
    // Only refusals raise the event here, as ConclureIdentification has already raised it for
    // LoginOk. A connection that is gone is reported with NonAutorise.
    if (AResultat != LoginOk) {
      TypeClientIP refuse;
      const TypeStatutConnexion statut = FServeur.LireClientConnecte(AIdentConnexion, refuse) ? refuse.Statut : NonAutorise;
      Declencher<TEvenementReponseIdentification>(false, AIdentConnexion, Byte(0), Cardinal(0), Cardinal(0), statut, AResultat);
    }
    suite(AResultat, AReponse);
  };
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) {
    ASuite(LoginInconnu, TypeReponseIdentification());
    return;
  }
  // An earlier identification of this connection that Authentifier never followed is scored now.
  // Its count is then forgotten, so a later success gives back only the newest one.
  ScorerIdentificationsSansSuite(AIdentConnexion);
  FComptees.erase(AIdentConnexion);
  // A relayed client goes by its relay's address (the one it is given is the relay's word).
  TypeClientIP relais;
  const bool parRelais = !Direct(client) && FServeur.LireClientConnecte(client.IdentConnexionParent, relais);
  const in_addr_t adresse = (parRelais ? relais : client).Adresse.sin_addr.s_addr;
  // A relayed client: the address its relay gives, else its identifier, tells it from the others.
  const UInt64 sousCle = !parRelais                           ? 0
                         : client.Adresse.sin_addr.s_addr != 0 ? (UInt64{1} << 32) | client.Adresse.sin_addr.s_addr
                                                               : (UInt64{2} << 32) | static_cast<Cardinal>(AIdentConnexion);
  // The tag in the upper 32 bits of sousCle keeps addresses, identifiers and the key 0 apart. A
  // relayed client spends from its own count and from its relay's total under key 0; when its own
  // is used up, the && stops before the relay's total is touched.
  const bool dansBudget = parRelais ? DansBudget(adresse, sousCle, IdentificationsParMinuteParAdresse) &&
                                          DansBudget(adresse, 0, IdentificationsParMinuteParRelais)
                                    : DansBudget(adresse, 0, IdentificationsParMinuteParAdresse);
  if (!dansBudget) {
    // Beyond its address's budget nothing is tried: the peer is told it is not known, and scored.
    ScorerEvenement(client, u"Identification", true, u"Identification hors budget");
    ASuite(LoginInconnu, TypeReponseIdentification());
    return;
  }
  FComptees[AIdentConnexion] = {adresse, sousCle};
  TIdentificationDemandee demande{AIdentConnexion, AGenreClient, ABloc, AModeDeLogin, std::move(ASuite)};
  auto& file = FParAdresse[adresse];
  // The front of the queue is the request that runs or waits for a place, so an address has one
  // search at a time. This must be read before push_back, which makes the queue non-empty.
  const bool libre = file.empty();
  // The connection's next frames wait for the answer (they may depend on it).
  const Integer suspendue = FServeur.Suspendre(AIdentConnexion);
  // Refusals in Admettre and LancerPremiere go through Suite too, so the connection is also
  // resumed after those answers.
  demande.Suite = [this, suspendue, suite = std::move(demande.Suite)](TypeResultatReponseLogin AResultat,
                                                                      const TypeReponseIdentification& AReponse) {
    suite(AResultat, AReponse);
    FServeur.Reprendre(suspendue);
  };
  file.push_back(std::move(demande));
  if (libre) Admettre(adresse);
}

// Tries to start the front request of the address. Failing that, it puts the address in a waiting
// list, or, when too many wait, refuses requests from the front until one fits or none is left.
// The limit follows the rate: 5 per second allows 100 addresses, 200 per second 4000.
void TGestionnaireLoginServeur::Admettre(in_addr_t AAdresse) {
  const bool connue = FAdressesConnues.count(AAdresse) != 0;
  auto& attente = connue ? FAttenteConnues : FAttenteAutres;
  // Places waited for in turn, no longer than about the 30 s a connection has to identify.
  const std::size_t attenteMax = static_cast<std::size_t>(std::clamp(20.0 * IdentificationsParSeconde, 64.0, 4096.0));
  for (;;) {
    // Looked up again on each turn, since a Suite called further down may have changed
    // FParAdresse.
    const auto it = FParAdresse.find(AAdresse);
    if (it == FParAdresse.end()) return;
    // An address that arrives while others of its kind wait goes behind them. The test on attente
    // comes first because PrendrePlace spends a place when it succeeds.
    if (attente.empty() && PrendrePlace(connue)) {
      if (LancerPremiere(AAdresse)) return;
      continue;
    }
    if (AdressesEnAttente() < attenteMax) {
      attente.push_back(AAdresse);
      // A place frees up every 1/IdentificationsParSeconde s.
      if (!FMinuterieAttente) {
        FMinuterieAttente = std::make_unique<TTimer>();
        FMinuterieAttente->SetOnTimer([this] { ServirAttente(); });
        // A rate of 5 per second gives a tick every 200 ms, 200 per second one every 5 ms. The
        // inner max avoids a division by zero, the outer one an interval of 0.
        FMinuterieAttente->SetInterval(std::max(1, static_cast<int>(1000 / std::max<Cardinal>(IdentificationsParSeconde, 1))));
      }
      if (!FMinuterieAttente->Enabled()) FMinuterieAttente->SetEnabled(true);
      return;
    }
    // Too many addresses wait: refused, and not scored (the address did nothing wrong).
    TIdentificationDemandee refusee = std::move(it->second.front());
    // Removed before Suite runs, since Suite resumes the connection, which could queue a new
    // request for this address. For the same reason reste is taken beforehand: a queue created
    // meanwhile is not this call's to handle.
    it->second.pop_front();
    FComptees.erase(refusee.IdentConnexion);
    const bool reste = !it->second.empty();
    if (!reste) FParAdresse.erase(it);
    refusee.Suite(LoginInconnu, TypeReponseIdentification());
    if (!reste) return;
  }
}

// Uses the place the caller has just taken. False means that the front connection was gone, its
// place was returned and other requests remain, so the caller must take a place again before it
// retries.
bool TGestionnaireLoginServeur::LancerPremiere(in_addr_t AAdresse) {
  const auto it = FParAdresse.find(AAdresse);
  if (it == FParAdresse.end()) return true;
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(it->second.front().IdentConnexion, client)) {
    // Gone while it waited: the place is not spent.
    FPlaces = std::min(PlacesMax(), FPlaces + 1);
    TIdentificationDemandee partie = std::move(it->second.front());
    it->second.pop_front();
    const bool reste = !it->second.empty();
    if (!reste) FParAdresse.erase(it);
    partie.Suite(LoginInconnu, TypeReponseIdentification());
    return !reste;
  }
  TIdentificationDemandee premiere = std::move(it->second.front());
  // This empty request stays at the front while the search runs, so that new requests queue behind
  // it instead of starting. IdentificationTerminee removes it.
  it->second.front() = TIdentificationDemandee{};  // the one that runs
  LancerIdentification(AAdresse, std::move(premiere));
  return true;
}

// Called by the timer, after a refund and after a deferred answer. Each turn spends one place on
// the address at the head of its list, known addresses first.
void TGestionnaireLoginServeur::ServirAttente() {
  for (auto* attente : {&FAttenteConnues, &FAttenteAutres}) {
    while (!attente->empty() && PrendrePlace(attente == &FAttenteConnues)) {
      const in_addr_t adresse = attente->front();
      attente->pop_front();
      // The address still has requests, so it goes back to the head and keeps its turn.
      if (!LancerPremiere(adresse)) attente->push_front(adresse);
    }
    // The others wait while addresses that authenticated before do.
    if (!attente->empty()) return;
  }
  // Admettre turns the timer on again when an address next has to wait.
  if (FMinuterieAttente && AdressesEnAttente() == 0) FMinuterieAttente->SetEnabled(false);
}

// Three quarters of the given search rate go to identifications, within 5 to 200 per second: 100
// searches give 75, 4 give 5, 400 give 200. The -1 makes the next RemplirPlaces start with a full
// stock at the new size.
void TGestionnaireLoginServeur::DimensionnerBudget(double ARecherchesParSeconde) {
  IdentificationsParSeconde = static_cast<Cardinal>(std::clamp(ARecherchesParSeconde * 0.75, 5.0, 200.0));
  FPlaces = -1;
}

// A fifth of a second's worth, at least 2: a rate of 75 allows a burst of 15, a rate of 5 a burst
// of 2.
double TGestionnaireLoginServeur::PlacesMax() const { return std::max(2.0, IdentificationsParSeconde / 5.0); }

// Adds the places earned since the last call, fractions included: 0.1 s at 75 per second adds 7.5.
// A clock set back adds nothing.
void TGestionnaireLoginServeur::RemplirPlaces() {
  const double maintenant = Horloge() * 86400.0;
  if (FPlaces < 0) FPlaces = PlacesMax();
  else FPlaces = std::min(PlacesMax(), FPlaces + std::max(0.0, maintenant - FInstantPlaces) * IdentificationsParSeconde);
  FInstantPlaces = maintenant;
}

// Spends one place and returns true, or spends none and returns false. Searches for addresses not
// yet known are also limited in how many run at once; the max keeps that limit at 1 or more.
bool TGestionnaireLoginServeur::PrendrePlace(bool AConnue) {
  if (!AConnue && FEnCoursAutres >= std::max<Cardinal>(IdentificationsEnCoursAutres, 1)) return false;
  RemplirPlaces();
  // Half the places are kept for the addresses that authenticated before.
  if (FPlaces < (AConnue ? 1.0 : 1.0 + PlacesMax() / 2)) return false;
  FPlaces -= 1;
  return true;
}

// Called on a successful authentication: takes the identification off the per-minute counts,
// returns its place and records the address as known. The FComptees entry is erased first, so one
// identification is refunded only once.
void TGestionnaireLoginServeur::RendrePlace(Integer AIdentConnexion) {
  const auto it = FComptees.find(AIdentConnexion);
  if (it == FComptees.end()) return;
  const auto [adresse, sousCle] = it->second;
  FComptees.erase(it);
  // A relayed client was counted under two keys, a direct one under key 0 alone, which the break
  // keeps from being reduced twice. The entry may be gone or have restarted for a new minute,
  // hence the tests on end and on Nombre.
  for (const UInt64 cle : {sousCle, UInt64{0}}) {
    const auto compte = FBudgetsAdresses.find({adresse, cle});
    if (compte != FBudgetsAdresses.end() && compte->second.Nombre > 0) --compte->second.Nombre;
    if (cle == 0) break;
  }
  RemplirPlaces();
  FPlaces = std::min(PlacesMax(), FPlaces + 1);
  if (FAdressesConnues.insert(adresse).second) {
    FOrdreConnues.push_back(adresse);
    // Beyond 4096 addresses the one recorded first is forgotten, even if it authenticated again
    // since, because a repeat does not move it in FOrdreConnues.
    if (FOrdreConnues.size() > 4096) {
      FAdressesConnues.erase(FOrdreConnues.front());
      FOrdreConnues.pop_front();
    }
  }
  if (AdressesEnAttente() != 0) ServirAttente();
}

void TGestionnaireLoginServeur::LancerIdentification(in_addr_t AAdresse, TIdentificationDemandee ADemande) {
  // The counts of every identifier that takes the kind and the block are added up, as on the
  // calling thread; the identification concludes once the last one answered.
  struct TCumul {
    // Starts at 1 for the loop itself, so an identifier that answers at once cannot conclude
    // before the rest are asked. If one of four accepts, the count stands at 2 after the loop, and
    // its answer and the final conclure() bring it to 0.
    std::size_t Restants = 1;
    Integer Somme = 0;
    TypeIdentiteLogin Identite;
    bool Differee = false;  // concluded later, from the loop
  };
  const auto cumul = std::make_shared<TCumul>();
  // Fixed here for the whole search: the address may become known meanwhile, and FEnCoursAutres
  // must go down exactly when it went up.
  const bool autre = FAdressesConnues.count(AAdresse) == 0;
  if (autre) ++FEnCoursAutres;
  const auto conclure = [this, AAdresse, ADemande, cumul, autre] {
    if (--cumul->Restants != 0) return;
    if (autre) --FEnCoursAutres;
    TypeReponseIdentification reponse;
    const TypeResultatReponseLogin resultat = ConclureIdentification(
        ADemande.IdentConnexion, ADemande.GenreClient, ADemande.ModeDeLogin, cumul->Somme, cumul->Identite, reponse);
    // Suite runs while the empty request still holds the front, so anything queued for the address
    // meanwhile goes behind it; IdentificationTerminee then moves on.
    ADemande.Suite(resultat, reponse);
    IdentificationTerminee(AAdresse);
    // Answered from the loop: the next address waiting may be asked now (one answered at once is
    // left to the caller's turn, or to the timer of the waiting).
    if (autre && cumul->Differee && AdressesEnAttente() != 0) ServirAttente();
  };
  for (auto& identificateur : FIdentificateurs) {
    ++cumul->Restants;
    if (!identificateur->IdentifierEnArrierePlan(
            ADemande.GenreClient, ADemande.Bloc, ADemande.ModeDeLogin,
            [conclure, cumul, vivant = std::weak_ptr<bool>(FVivant)](Integer ANombre, const TypeIdentiteLogin& AIdentite) {
              // A late answer is dropped once FVivant is gone, before conclure uses this.
              if (vivant.expired()) return;
              cumul->Somme += ANombre;
              // An identity is kept only from an identifier with exactly one match. Two
              // identifiers with one match each make 2, which ConclureIdentification refuses.
              if (ANombre == 1) cumul->Identite = AIdentite;
              conclure();
            },
            // An address that authenticated before goes ahead of the others' searches.
            !autre))
      --cumul->Restants;
  }
  // The count of the loop itself: concludes now when no identifier took the kind or the block.
  conclure();
  // Set after conclure(), so an answer given during the loop does not call ServirAttente, which
  // may itself be the caller.
  cumul->Differee = true;
}

void TGestionnaireLoginServeur::IdentificationTerminee(in_addr_t AAdresse) {
  const auto it = FParAdresse.find(AAdresse);
  if (it == FParAdresse.end()) return;
  it->second.pop_front();
  // The next one of the address, if any (its connection was held meanwhile), waits for a place.
  if (it->second.empty()) FParAdresse.erase(it);
  else Admettre(AAdresse);
}

// Counts by clock minute, not over the last 60 seconds, and a refused request is not added. Above
// 4096 entries, those of other minutes are dropped; those of the current minute stay.
bool TGestionnaireLoginServeur::DansBudget(in_addr_t AAdresse, UInt64 ASousCle, Cardinal AMax) {
  const Int64 minute = static_cast<Int64>(Horloge() * 86400.0 / 60);
  if (FBudgetsAdresses.size() > 4096) std::erase_if(FBudgetsAdresses, [&](const auto& A) { return A.second.Periode != minute; });
  TCompte& compte = FBudgetsAdresses[{AAdresse, ASousCle}];
  if (compte.Periode != minute) compte = TCompte{minute, 0};
  if (compte.Nombre >= AMax) return false;
  ++compte.Nombre;
  return true;
}

// Scores granted identifications that had no Authentifier call: those of connections now gone, and
// that of AIdentConnexion, which is starting anew. The stored copy of the record serves because a
// gone connection can no longer be read.
void TGestionnaireLoginServeur::ScorerIdentificationsSansSuite(Integer AIdentConnexion) {
  for (auto it = FSansAuthentification.begin(); it != FSansAuthentification.end();) {
    TypeClientIP client;
    const bool partie = !FServeur.LireClientConnecte(it->first, client);
    if (!partie && it->first != AIdentConnexion) {
      ++it;
      continue;
    }
    ScorerEvenement(it->second, u"Identification", true, u"Identification sans authentification");
    it = FSansAuthentification.erase(it);
  }
}

// Common end of both identification paths. The connection is read again since it may have closed
// during the search. Only a sum of 1 passes: 0 and 2 get the same LoginInconnu.
TypeResultatReponseLogin TGestionnaireLoginServeur::ConclureIdentification(Integer AIdentConnexion,
                                                                           TypeGenreProcess AGenreClient,
                                                                           TypeModeDeLogin AModeDeLogin, Integer somme,
                                                                           const TypeIdentiteLogin& identite,
                                                                           TypeReponseIdentification& AReponse) {
  AReponse = TypeReponseIdentification();
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) return LoginInconnu;
  if (somme != 1) {
    // A failed identification is scored; the reply stays the same.
    ScorerEvenement(client, u"Identification", true, u"Identification");
    return LoginInconnu;
  }
  AReponse.GenreUtilisateur = identite.GenreUtilisateur;
  AReponse.IdentUtilisateur = identite.IdentUtilisateur;
  AReponse.IdentEtendu = identite.IdentEtendu;
  AReponse.ModeMotDePasse = identite.MotDePasse.FModeComparaison;
  AReponse.ModeMotDePasseEtendu = identite.MotDePasseEtendu.FModeComparaison;
  // Only the encrypted challenge goes into the reply. The plain bytes are kept in the connection's
  // record, which Authentifier later hands to the identifiers.
  Byte challenge[16];
  TirerOctetsAleatoires(challenge, sizeof challenge);
  {
    TChiffreurClientServeur chiffreur(identite.Login, identite.MotDePasse, identite.LoginEtendu, identite.MotDePasseEtendu);
    // The buffer must already have its encrypted size, as Chiffrer writes into it through a
    // pointer.
    AReponse.ChallengeChiffre.assign(TChiffreurClientServeur::TailleApresChiffrement(sizeof challenge), 0);
    chiffreur.Chiffrer(challenge, sizeof challenge, AReponse.ChallengeChiffre.data(),
                       static_cast<Integer>(AReponse.ChallengeChiffre.size()));
  }
  client.ModeDeLogin = AModeDeLogin;
  client.GenreClientIdentifie = AGenreClient;
  client.IdentUtilisateur = identite.IdentUtilisateur;
  client.IdentEtendu = identite.IdentEtendu;
  client.StrIdentiteClient = identite.Identite;
  client.GenreUtilisateur = identite.GenreUtilisateur;
  std::memcpy(client.Masque, identite.Masque, sizeof client.Masque);
  client.Login = identite.Login;
  client.MotDePasse = identite.MotDePasse;
  client.LoginEtendu = identite.LoginEtendu;
  client.MotDePasseEtendu = identite.MotDePasseEtendu;
  std::memcpy(client.Challenge, challenge, sizeof challenge);
  FServeur.ModifierClientConnecte(client, false);
  // A new identification cancels the previous authentication, so Loguer refuses until Authentifier
  // succeeds again. The copy stored next marks this identification as not yet followed up.
  FAuthentifiees.erase(AIdentConnexion);
  FSansAuthentification[AIdentConnexion] = client;
  if (FBlackListage != nullptr && client.PointsBlackListageConnexionARecuperer)
    ScorerEvenement(client, u"Identification", false, u"Identification");
  if (!Direct(client)) {
    auto ordre = std::make_unique<TSignalerReponseIdentificationClient>();
    ordre->IdentConnexionClient = client.IdentConnexion;
    ordre->ResultatLogin = LoginOk;
    ordre->GenreUtilisateur = client.GenreUtilisateur;
    ordre->IdentUtilisateur = client.IdentUtilisateur;
    ordre->IdentEtendu = client.IdentEtendu;
    ordre->Identite = client.StrIdentiteClient;
    FServeur.EnvoyerAuParent(client.IdentConnexionParent, std::move(ordre));
  }
  Declencher<TEvenementReponseIdentification>(false, client.IdentConnexion, client.GenreUtilisateur,
                                              client.IdentUtilisateur, client.IdentEtendu, client.Statut, LoginOk);
  return LoginOk;
}

// Offers the peer's block to the identifiers in turn, with the record that ConclureIdentification
// filled; the first that accepts supplies the proof and the session key.
TypeResultatReponseLogin TGestionnaireLoginServeur::Authentifier(Integer AIdentConnexion, const TBytes& ABloc,
                                                                 TypeReponseAuthentification& AReponse) {
  AReponse = TypeReponseAuthentification();
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) return MotDePasseIncorrect;
  // Done whatever the outcome, since the identification did get its follow-up. For a connection
  // already gone the method has returned before this, and the entry is left to be scored.
  FSansAuthentification.erase(AIdentConnexion);
  bool ok = false;
  for (auto& identificateur : FIdentificateurs) {
    if (identificateur->Authentifier(client.GenreClientIdentifie, ABloc, static_cast<TypeModeDeLogin>(client.ModeDeLogin), client,
                                     AReponse.Preuve, AReponse.CleSession, AReponse.CleSessionChiffree)) {
      ok = true;
      break;
    }
  }
  TypeResultatReponseLogin resultat = MotDePasseIncorrect;
  if (ok) {
    resultat = LoginOk;
    // Format[1] takes the session key now, Format[0] only in Loguer, which checks this Genre
    // before it goes on.
    client.InfosFluxDonnees.Format[1].Genre = GFD_Cryptees;
    client.InfosFluxDonnees.Format[1].Cle = TypeChaineCourte60(AReponse.CleSession);
    FAuthentifiees.insert(AIdentConnexion);
    // Only a success gives the budget and the place back; failed attempts stay counted.
    RendrePlace(AIdentConnexion);
  } else {
    ++client.NbEchecsConnexionConsecutifs;
    ScorerEvenement(client, u"Authentification", true, u"Authentification");
  }
  FServeur.ModifierClientConnecte(client, false);
  Declencher<TEvenementReponseAuthentification>(false, client.IdentConnexion, client.GenreUtilisateur,
                                                client.IdentUtilisateur, client.IdentEtendu, client.Statut, resultat);
  if (FBlackListage != nullptr && client.PointsBlackListageConnexionARecuperer) {
    ScorerEvenement(client, u"Authentification", false, u"Authetification");
    client.PointsBlackListageConnexionARecuperer = false;
    FServeur.ModifierClientConnecte(client, false);
  }
  // The relay hears of failures here too, whereas for an identification it gets an order only on
  // success.
  if (!Direct(client)) {
    auto ordre = std::make_unique<TSignalerReponseAuthentificationClient>();
    ordre->IdentConnexionClient = client.IdentConnexion;
    ordre->ResultatLogin = resultat;
    ordre->GenreUtilisateur = client.GenreUtilisateur;
    ordre->IdentUtilisateur = client.IdentUtilisateur;
    ordre->IdentEtendu = client.IdentEtendu;
    ordre->Identite = client.StrIdentiteClient;
    ordre->CleSession = AReponse.CleSession;
    FServeur.EnvoyerAuParent(client.IdentConnexionParent, std::move(ordre));
  }
  return resultat;
}

// Grants a status to an authenticated connection. FAuthentifiees keeps its entry afterwards, so a
// further call needs no new authentication.
TypeResultatReponseLogin TGestionnaireLoginServeur::Loguer(Integer AIdentConnexion, TypeStatutConnexion AStatutDemande,
                                                           bool, TypeStatutConnexion& AStatutObtenu) {
  AStatutObtenu = NonAutorise;
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) return LoginInconnu;
  // Only a connection that authenticated since its last identification may log in (and whose
  // record still reads encrypted: a new connection never inherits a gone one's state).
  if (FAuthentifiees.count(AIdentConnexion) == 0 || client.InfosFluxDonnees.Format[1].Genre != GFD_Cryptees) {
    Declencher<TEvenementReponseLogin>(false, client.IdentConnexion, client.GenreUtilisateur, client.IdentUtilisateur,
                                       client.IdentEtendu, false, AStatutDemande, NonAutorise, ConnexionRefusee);
    return ConnexionRefusee;
  }
  client.InfosFluxDonnees.Format[0].Genre = GFD_Cryptees;
  client.InfosFluxDonnees.Format[0].Cle = client.InfosFluxDonnees.Format[1].Cle;
  // Saved before the identifiers run, so the server's record already has both formats encrypted
  // while they decide.
  FServeur.ModifierClientConnecte(client, false);
  TypeResultatReponseLogin resultat = LoginInconnu;
  bool accepte = false;
  for (auto& identificateur : FIdentificateurs) {
    if (identificateur->Loguer(client, AStatutDemande, resultat, AStatutObtenu)) {
      accepte = true;
      break;
    }
  }
  // An identifier that refused may have written a status, so it is reset when none accepted.
  if (!accepte) AStatutObtenu = NonAutorise;
  if (!Direct(client)) {
    auto ordre = std::make_unique<TSignalerReponseLoginClient>();
    ordre->IdentConnexionClient = client.IdentConnexion;
    ordre->StatutDemande = AStatutDemande;
    ordre->StatutObtenu = AStatutObtenu;
    FServeur.EnvoyerAuParent(client.IdentConnexionParent, std::move(ordre));
  }
  // GBD_BasePubliee needs both an accepted login and a client identified as GP_Relais.
  client.GenreBaseDemandee = accepte && client.GenreClientIdentifie == GP_Relais ? GBD_BasePubliee : GBD_Nul;
  client.Statut = AStatutObtenu;
  client.StrBaseDemandee.clear();
  FServeur.ModifierClientConnecte(client, true);
  Declencher<TEvenementReponseLogin>(false, client.IdentConnexion, client.GenreUtilisateur, client.IdentUtilisateur,
                                     client.IdentEtendu, false, AStatutDemande, AStatutObtenu, resultat);
  return resultat;
}

// Changes only the record it is given; the caller must save it, as Deloguer does. The formats go
// back to GFD_Zippees without a key, so the Format[1] test in Loguer fails as well.
void TGestionnaireLoginServeur::ReinitialiserLogin(TypeClientIP& AClient) {
  AClient.Login = TypeLoginChiffre();
  AClient.LoginEtendu = TypeLoginChiffre();
  AClient.MotDePasse = TypeMotDePasseChiffre();
  AClient.MotDePasseEtendu = TypeMotDePasseChiffre();
  AClient.StrIdentiteClient.clear();
  AClient.GenreClientIdentifie = GP_Inconnu;
  AClient.Statut = NonAutorise;
  AClient.EnService = false;
  AClient.GenreBaseDemandee = GBD_Nul;
  AClient.StrBaseDemandee.clear();
  for (auto& format : AClient.InfosFluxDonnees.Format) {
    format.Genre = GFD_Zippees;
    format.Cle = TypeChaineCourte60();
  }
}

// Takes back the authentication and the granted status, then tells the relay and the listeners.
// For a connection that cannot be read it returns before any of this, without an event.
void TGestionnaireLoginServeur::Deloguer(Integer AIdentConnexion) {
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) return;
  FAuthentifiees.erase(AIdentConnexion);
  ReinitialiserLogin(client);
  FServeur.ModifierClientConnecte(client, true);
  if (!Direct(client)) {
    auto ordre = std::make_unique<TSignalerClientDelogue>();
    ordre->IdentConnexionClient = client.IdentConnexion;
    FServeur.EnvoyerAuParent(client.IdentConnexionParent, std::move(ordre));
  }
  Declencher<TEvenementAnnulationLogin>(false, client.IdentConnexion);
}
