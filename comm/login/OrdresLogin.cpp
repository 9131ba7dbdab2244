/*
 * Carries the login exchange between its wire form and the objects that decide. A request order
 * hands its fields to the published login manager, keeps the outcome in its own fields, and
 * SerialiserReponse then sends them; a null result therefore means that the answer is in the
 * order, or will follow later. A notification order works on a copy of the child connection's
 * record read through GServeurRelais, writes it back and then raises an event. Every reading
 * method must take the fields in exactly the order its writing twin puts them, since nothing in
 * the stream names them.
 */
#include "comm/login/OrdresLogin.h"

#include "comm/ordres/TransportOrdres.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "platform/vcl/Application.h"

ENREGISTRER_CLASSE_SERIALISABLE(TDemanderIdentification)
ENREGISTRER_CLASSE_SERIALISABLE(TDemanderAuthentification)
ENREGISTRER_CLASSE_SERIALISABLE(TSeLoguer)
ENREGISTRER_CLASSE_SERIALISABLE(TSeDeloguer)
ENREGISTRER_CLASSE_SERIALISABLE(TSignalerReponseIdentificationClient)
ENREGISTRER_CLASSE_SERIALISABLE(TSignalerReponseAuthentificationClient)
ENREGISTRER_CLASSE_SERIALISABLE(TSignalerReponseLoginClient)
ENREGISTRER_CLASSE_SERIALISABLE(TSignalerClientDelogue)
ENREGISTRER_CLASSE_SERIALISABLE(TSignalerReconnexion)

namespace {
// The longest login block read from a peer (the envelopes are 72 and 104 bytes).
constexpr LongInt TailleMaxBloc = 4096;
// Not owned, and null until PublierServeurRelais is called; each notification order tests it
// before anything else.
IServeurLogin* GServeurRelais = nullptr;

// Writes the count even for an empty block, so that the reader always finds four bytes to read;
// the data call is skipped then, as data() of an empty vector may be null.
void EcrireBloc(IFormatter* AFormateur, const TBytes& ABloc) {
  AFormateur->EcrireCardinal(static_cast<Cardinal>(ABloc.size()));
  if (!ABloc.empty()) AFormateur->EcrireDonnees(ABloc.data(), static_cast<Integer>(ABloc.size()));
}

// Replaces whatever ABloc held. A count of 0 leaves it empty, 4096 is still accepted and 4097
// throws.
void LireBloc(IFormatter* AFormateur, TBytes& ABloc) {
  Cardinal n = 0;
  AFormateur->LireCardinal(n);
  if (n > TailleMaxBloc) throw Exception(u"Bloc de login trop long");
  // Both checks on the count come before the allocation, so a refused count never sizes the
  // buffer.
  VerifierNombreElements(AFormateur, n, 1);
  ABloc.assign(n, 0);
  if (n > 0) AFormateur->LireDonnees(ABloc.data(), static_cast<Integer>(n));
}

// Reads one byte and throws when it is above AMax; AMax itself passes. With ResultatReponseLogin9
// as the limit, 9 is accepted and 10 throws. The orders rely on this when they later cast the byte
// to its enumeration.
void LireOctet(IFormatter* AFormateur, Byte& AValeur, Byte AMax) {
  AFormateur->LireByte(AValeur);
  if (AValeur > AMax) throw Exception(u"Valeur hors limites");
}

Ref<IResultat> SansGestionnaire() { return CreerResultat<TErreur>(u"Impossible de trouver le gestionnaire de login"); }
Ref<IResultat> SansServeur() { return CreerResultat<TErreur>(u"Impossible de trouver le Serveur"); }
}  // namespace

// Keeps the bare pointer: the server must outlive its publication, or null must be published
// before it goes. With null, the notification orders answer the error of SansServeur.
void PublierServeurRelais(IServeurLogin* AServeur) { GServeurRelais = AServeur; }

// Only the orders that carry a request to the login manager are put on the list; the notifications
// and TSignalerReconnexion are not added here.
void DeclarerOrdresLogin() {
  TListeOrdresAcceptes::AccepterRequete<TDemanderIdentification>();
  TListeOrdresAcceptes::AccepterRequete<TDemanderAuthentification>();
  TListeOrdresAcceptes::AccepterRequete<TSeLoguer>();
  TListeOrdresAcceptes::AccepterRequete<TSeDeloguer>();
}

// ---- identification

Ref<IResultat> TDemanderIdentification::TraiterOrdre() {
  // Starts the identification and returns before its outcome is known. The reply is sent later by
  // the callback, except without an application, where it is settled at once, and when no deferred
  // reply is possible.
  TGestionnaireLoginServeur* gestionnaire = TGestionnaireLoginServeur::Publie();
  if (gestionnaire == nullptr) return SansGestionnaire();
  TypeClientIP client;
  // A connection missing from the table does not stop the identification: it goes on with
  // GP_Inconnu as the kind of client.
  const TypeGenreProcess genre =
      gestionnaire->Serveur().LireClientConnecte(IdentConnexion(), client) ? client.GenreClient : GP_Inconnu;
  // The byte was limited to ML_VieScolaire by DeserialiserRequete, so a request read from the wire
  // gives a mode within the enumeration's range.
  const auto mode = static_cast<TypeModeDeLogin>(ModeDeLogin);
  // The keys are never tried on the main thread: without a loop to answer from, nobody is known.
  if (TApplication::Instance() == nullptr) {
    // Reponse keeps its initial values, so the peer gets LoginInconnu and no challenge.
    ResultatLogin = LoginInconnu;
    return nullptr;
  }
  // Deferring takes both a peer that waits and a function to answer it with; if either is missing,
  // the work runs with a callback that does nothing.
  if (!ReponseAttendue() || !RepondreDiffere()) {
    // No reply awaited: the same identification all the same (budgets, turn of the address, record,
    // scoring), nothing sent back.
    gestionnaire->IdentifierEnArrierePlan(IdentConnexion(), genre, Bloc, mode,
                                          [](TypeResultatReponseLogin, const TypeReponseIdentification&) {});
    return nullptr;
  }
  // The users' keys are tried off the main thread; the reply leaves once they were, from an order
  // of this class with the same interlocutor and connection.
  DiffererReponse();
  // The callback captures copies and never this, because the order being treated may be gone when
  // it runs. The captured mode is the raw byte ModeDeLogin, not the enumeration value of the same
  // name above.
  gestionnaire->IdentifierEnArrierePlan(
      IdentConnexion(), genre, Bloc, mode,
      [repondre = RepondreDiffere(), interlocuteur = Interlocuteur(), ident = IdentConnexion(), mode = ModeDeLogin](
          TypeResultatReponseLogin AResultat, const TypeReponseIdentification& AReponse) {
        // A fresh order stands in for the original: the interlocutor and the connection route it,
        // and ResultatLogin and Reponse are what SerialiserReponse writes after the base fields.
        const auto reponse = CreerPossede<TDemanderIdentification>();
        reponse->SetInterlocuteur(interlocuteur);
        reponse->SetIdentConnexion(ident);
        reponse->ModeDeLogin = mode;
        reponse->ResultatLogin = AResultat;
        reponse->Reponse = AReponse;
        repondre(*reponse);
      });
  return nullptr;
}

// One byte for the mode, then the block; the mode comes first so that the reader can refuse it
// before reading any block.
void TDemanderIdentification::SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->EcrireByte(ModeDeLogin);
  EcrireBloc(AFormateur, Bloc);
}

void TDemanderIdentification::DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  LireOctet(AFormateur, ModeDeLogin, ML_VieScolaire);
  LireBloc(AFormateur, Bloc);
}

// After the base fields come 26 fixed bytes (one byte, six cardinals of four bytes, one byte),
// then the challenge with its count. An empty challenge thus makes 30 bytes in all.
void TDemanderIdentification::SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeReseau::SerialiserReponse(AFormateur, AFormat);
  AFormateur->EcrireByte(Reponse.GenreUtilisateur);
  AFormateur->EcrireCardinal(Reponse.IdentUtilisateur);
  AFormateur->EcrireCardinal(Reponse.IdentEtendu);
  // This zero and the one after ModeMotDePasse hold a place in the layout; dropping either would
  // shift every later field by four bytes for the reader.
  AFormateur->EcrireCardinal(0);
  AFormateur->EcrireCardinal(Reponse.ModeMotDePasse);
  AFormateur->EcrireCardinal(0);
  AFormateur->EcrireCardinal(Reponse.ModeMotDePasseEtendu);
  AFormateur->EcrireByte(ResultatLogin);
  EcrireBloc(AFormateur, Reponse.ChallengeChiffre);
}

// Mirrors SerialiserReponse field by field; the variable zero only takes in the two place holders,
// and their value is ignored.
void TDemanderIdentification::DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeReseau::DeserialiserReponse(AFormateur, AFormat);
  Cardinal zero = 0;
  AFormateur->LireByte(Reponse.GenreUtilisateur);
  AFormateur->LireCardinal(Reponse.IdentUtilisateur);
  AFormateur->LireCardinal(Reponse.IdentEtendu);
  AFormateur->LireCardinal(zero);
  AFormateur->LireCardinal(Reponse.ModeMotDePasse);
  AFormateur->LireCardinal(zero);
  AFormateur->LireCardinal(Reponse.ModeMotDePasseEtendu);
  AFormateur->LireByte(ResultatLogin);
  LireBloc(AFormateur, Reponse.ChallengeChiffre);
}

// ---- authentication

Ref<IResultat> TDemanderAuthentification::TraiterOrdre() {
  // Unlike the identification, this is settled within the call: Authentifier fills Reponse and
  // returns the outcome, and the reply can leave as soon as the method returns.
  TGestionnaireLoginServeur* gestionnaire = TGestionnaireLoginServeur::Publie();
  if (gestionnaire == nullptr) return SansGestionnaire();
  ResultatLogin = gestionnaire->Authentifier(IdentConnexion(), Bloc, Reponse);
  return nullptr;
}

void TDemanderAuthentification::SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  EcrireBloc(AFormateur, Bloc);
}

void TDemanderAuthentification::DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  LireBloc(AFormateur, Bloc);
}

// Lays out the proof, ten fixed bytes (the outcome, a zero byte and two zero cardinals), then the
// session key as a string and its encrypted form as a block.
void TDemanderAuthentification::SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeReseau::SerialiserReponse(AFormateur, AFormat);
  // Written raw and without a count, so both ends must agree on the size of Preuve; changing that
  // array changes the wire format.
  AFormateur->EcrireDonnees(Reponse.Preuve, sizeof Reponse.Preuve);
  AFormateur->EcrireByte(ResultatLogin);
  AFormateur->EcrireByte(0);
  AFormateur->EcrireCardinal(0);
  AFormateur->EcrireCardinal(0);
  AFormateur->EcrireString(Reponse.CleSession);
  EcrireBloc(AFormateur, Reponse.CleSessionChiffree);
}

// The place holders are read into locals and dropped, but they must be read for CleSession to
// start at the right byte.
void TDemanderAuthentification::DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeReseau::DeserialiserReponse(AFormateur, AFormat);
  Byte zero8 = 0;
  Cardinal zero = 0;
  AFormateur->LireDonnees(Reponse.Preuve, sizeof Reponse.Preuve);
  AFormateur->LireByte(ResultatLogin);
  AFormateur->LireByte(zero8);
  AFormateur->LireCardinal(zero);
  AFormateur->LireCardinal(zero);
  AFormateur->LireString(Reponse.CleSession);
  LireBloc(AFormateur, Reponse.CleSessionChiffree);
}

// ---- login, logout

Ref<IResultat> TSeLoguer::TraiterOrdre() {
  TGestionnaireLoginServeur* gestionnaire = TGestionnaireLoginServeur::Publie();
  if (gestionnaire == nullptr) return SansGestionnaire();
  // A local is needed because StatutObtenu is a plain byte and cannot be bound to an enumeration
  // reference. It starts at NonAutorise, so a status that Loguer leaves alone grants nothing.
  TypeStatutConnexion obtenu = NonAutorise;
  ResultatLogin = gestionnaire->Loguer(IdentConnexion(), static_cast<TypeStatutConnexion>(StatutDemande), Drapeau, obtenu);
  StatutObtenu = obtenu;
  return nullptr;
}

void TSeLoguer::SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->EcrireByte(StatutDemande);
  AFormateur->EcrireBoolean(Drapeau);
}

// A requested status above DemandeAutomatique throws here, before TraiterOrdre casts it.
void TSeLoguer::DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  LireOctet(AFormateur, StatutDemande, DemandeAutomatique);
  AFormateur->LireBoolean(Drapeau);
}

// The obtained status goes before the outcome, and the reader expects that order.
void TSeLoguer::SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeReseau::SerialiserReponse(AFormateur, AFormat);
  AFormateur->EcrireByte(StatutObtenu);
  AFormateur->EcrireByte(ResultatLogin);
}

void TSeLoguer::DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeReseau::DeserialiserReponse(AFormateur, AFormat);
  AFormateur->LireByte(StatutObtenu);
  AFormateur->LireByte(ResultatLogin);
}

// Has no field of its own, hence no serialisation methods: the connection identifier of the base
// order is enough to say who logs out.
Ref<IResultat> TSeDeloguer::TraiterOrdre() {
  TGestionnaireLoginServeur* gestionnaire = TGestionnaireLoginServeur::Publie();
  if (gestionnaire == nullptr) return SansGestionnaire();
  gestionnaire->Deloguer(IdentConnexion());
  return nullptr;
}

// Answers an error whatever the state, since this side has no client login manager to pass the
// order to.
Ref<IResultat> TSignalerReconnexion::TraiterOrdre() {
  return CreerResultat<TErreur>(u"Impossible de trouver le gestionnaire login client");
}

// ---- notifications to a relaying process

namespace {
// Raises the event class E with a null sender. E must be named by the caller, while the argument
// types are deduced and passed by value. With no published login manager nothing is raised, and
// the table changes already made by the caller stand.
template <class E, class... A>
void DeclencherRelais(A... AArgs) {
  if (TGestionnaireLoginServeur* g = TGestionnaireLoginServeur::Publie())
    g->GetGestionnaireInvocateurs().GetInvocateur<E>()->Instance()(nullptr, AArgs...);
}
}  // namespace

// The child connection's identifier opens every notification: the derived orders call this method,
// directly or through their parent, before writing their own fields.
void TSignalerClientDelogue::SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->EcrireInteger(IdentConnexionClient);
}

void TSignalerClientDelogue::DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->LireInteger(IdentConnexionClient);
}

// Resets the login of a child connection. The record is a local copy, so the reset counts only
// once written back, and the event comes last so that its listeners find the table up to date.
Ref<IResultat> TSignalerClientDelogue::TraiterOrdre() {
  if (GServeurRelais == nullptr) return SansServeur();
  TypeClientIP client;
  // The child may have disconnected while the order travelled; that is no error, so the order ends
  // quietly and no event is raised.
  if (!GServeurRelais->LireClientConnecte(IdentConnexionClient, client)) return nullptr;
  TGestionnaireLoginServeur::ReinitialiserLogin(client);
  // The only notification that passes true for ANotifier; the other three change the record with
  // false.
  GServeurRelais->ModifierClientConnecte(client, true);
  DeclencherRelais<TEvenementAnnulationLogin>(false, client.IdentConnexion);
  return nullptr;
}

void TSignalerReponseIdentificationClient::SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSignalerClientDelogue::SerialiserRequete(AFormateur, AFormat);
  AFormateur->EcrireByte(ResultatLogin);
  AFormateur->EcrireByte(GenreUtilisateur);
  AFormateur->EcrireCardinal(IdentUtilisateur);
  AFormateur->EcrireCardinal(IdentEtendu);
  AFormateur->EcrireString(Identite);
}

// The parent's fields must be read first, as they were written first. An outcome above
// ResultatReponseLogin9 throws.
void TSignalerReponseIdentificationClient::DeserialiserRequete(IFormatter* AFormateur,
                                                               TypeClasseFormatSerialisation AFormat) {
  TSignalerClientDelogue::DeserialiserRequete(AFormateur, AFormat);
  LireOctet(AFormateur, ResultatLogin, ResultatReponseLogin9);
  AFormateur->LireByte(GenreUtilisateur);
  AFormateur->LireCardinal(IdentUtilisateur);
  AFormateur->LireCardinal(IdentEtendu);
  AFormateur->LireString(Identite);
}

// Copies the identity into the child's record when the identification succeeded, and raises the
// event in both cases.
Ref<IResultat> TSignalerReponseIdentificationClient::TraiterOrdre() {
  if (GServeurRelais == nullptr) return SansServeur();
  TypeClientIP client;
  if (!GServeurRelais->LireClientConnecte(IdentConnexionClient, client)) return nullptr;
  // After a refusal the table is left alone, and the event below carries the user already in the
  // record with the refused outcome, not the user named by the order.
  if (ResultatLogin == LoginOk) {
    client.GenreClientIdentifie = client.GenreClient;
    client.GenreUtilisateur = GenreUtilisateur;
    client.IdentUtilisateur = IdentUtilisateur;
    client.IdentEtendu = IdentEtendu;
    client.StrIdentiteClient = Identite;
    GServeurRelais->ModifierClientConnecte(client, false);
  }
  DeclencherRelais<TEvenementReponseIdentification>(false, client.IdentConnexion, client.GenreUtilisateur,
                                                    client.IdentUtilisateur, client.IdentEtendu, client.Statut,
                                                    static_cast<TypeResultatReponseLogin>(ResultatLogin));
  return nullptr;
}

// Extends the identification's layout with the session key at the end, so the shared fields stay
// at the same place in both orders.
void TSignalerReponseAuthentificationClient::SerialiserRequete(IFormatter* AFormateur,
                                                               TypeClasseFormatSerialisation AFormat) {
  TSignalerReponseIdentificationClient::SerialiserRequete(AFormateur, AFormat);
  AFormateur->EcrireString(CleSession);
}

void TSignalerReponseAuthentificationClient::DeserialiserRequete(IFormatter* AFormateur,
                                                                 TypeClasseFormatSerialisation AFormat) {
  TSignalerReponseIdentificationClient::DeserialiserRequete(AFormateur, AFormat);
  AFormateur->LireString(CleSession);
}

// On success, stores the identity again and prepares encryption with the session key; the event is
// raised whatever the outcome.
Ref<IResultat> TSignalerReponseAuthentificationClient::TraiterOrdre() {
  if (GServeurRelais == nullptr) return SansServeur();
  TypeClientIP client;
  if (!GServeurRelais->LireClientConnecte(IdentConnexionClient, client)) return nullptr;
  if (ResultatLogin == LoginOk) {
    client.GenreUtilisateur = GenreUtilisateur;
    client.IdentUtilisateur = IdentUtilisateur;
    client.IdentEtendu = IdentEtendu;
    client.StrIdentiteClient = Identite;
    // Only entry 1 gets the key at this stage. Entry 0 follows in TSignalerReponseLoginClient,
    // which copies the key from here.
    client.InfosFluxDonnees.Format[1].Genre = GFD_Cryptees;
    client.InfosFluxDonnees.Format[1].Cle = TypeChaineCourte60(CleSession);
    client.PointsBlackListageConnexionARecuperer = false;
  }
  // Also reached after a refusal, when it writes back the record as it was read.
  GServeurRelais->ModifierClientConnecte(client, false);
  DeclencherRelais<TEvenementReponseAuthentification>(false, client.IdentConnexion, client.GenreUtilisateur,
                                                      client.IdentUtilisateur, client.IdentEtendu, client.Statut,
                                                      static_cast<TypeResultatReponseLogin>(ResultatLogin));
  return nullptr;
}

// Carries no outcome and no user: the treatment takes the user from the record that the earlier
// notifications filled.
void TSignalerReponseLoginClient::SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSignalerClientDelogue::SerialiserRequete(AFormateur, AFormat);
  AFormateur->EcrireByte(StatutDemande);
  AFormateur->EcrireByte(StatutObtenu);
}

void TSignalerReponseLoginClient::DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSignalerClientDelogue::DeserialiserRequete(AFormateur, AFormat);
  LireOctet(AFormateur, StatutDemande, DemandeAutomatique);
  LireOctet(AFormateur, StatutObtenu, DemandeAutomatique);
}

// Completes the login of a child: entry 0 becomes encrypted too and the obtained status is stored.
Ref<IResultat> TSignalerReponseLoginClient::TraiterOrdre() {
  if (GServeurRelais == nullptr) return SansServeur();
  TypeClientIP client;
  if (!GServeurRelais->LireClientConnecte(IdentConnexionClient, client)) return nullptr;
  client.InfosFluxDonnees.Format[0].Genre = GFD_Cryptees;
  // Depends on the authentication notification having been treated first, as that is where entry 1
  // receives its key.
  client.InfosFluxDonnees.Format[0].Cle = client.InfosFluxDonnees.Format[1].Cle;
  client.Statut = static_cast<TypeStatutConnexion>(StatutObtenu);
  GServeurRelais->ModifierClientConnecte(client, false);
  // The order has no outcome field, so LoginOk is passed as a constant; what was really granted is
  // in client.Statut.
  DeclencherRelais<TEvenementReponseLogin>(false, client.IdentConnexion, client.GenreUtilisateur, client.IdentUtilisateur,
                                           client.IdentEtendu, false, static_cast<TypeStatutConnexion>(StatutDemande),
                                           client.Statut, LoginOk);
  return nullptr;
}
